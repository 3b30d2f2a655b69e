/*
 * Walks the trees of the registered canvases for layout, drawing and hit tests. One recursive walk
 * computes a node's placement, alpha, interaction flags and clip from its parent and hands them to
 * a visitor: Builder emits draw data, Raycaster collects hits. Rendering rebuilds the draw list
 * from scratch and submits it, while input goes to the event system. Raycasts walk without layout,
 * so they work with the sizes left by the last layout pass.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIGeometry.h"
#include "platform/ui/UITextureCache.h"

namespace {
// Ids without pixels anywhere: the headless UI still tells pictures apart.
class NullTextureStore : public TextureStore {
public:
    // Counts from 1, since UIGeometry::Texture returns 0 for no texture.
    TextureId CreateTexture(int, int, const std::uint8_t*) override { return m_next++; }
    void UpdateTexture(TextureId, int, int, const std::uint8_t*) override {}
    void DestroyTexture(TextureId) override {}

private:
    TextureId m_next = 1;
};
}  // namespace

UISystem::UISystem(int width, int height) : UISystem(Output{}, width, height) {}

UISystem::UISystem(Output output, int width, int height)
    : m_output(std::move(output)), m_width(width), m_height(height) {
    if (!m_output.textures) {
        m_ownStore = std::make_unique<NullTextureStore>();
        m_output.textures = m_ownStore.get();
    }
    // The cache is built on the store passed here, so a store must be in place first.
    m_textures = std::make_unique<UITextureCache>(*m_output.textures);
    RefreshSize();
}

UISystem::~UISystem() = default;

UISystem* UISystem::Of(const GameObject& context) {
    Engine* e = context.scene().engine();
    return e ? e->GetSystem<UISystem>() : nullptr;
}

void UISystem::SetScreenSize(int width, int height) {
    m_width = std::max(1, width);
    m_height = std::max(1, height);
}

void UISystem::RefreshSize() {
    if (!m_output.screenSize) return;
    const Vector2 s = m_output.screenSize();
    // A reported size below one pixel is ignored and the last size kept.
    if (s.x >= 1.f && s.y >= 1.f) SetScreenSize(static_cast<int>(s.x), static_cast<int>(s.y));
}

void UISystem::Register(Canvas& c) {
    // Raw pointers are held, so a canvas must be unregistered before it is destroyed; registering
    // twice has no effect.
    if (std::find(m_canvases.begin(), m_canvases.end(), &c) == m_canvases.end()) m_canvases.push_back(&c);
}

void UISystem::Unregister(Canvas& c) { std::erase(m_canvases, &c); }

std::vector<Canvas*> UISystem::rootCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : m_canvases)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    // Stable, so canvases of equal order keep the order they registered in, and the later one is
    // drawn on top.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void UISystem::OnInput() {
    RefreshSize();
    m_events.ProcessFrame();
}

void UISystem::OnRender() {
    RefreshSize();
    if (!drawEnabled) return;
    Rebuild();
    if (m_output.submit) m_output.submit(m_list);
    // Comes after the submit, because the list still refers to textures by id.
    m_textures->Prune();
}

void UISystem::WalkNode(GameObject& go, const NodeState& parent, Visitor& v, bool applyLayout, bool root) const {
    if (!go.activeSelf()) return;
    NodeState s = parent;
    auto* layout = go.GetComponent<LayoutGroup>();
    if (layout && !layout->enabled()) layout = nullptr;
    if (!root) {
        // Runs before PlaceIn, so that a size it changes counts in the placement. Arrange below
        // needs the finished rect and must run before the children are placed.
        if (layout && applyLayout) layout->FitSize();
        if (auto* rt = go.GetComponent<RectTransform>()) s.place = rt->PlaceIn(parent.place);
    }
    if (auto* g = go.GetComponent<CanvasGroup>(); g && g->enabled()) {
        // Alphas multiply down the tree, 0.5 inside 0.5 giving 0.25, while one false flag holds
        // for the whole subtree.
        s.alpha *= g->alpha;
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
    if (layout && applyLayout) layout->Arrange(s.place.local);
    v.Visit(go, s);
    NodeState child = s;
    if (auto* sr = go.GetComponent<ScrollRect>(); sr && sr->enabled() && sr->clipContent) {
        const UIRect r = s.place.ToScreen(s.place.local);
        // Only the children get this clip, not the node itself; a nested clip can only narrow the
        // outer one.
        child.clip = s.clipped ? UIRect::Intersect(s.clip, r) : r;
        child.clipped = true;
    }
    // Children may be added by handlers later; the list is copied for safety.
    const std::vector<Transform*> kids = go.transform().children();
    for (Transform* t : kids) WalkNode(t->gameObject(), child, v, applyLayout, false);
}

void UISystem::Walk(Visitor& v, bool applyLayout) const {
    for (Canvas* c : rootCanvases()) {
        NodeState s;
        s.place = c->rootPlacement();
        WalkNode(c->gameObject(), s, v, applyLayout, true);
    }
}

void UISystem::UpdateLayout() {
    struct Nop : Visitor {
        void Visit(GameObject&, const NodeState&) override {}
    } nop;
    // Runs the layout side of the walk without drawing.
    Walk(nop, true);
}

namespace {
struct Builder : UISystem::Visitor {
    UIGeometry geo;
    std::vector<UISystem::DrawnGraphic>* drawn;
    std::vector<Graphic*> graphics;
    std::vector<Button*> buttons;
    Builder(DrawList2D& list, float h, UITextureCache* tex, std::vector<UISystem::DrawnGraphic>* d)
        : geo(list, h, tex), drawn(d) {}

    void Visit(GameObject& go, const UISystem::NodeState& s) override {
        // Buttons go first, because ApplyTint may change the tint read below.
        buttons.clear();
        go.GetComponents(buttons);
        for (Button* b : buttons)
            if (b->enabled()) b->ApplyTint(s.interactable);
        graphics.clear();
        go.GetComponents(graphics);
        for (Graphic* g : graphics) {
            if (!g->enabled()) continue;
            const Color& c = g->color;
            const Color& t = g->tint();
            UIDrawInfo info;
            info.color = {c.r * t.r, c.g * t.g, c.b * t.b, c.a * t.a * s.alpha};
            // Fully transparent graphics are left out of the list but can still be hit, as
            // Raycaster does not look at alpha.
            if (info.color.a <= 0.f) continue;
            info.screenRect = s.place.ToScreen(s.place.local);
            info.scale = glm::abs(s.place.scale);
            if (info.screenRect.width <= 0.f || info.screenRect.height <= 0.f) continue;
            if (s.clipped && (s.clip.width <= 0.f || s.clip.height <= 0.f)) continue;
            // Set for each graphic, with null clearing what an earlier node left.
            geo.SetClip(s.clipped ? &s.clip : nullptr);
            // Start of this graphic's index range: 30 indices before and 36 after give first 30
            // and count 6.
            const auto first = static_cast<std::uint32_t>(geo.list().indices.size());
            g->Populate(geo, info);
            const auto count = static_cast<std::uint32_t>(geo.list().indices.size()) - first;
            if (count > 0) drawn->push_back({g, first, count, info.screenRect});
        }
    }
};

struct Raycaster : UISystem::Visitor {
    Vector2 point;
    std::vector<Graphic*> hits;  // in drawing order: the last is on top
    std::vector<Graphic*> scratch;
    void Visit(GameObject& go, const UISystem::NodeState& s) override {
        // The children are still walked, but they inherit the false flag and are passed over too.
        if (!s.blocksRaycasts) return;
        if (s.clipped && !s.clip.Contains(point)) return;
        scratch.clear();
        go.GetComponents(scratch);
        for (Graphic* g : scratch)
            if (g->enabled() && g->raycastTarget && s.place.ToScreen(s.place.local).Contains(point)) hits.push_back(g);
    }
};
}  // namespace

const DrawList2D& UISystem::Rebuild() {
    m_list.Clear();
    // Cleared together with the list, because its entries are index ranges into it.
    m_drawn.clear();
    Builder b(m_list, static_cast<float>(m_height), m_textures.get(), &m_drawn);
    Walk(b, true);
    return m_list;
}

// The pointer holds only until the next Rebuild; null means the graphic added nothing in the last
// one.
const UISystem::DrawnGraphic* UISystem::FindDrawn(const Graphic& g) const {
    for (const auto& d : m_drawn)
        if (d.graphic == &g) return &d;
    return nullptr;
}

GameObject* UISystem::RaycastTop(Vector2 screen) const {
    Raycaster r;
    r.point = screen;
    Walk(r, false);
    return r.hits.empty() ? nullptr : &r.hits.back()->gameObject();
}

std::vector<Graphic*> UISystem::RaycastAll(Vector2 screen) const {
    Raycaster r;
    r.point = screen;
    Walk(r, false);
    // Turns drawing order into topmost first.
    std::reverse(r.hits.begin(), r.hits.end());
    return r.hits;
}
