#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/render/DrawList2D.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteLibrary.h"

class Canvas;
class GameObject;
class Graphic;
class UITextureCache;

// The retained UI: routes the finger in the input phase (after the
// InputSystem, before any Update) and, in the render phase (before the
// renderer), lays out every enabled root canvas and builds the frame's
// DrawList2D, which goes to the output (the renderer's screen overlay).
class UISystem : public EngineSystem {
public:
    static constexpr int kOrder = 900;

    // Where the UI draws: textures for its pictures, the sink for each
    // frame's list and the window size. Any may be empty.
    struct Output {
        TextureStore* textures = nullptr;
        std::function<void(const DrawList2D&)> submit;
        std::function<Vector2()> screenSize;
    };
    // The renderer as output (RenderSystem: a TextureStore with
    // SubmitOverlay and the screen size).
    template <class Renderer>
    static Output OutputTo(Renderer& r) {
        return {&r, [&r](const DrawList2D& l) { r.SubmitOverlay(l); },
                [&r] { return Vector2(static_cast<float>(r.screenWidth()), static_cast<float>(r.screenHeight())); }};
    }

    // Headless: a screen of that size; the list is only kept (drawList()).
    explicit UISystem(int width = 540, int height = 960);
    explicit UISystem(Output output, int width = 540, int height = 960);
    ~UISystem() override;

    int order() const override { return kOrder; }
    void OnInput() override;
    void OnRender() override;

    // The UI system of the engine that runs this object, or null.
    static UISystem* Of(const GameObject& context);

    int screenWidth() const { return m_width; }
    int screenHeight() const { return m_height; }
    // Headless size; with an output that reports a size, that wins each frame.
    void SetScreenSize(int width, int height);

    EventSystem& eventSystem() { return m_events; }
    const EventSystem& eventSystem() const { return m_events; }
    SpriteLibrary& sprites() { return m_sprites; }

    // Canvas use.
    void Register(Canvas& c);
    void Unregister(Canvas& c);
    // Enabled root canvases in drawing order (ascending sortingOrder).
    std::vector<Canvas*> rootCanvases() const;

    // Applies the layout groups without drawing.
    void UpdateLayout();
    // Layout and draw list now (what the render phase does), without submitting.
    const DrawList2D& Rebuild();
    const DrawList2D& drawList() const { return m_list; }
    bool drawEnabled = true;

    // What each drawn graphic added to the last list.
    struct DrawnGraphic {
        const Graphic* graphic;
        std::uint32_t firstIndex, indexCount;
        UIRect screenRect;
    };
    const std::vector<DrawnGraphic>& drawnGraphics() const { return m_drawn; }
    const DrawnGraphic* FindDrawn(const Graphic& g) const;

    // Topmost raycast target under a point (bottom-left pixels), or null;
    // RaycastAll lists every one, topmost first.
    GameObject* RaycastTop(Vector2 screen) const;
    std::vector<Graphic*> RaycastAll(Vector2 screen) const;

    // The state the UI pass carries down the hierarchy.
    struct NodeState {
        RectTransform::Placement place;
        float alpha = 1.f;
        bool interactable = true;
        bool blocksRaycasts = true;
        bool clipped = false;
        UIRect clip;
    };
    class Visitor {
    public:
        virtual ~Visitor() = default;
        virtual void Visit(GameObject& object, const NodeState& state) = 0;
    };
    // Every active object under the root canvases, in drawing order.
    void Walk(Visitor& visitor, bool applyLayout) const;

private:
    void WalkNode(GameObject& object, const NodeState& parent, Visitor& visitor, bool applyLayout, bool root) const;
    void RefreshSize();

    Output m_output;
    std::unique_ptr<TextureStore> m_ownStore;
    std::unique_ptr<UITextureCache> m_textures;
    int m_width;
    int m_height;
    std::vector<Canvas*> m_canvases;
    EventSystem m_events{*this};
    SpriteLibrary m_sprites;
    DrawList2D m_list;
    std::vector<DrawnGraphic> m_drawn;
};
