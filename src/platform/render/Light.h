#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

// The scene's directional light: it shines along its transform's +Z. With
// several enabled lights the first one enabled wins; with none, a default
// light from above-front is used.
//
// Besides the key light it carries the environment's lighting: a hemisphere
// ambient (sky colour on surfaces facing up, ground bounce on those facing
// down), a rim light on silhouettes, the haze toward the horizon and whether
// cameras clear to a sky gradient. Lit surfaces are shaded in linear colour
// and pass a tone curve; unlit ones show their colour as it is.
class Light : public Component {
public:
    Color color{1.f, 0.96f, 0.9f, 1.f};
    float intensity = 1.f;
    // Ambient from the sky, on surfaces facing up.
    Color ambientColor{0.42f, 0.45f, 0.5f, 1.f};
    // Ambient bounced off the ground, on surfaces facing down; alpha 0: the sky's.
    Color groundColor{0.f, 0.f, 0.f, 0.f};
    bool shadows = true;
    // How much of the key light a shadow takes away (0..1).
    float shadowStrength = 0.75f;
    // Silhouette light, added where a surface turns away from the camera.
    Color rimColor{1.f, 1.f, 1.f, 1.f};
    float rimIntensity = 0.f;
    // Haze per world unit of distance (0: none), toward the horizon colour of the camera's background.
    float hazeDensity = 0.f;
    // Cameras that clear to a solid colour clear to a vertical gradient around it instead.
    bool skyGradient = false;

    ~Light() override;
    void OnEnable() override;
    void OnDisable() override;
    Vector3 direction() const;

private:
    friend class RenderSystem;
    class RenderSystem* m_system = nullptr;
};
