#pragma once
#include <string>

#include "platform/render/Renderer.h"

// Text in the world (labels, floating numbers), laid out on the object's local
// XY plane and readable from behind its +Z, like a sign facing -Z. Glyphs come
// from DejaVu Sans; characters outside printable Latin-1 show as '?'.
class TextMesh : public Renderer {
public:
    enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
    enum class Alignment { Left, Center, Right };

    TextMesh() : Renderer(Kind::Text) {}

    std::string text;       // UTF-8; '\n' breaks lines
    float characterSize = 1.f;  // height of one line in local units
    float lineSpacing = 1.f;
    Anchor anchor = Anchor::MiddleCenter;
    Alignment alignment = Alignment::Center;
    Color color{1, 1, 1, 1};
    // Turns the text to face the camera drawing it.
    bool faceCamera = false;
};
