/*
 * Sets up an engine with input, tweens and a UI under one canvas, and plays the part of a finger
 * on it. Elements are placed in canvas units from their parent's centre, while taps and drags use
 * screen pixels, so a test converts between the two with Screen. Pointer events are only injected;
 * it is the frames run after each one that let the systems react. CoverageOf stands apart from the
 * fixture and measures what a graphic put into the draw list.
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/core/CoreTestEnv.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UISystem.h"

// An engine with input, tweens and a 540x960 UI, and one root canvas.
struct UITest : ::testing::Test {
    // Must stay the first member: members initialise in declaration order, and the systems and the
    // canvas below are all built from env.
    CoreTestEnv env;
    InputSystem& input = env.engine.AddSystem(std::make_unique<InputSystem>(540, 960));
    TweenSystem& tweens = env.engine.AddSystem(std::make_unique<TweenSystem>());
    UISystem& ui = env.engine.AddSystem(std::make_unique<UISystem>(540, 960));
    Canvas& canvas = MakeCanvas("Canvas");

    Canvas& MakeCanvas(const std::string& name, int order = 0) {
        GameObject& go = env.scene().CreateGameObject(name);
        go.AddComponent<RectTransform>();
        Canvas& c = go.AddComponent<Canvas>();
        c.sortingOrder = order;
        return c;
    }
    // A centred-anchor element at pos (canvas units from the parent's centre).
    RectTransform& Make(const std::string& name, Vector2 pos, Vector2 size, Transform* parent = nullptr) {
        RectTransform& rt = RectTransform::Create(env.scene(), name, parent ? parent : &canvas.transform());
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return rt;
    }
    Image& MakeImage(const std::string& name, Vector2 pos, Vector2 size, Transform* parent = nullptr) {
        return Make(name, pos, size, parent).gameObject().AddComponent<Image>();
    }
    // The listener keeps the raw clicks pointer, so the counter must live as long as the button
    // can be clicked. Null adds no listener.
    Button& MakeButton(const std::string& name, Vector2 pos, Vector2 size, int* clicks, Transform* parent = nullptr) {
        Image& img = MakeImage(name, pos, size, parent);
        Button& b = img.gameObject().AddComponent<Button>();
        if (clicks) b.onClick.Add([clicks] { ++*clicks; });
        return b;
    }
    // Screen point (bottom-left pixels) of a canvas-unit offset from the centre.
    static Vector2 Screen(Vector2 canvasUnitsFromCentre) { return Vector2(270, 480) + canvasUnitsFromCentre * 0.5f; }
    // Press and lift get a frame each, so they are never handled in the same one. Screen({100,
    // -40}) gives (320, 460) as the point to tap.
    void Tap(Vector2 screen) {
        input.InjectDown(screen.x, screen.y);
        env.Frames(1);
        input.InjectUp(screen.x, screen.y);
        env.Frames(1);
    }
    // A finger drag over `frames` frames, then held still for `hold` frames before lifting.
    void Drag(Vector2 from, Vector2 to, int frames, int hold = 0) {
        input.InjectDown(from.x, from.y);
        env.Frames(1);
        // Counting from 1 makes the first move leave the start and the last land on the end: x
        // from 100 to 300 over 4 frames goes 150, 200, 250, 300.
        for (int i = 1; i <= frames; ++i) {
            const Vector2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames));
            input.InjectMove(p.x, p.y);
            env.Frames(1);
        }
        env.Frames(hold);
        input.InjectUp(to.x, to.y);
        env.Frames(1);
    }
};

// Area covered by the triangles of one drawn graphic, and their bounds (list pixels).
struct Coverage {
    float area = 0;
    // The bounds start inside out, so the first vertex replaces them all; with no triangles, min
    // stays above max.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};
inline Coverage CoverageOf(const DrawList2D& l, const UISystem::DrawnGraphic& d) {
    Coverage c;
    for (std::uint32_t i = d.firstIndex; i + 2 < d.firstIndex + d.indexCount + 1; i += 3) {
        const Vector2 a = l.vertices[l.indices[i]].pos, b = l.vertices[l.indices[i + 1]].pos,
                      e = l.vertices[l.indices[i + 2]].pos;
        // Half the absolute cross product, so winding does not matter: (0,0), (10,0), (0,4) gives
        // 20. Overlapping triangles count twice.
        c.area += std::fabs((b.x - a.x) * (e.y - a.y) - (e.x - a.x) * (b.y - a.y)) * 0.5f;
        for (Vector2 p : {a, b, e}) {
            c.minX = std::min(c.minX, p.x);
            c.maxX = std::max(c.maxX, p.x);
            c.minY = std::min(c.minY, p.y);
            c.maxY = std::max(c.maxY, p.y);
        }
    }
    return c;
}
