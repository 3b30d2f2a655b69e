#pragma once
#include "platform/core/Component.h"

class RenderSystem;

// Base of everything the RenderSystem draws. A renderer is drawn only while it
// is enabled and its object is active in the hierarchy; it registers with the
// engine's RenderSystem on enable. Add the RenderSystem to the engine before
// building scene objects. Subclasses that override OnEnable/OnDisable call
// these first.
class Renderer : public Component {
public:
    enum class Kind { Mesh, Line, Trail, Text, Particles };

    ~Renderer() override;
    void OnEnable() override;
    void OnDisable() override;
    Kind kind() const { return m_kind; }
    // Layer bits the object is on (checked against a camera's culling mask).
    std::uint32_t layerBit() const;

protected:
    explicit Renderer(Kind kind) : m_kind(kind) {}
    RenderSystem* system() const { return m_system; }

private:
    friend class RenderSystem;
    Kind m_kind;
    RenderSystem* m_system = nullptr;
    int m_slot = -1;
};
