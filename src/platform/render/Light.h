#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

// The scene's directional light: it shines along its transform's +Z. With
// several enabled lights the first one enabled wins; with none, a default
// light from above-front is used.
class Light : public Component {
public:
    Color color{1.f, 0.96f, 0.9f, 1.f};
    float intensity = 1.f;
    // Added to every lit surface, whatever its facing.
    Color ambientColor{0.42f, 0.45f, 0.5f, 1.f};

    ~Light() override;
    void OnEnable() override;
    void OnDisable() override;
    Vector3 direction() const;

private:
    friend class RenderSystem;
    class RenderSystem* m_system = nullptr;
};
