/*
 * Draws UI shapes into textures from arithmetic alone. A shape is a function giving the signed
 * distance from a point to its outline; Rasterise samples it once per pixel and turns the distance
 * into alpha. Small primitives are joined by Union and cut by Subtract, and IconShape picks the
 * combination for a name. The public sprite makers share one path: build a key, return the cached
 * sprite if the key is known, otherwise rasterise, wrap and store it.
 */
#include "platform/ui/SpriteLibrary.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/Log.h"

namespace {
// Signed distances in icon units (the icon spans -1..1 on both axes, y up);
// negative inside.
using Sdf = std::function<float(Vector2)>;

// Outside, the positive parts of d give the distance to the nearest edge or corner; inside, the
// larger of the two negative parts gives the depth to the nearest side. With half {0.7, 0.14}, a
// point {1.0, 0.54} from the centre gives d = {0.3, 0.4} and distance 0.5, while the centre gives
// -0.14.
float Box(Vector2 p, Vector2 c, Vector2 half) {
    const Vector2 d = glm::abs(p - c) - half;
    return glm::length(glm::max(d, Vector2(0.f))) + std::min(std::max(d.x, d.y), 0.f);
}
// Shrinks the box by r and grows the result by r again, so half still names the outer extents and
// r must not exceed either of them.
float RoundBox(Vector2 p, Vector2 c, Vector2 half, float r) { return Box(p, c, half - Vector2(r)) - r; }
float Disc(Vector2 p, Vector2 c, float r) { return glm::length(p - c) - r; }
// w is half the stroke: the band reaches from r - w to r + w.
float RingD(Vector2 p, Vector2 c, float r, float w) { return std::fabs(glm::length(p - c) - r) - w; }
float Segment(Vector2 p, Vector2 a, Vector2 b, float w) {
    const Vector2 pa = p - a, ba = b - a;
    // Clamping the projection keeps the nearest point on the segment, which rounds both ends. The
    // end points must differ, or this divides zero by zero.
    const float h = Mathf::Clamp01(glm::dot(pa, ba) / glm::dot(ba, ba));
    return glm::length(pa - ba * h) - w;
}
// Convex polygon, points in either winding.
float Poly(Vector2 p, std::vector<Vector2> v) {
    // Twice the signed area, positive for counter-clockwise points. The undo arrow head sums to
    // -0.325 and is reversed; the play triangle sums to 1.61 and stays.
    float area = 0.f;
    for (size_t i = 0; i < v.size(); ++i) {
        const Vector2 a = v[i], b = v[(i + 1) % v.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0.f) std::reverse(v.begin(), v.end());
    float inside = -1e9f;
    float edge = 1e9f;
    for (size_t i = 0; i < v.size(); ++i) {
        const Vector2 a = v[i], b = v[(i + 1) % v.size()];
        const Vector2 e = b - a;
        // With counter-clockwise points, {e.y, -e.x} points out of the polygon: a bottom edge
        // running right gives a normal pointing down.
        const Vector2 n = Vec3::Normalized(Vector3(e.y, -e.x, 0.f));
        // The largest distance over the edge lines is negative just when the point is on the inner
        // side of all of them, which describes the inside of convex shapes only.
        inside = std::max(inside, glm::dot(p - a, Vector2(n.x, n.y)));
        edge = std::min(edge, Segment(p, a, b, 0.f));
    }
    // Outside, the line distance comes out too short beyond a corner, so the distance to the
    // nearest edge segment is used instead.
    return inside > 0.f ? edge : inside;
}
// The smaller distance wins, so a point is inside when it is inside either shape. A start value of
// 1e9 therefore acts as an empty shape.
float Union(float a, float b) { return std::min(a, b); }
// Negating b swaps its inside and outside, so what stays is inside a and outside b. Order matters:
// a shape united after the cut is not cut.
float Subtract(float a, float b) { return std::max(a, -b); }

std::shared_ptr<UITexture> Rasterise(int size, const Sdf& f) {
    auto t = std::make_shared<UITexture>();
    t->width = t->height = size;
    // Every pixel starts white and opaque and only alpha is rewritten, so a tint alone decides the
    // colour and soft edges carry no dark fringe.
    t->rgba.assign(static_cast<size_t>(size * size * 4), 255);
    const float px = 2.f / static_cast<float>(size);  // one pixel in icon units
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples the pixel's centre. Row 0 is the top of the picture, so y runs down from 1
            // while x runs up from -1.
            const Vector2 p{(static_cast<float>(x) + 0.5f) * px - 1.f, 1.f - (static_cast<float>(y) + 0.5f) * px};
            // A one-pixel ramp across the outline: on it the cover is 0.5, half a pixel inside it
            // is 1 and half a pixel outside it is 0.
            const float cover = Mathf::Clamp01(0.5f - f(p) / px);
            t->rgba[static_cast<size_t>((y * size + x) * 4 + 3)] = static_cast<std::uint8_t>(std::lround(cover * 255.f));
        }
    return t;
}

SpritePtr MakeSprite(std::string name, std::shared_ptr<UITexture> tex, Vector4 border = Vector4(0.f)) {
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->texture = std::move(tex);
    s->border = border;
    return s;
}

// Returns an empty function for an unknown name, which Icon tests for. Names handled here must
// match IconNames. The returned lambdas outlive this call, so those that need the name capture a
// copy.
Sdf IconShape(const std::string& n) {
    using V = Vector2;
    if (n == "play") return [](V p) { return Poly(p, {{-0.45f, -0.7f}, {0.7f, 0.f}, {-0.45f, 0.7f}}); };
    if (n == "pause")
        return [](V p) { return Union(Box(p, {-0.33f, 0}, {0.17f, 0.7f}), Box(p, {0.33f, 0}, {0.17f, 0.7f})); };
    if (n == "fast_forward")
        return [](V p) {
            return Union(Poly(p, {{-0.85f, -0.6f}, {0.f, 0.f}, {-0.85f, 0.6f}}),
                         Poly(p, {{0.f, -0.6f}, {0.85f, 0.f}, {0.f, 0.6f}}));
        };
    if (n == "undo")
        return [](V p) {
            float arc = RingD(p, {0.05f, -0.05f}, 0.55f, 0.12f);
            arc = Subtract(arc, Box(p, {0.05f, -0.8f}, {0.8f, 0.3f}));  // open at the bottom
            return Union(arc, Poly(p, {{-0.85f, -0.05f}, {-0.2f, -0.05f}, {-0.5f, -0.55f}}));
        };
    if (n == "clear" || n == "close")
        return [](V p) { return Union(Segment(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.14f), Segment(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.14f)); };
    if (n == "plus")
        return [](V p) { return Union(Box(p, {0, 0}, {0.7f, 0.14f}), Box(p, {0, 0}, {0.14f, 0.7f})); };
    if (n == "check")
        return [](V p) { return Union(Segment(p, {-0.65f, 0.f}, {-0.2f, -0.45f}, 0.14f), Segment(p, {-0.2f, -0.45f}, {0.7f, 0.5f}, 0.14f)); };
    if (n == "home")
        return [](V p) {
            float house = Union(Poly(p, {{-0.85f, 0.1f}, {0.85f, 0.1f}, {0.f, 0.85f}}), Box(p, {0, -0.35f}, {0.6f, 0.47f}));
            return Subtract(house, Box(p, {0, -0.5f}, {0.18f, 0.33f}));
        };
    if (n == "coin")
        return [](V p) { return Union(RingD(p, {0, 0}, 0.78f, 0.1f), Disc(p, {0, 0}, 0.5f)); };
    if (n == "star")
        return [](V p) {
            // A pentagon with five tips whose bases reach inside it, so no seam shows.
            std::vector<V> pentagon;
            float d = 1e9f;
            for (int i = 0; i < 5; ++i) {
                const float a = Mathf::PI / 2.f + static_cast<float>(i) * 2.f * Mathf::PI / 5.f;
                const float l = a - Mathf::PI / 5.f, r = a + Mathf::PI / 5.f;
                pentagon.push_back({0.38f * std::cos(l), 0.38f * std::sin(l)});
                d = Union(d, Poly(p, {{0.3f * std::cos(l), 0.3f * std::sin(l)}, {0.92f * std::cos(a), 0.92f * std::sin(a)},
                                      {0.3f * std::cos(r), 0.3f * std::sin(r)}}));
            }
            return Union(d, Poly(p, pentagon));
        };
    if (n == "lock")
        return [](V p) {
            float body = RoundBox(p, {0, -0.3f}, {0.6f, 0.45f}, 0.1f);
            float shackle = Subtract(RingD(p, {0, 0.2f}, 0.38f, 0.1f), Box(p, {0, -0.3f}, {0.7f, 0.5f}));
            shackle = Union(shackle, Union(Box(p, {-0.38f, 0.1f}, {0.1f, 0.15f}), Box(p, {0.38f, 0.1f}, {0.1f, 0.15f})));
            return Subtract(Union(body, shackle), Disc(p, {0, -0.28f}, 0.12f));
        };
    if (n == "camera")
        return [](V p) {
            float body = Union(RoundBox(p, {0, -0.1f}, {0.85f, 0.55f}, 0.12f), Box(p, {0, 0.5f}, {0.3f, 0.15f}));
            // The lens goes in after the hole is cut, leaving a gap from 0.2 to 0.36 around it.
            return Union(Subtract(body, Disc(p, {0, -0.1f}, 0.36f)), Disc(p, {0, -0.1f}, 0.2f));
        };
    if (n == "gear")
        return [](V p) {
            float d = Disc(p, {0, 0}, 0.6f);
            for (int i = 0; i < 8; ++i) {
                const float a = static_cast<float>(i) * Mathf::PI / 4.f;
                d = Union(d, Segment(p, {0, 0}, {0.85f * std::cos(a), 0.85f * std::sin(a)}, 0.14f));
            }
            // Cut after the teeth are added, because their segments start at the centre and would
            // fill the hole.
            return Subtract(d, Disc(p, {0, 0}, 0.25f));
        };
    if (n == "sound_on" || n == "sound_off")
        return [n](V p) {
            float d = Union(Box(p, {-0.55f, 0}, {0.2f, 0.25f}), Poly(p, {{-0.55f, 0.f}, {0.f, -0.65f}, {0.f, 0.65f}}));
            if (n == "sound_on") {
                float waves = Union(RingD(p, {0.f, 0}, 0.42f, 0.08f), RingD(p, {0.f, 0}, 0.72f, 0.08f));
                d = Union(d, Subtract(waves, Box(p, {-0.4f, 0}, {0.4f, 1.f})));
            } else {
                d = Union(d, Union(Segment(p, {0.25f, -0.3f}, {0.75f, 0.3f}, 0.1f), Segment(p, {0.25f, 0.3f}, {0.75f, -0.3f}, 0.1f)));
            }
            return d;
        };
    if (n == "vibration")
        return [](V p) {
            float phone = Subtract(RoundBox(p, {0, 0}, {0.32f, 0.7f}, 0.1f), RoundBox(p, {0, 0.02f}, {0.22f, 0.52f}, 0.04f));
            float waves = Union(Segment(p, {-0.6f, -0.35f}, {-0.6f, 0.35f}, 0.07f), Segment(p, {0.6f, -0.35f}, {0.6f, 0.35f}, 0.07f));
            return Union(phone, waves);
        };
    if (n == "shop")
        return [](V p) {
            float cart = Poly(p, {{-0.6f, -0.2f}, {0.65f, -0.2f}, {0.8f, 0.45f}, {-0.75f, 0.45f}});
            cart = Union(cart, Segment(p, {-0.75f, 0.45f}, {-0.9f, 0.7f}, 0.08f));
            return Union(cart, Union(Disc(p, {-0.4f, -0.55f}, 0.14f), Disc(p, {0.45f, -0.55f}, 0.14f)));
        };
    if (n == "video")
        return [](V p) {
            float d = Union(RoundBox(p, {-0.15f, 0}, {0.6f, 0.45f}, 0.1f), Poly(p, {{0.45f, 0.f}, {0.9f, -0.4f}, {0.9f, 0.4f}}));
            return Subtract(d, Poly(p, {{-0.35f, -0.22f}, {0.1f, 0.f}, {-0.35f, 0.22f}}));
        };
    if (n == "gift")
        return [](V p) {
            float box = Union(Box(p, {0, -0.3f}, {0.65f, 0.45f}), Box(p, {0, 0.25f}, {0.75f, 0.12f}));
            box = Subtract(box, Box(p, {0, -0.1f}, {0.1f, 0.9f}));
            // Added after the ribbon slot is cut, since the slot reaches up to y = 0.8 and would
            // cut the bow too.
            float bow = Union(RingD(p, {-0.22f, 0.55f}, 0.17f, 0.06f), RingD(p, {0.22f, 0.55f}, 0.17f, 0.06f));
            return Union(box, bow);
        };
    if (n == "arrow_left" || n == "arrow_right")
        return [n](V p) {
            // Mirroring the sample point mirrors the picture: for the right arrow, {0.8, 0} is
            // looked up as {-0.8, 0}, the tip.
            if (n == "arrow_right") p.x = -p.x;
            return Union(Poly(p, {{-0.8f, 0.f}, {-0.1f, -0.6f}, {-0.1f, 0.6f}}), Box(p, {0.3f, 0}, {0.45f, 0.16f}));
        };
    if (n == "heart")
        return [](V p) {
            return Union(Union(Disc(p, {-0.33f, 0.22f}, 0.38f), Disc(p, {0.33f, 0.22f}, 0.38f)),
                         Poly(p, {{-0.68f, 0.08f}, {0.f, -0.75f}, {0.68f, 0.08f}, {0.f, 0.4f}}));
        };
    if (n == "sword")
        return [](V p) {
            float blade = Poly(p, {{-0.62f, -0.48f}, {-0.48f, -0.62f}, {0.75f, 0.6f}, {0.8f, 0.8f}, {0.6f, 0.75f}});
            return Union(blade, Union(Segment(p, {-0.75f, -0.25f}, {-0.25f, -0.75f}, 0.08f), Segment(p, {-0.55f, -0.55f}, {-0.8f, -0.8f}, 0.09f)));
        };
    if (n == "bow")
        return [](V p) {
            float arc = Subtract(RingD(p, {-0.35f, 0}, 0.75f, 0.08f), Box(p, {-0.9f, 0}, {0.55f, 1.f}));
            return Union(arc, Segment(p, {0.f, -0.67f}, {0.f, 0.67f}, 0.03f));
        };
    if (n == "shield")
        return [](V p) {
            return Union(Box(p, {0, 0.3f}, {0.65f, 0.45f}), Poly(p, {{-0.65f, -0.15f}, {0.f, -0.85f}, {0.65f, -0.15f}}));
        };
    if (n == "ink")
        return [](V p) { return Union(Disc(p, {0, -0.25f}, 0.5f), Poly(p, {{-0.45f, -0.05f}, {0.f, 0.85f}, {0.45f, -0.05f}})); };
    // The environments: a fir tree on a hill, the sun over a dune, a
    // snowflake, the moon and a star.
    if (n == "meadow")
        return [](V p) {
            float tree = Union(Poly(p, {{-0.45f, 0.05f}, {0.45f, 0.05f}, {0.f, 0.85f}}),
                               Poly(p, {{-0.55f, -0.35f}, {0.55f, -0.35f}, {0.f, 0.4f}}));
            tree = Union(tree, Box(p, {0.f, -0.5f}, {0.1f, 0.18f}));
            return Union(tree, Subtract(Disc(p, {0.f, -2.05f}, 1.4f), Box(p, {0.f, -1.8f}, {1.f, 1.f})));
        };
    if (n == "desert")
        return [](V p) {
            float sun = Union(Disc(p, {0.3f, 0.4f}, 0.28f), RingD(p, {0.3f, 0.4f}, 0.45f, 0.045f));
            float dune = Union(Disc(p, {-0.45f, -1.25f}, 0.95f), Disc(p, {0.65f, -1.45f}, 0.95f));
            // The sun is cut with the left dune's circle enlarged from 0.95 to 1.08, which leaves
            // a gap of 0.13 between them.
            return Union(Subtract(sun, Disc(p, {-0.45f, -1.25f}, 1.08f)), Subtract(dune, Box(p, {0.f, -1.75f}, {1.f, 1.f})));
        };
    if (n == "snow")
        return [](V p) {
            float d = 1e9f;
            for (int i = 0; i < 3; ++i) {
                const float a = static_cast<float>(i) * Mathf::PI / 3.f + Mathf::PI / 2.f;
                const V u{std::cos(a), std::sin(a)};
                // Three bars through the centre make six arms; the loop below puts two branches on
                // each arm, twelve in all.
                d = Union(d, Segment(p, -u * 0.85f, u * 0.85f, 0.09f));
                for (float s : {-1.f, 1.f}) {
                    const V tip = u * 0.55f * s;
                    const V side{-u.y, u.x};
                    d = Union(d, Segment(p, tip, tip + (u * s * 0.22f + side * 0.22f), 0.07f));
                    d = Union(d, Segment(p, tip, tip + (u * s * 0.22f - side * 0.22f), 0.07f));
                }
            }
            return d;
        };
    if (n == "night")
        return [](V p) {
            const float moon = Subtract(Disc(p, {-0.1f, 0.f}, 0.7f), Disc(p, {0.22f, 0.18f}, 0.58f));
            const V c{0.58f, -0.42f};
            const float star = Poly(p, {{c.x, c.y + 0.34f}, {c.x + 0.09f, c.y}, {c.x, c.y - 0.34f}, {c.x - 0.09f, c.y}});
            return Union(Union(moon, star), Poly(p, {{c.x - 0.3f, c.y}, {c.x, c.y + 0.08f}, {c.x + 0.3f, c.y}, {c.x, c.y - 0.08f}}));
        };
    return nullptr;
}
}  // namespace

const std::vector<std::string>& SpriteLibrary::IconNames() {
    static const std::vector<std::string> names = {
        "play", "pause", "undo", "clear", "home", "coin", "star", "lock", "fast_forward", "camera",
        "gear", "check", "close", "plus", "sound_on", "sound_off", "vibration", "shop", "video", "gift",
        "arrow_left", "arrow_right", "heart", "sword", "bow", "shield", "ink", "meadow", "desert", "snow", "night"};
    return names;
}

SpritePtr SpriteLibrary::RoundedRect(int radius) {
    // Clamped before the key is made, so 300 and 256 share a sprite.
    radius = std::clamp(radius, 1, 256);
    const std::string key = "rounded:" + std::to_string(radius);
    if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
    // Drawn at twice the radius so that the nine-slice corners are exactly the radius.
    const int size = radius * 2 + 4;
    // One icon unit is half the texture. For a radius of 24 the size is 52 and r is 24 / 26, which
    // is 24 pixels when drawn.
    const float r = static_cast<float>(radius) / (static_cast<float>(size) * 0.5f);
    auto tex = Rasterise(size, [r](Vector2 p) { return RoundBox(p, {0, 0}, {1.f, 1.f}, r); });
    // One pixel more than the radius keeps the curve out of the stretched part: for 24 the borders
    // take 50 of 52 pixels, leaving 2 to stretch.
    const float b = static_cast<float>(radius) + 1.f;
    return m_cache[key] = MakeSprite(key, tex, Vector4(b));
}

SpritePtr SpriteLibrary::Circle() {
    if (auto it = m_cache.find("circle"); it != m_cache.end()) return it->second;
    // The radius stops at 0.98 so that the margin of 0.02, or 1.28 pixels at size 128, holds the
    // soft edge.
    return m_cache["circle"] = MakeSprite("circle", Rasterise(128, [](Vector2 p) { return Disc(p, {0, 0}, 0.98f); }));
}

SpritePtr SpriteLibrary::Ring(float thicknessFraction) {
    const float t = std::clamp(thicknessFraction, 0.02f, 1.f);
    // The key holds t in whole hundredths, cut off, so thicknesses that fall in the same hundredth
    // share the sprite drawn first.
    const std::string key = "ring:" + std::to_string(static_cast<int>(t * 100.f));
    if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
    // t is half the stroke width. The outer edge stays at 0.98 and the inner one is at 0.98 - 2t,
    // 0.68 for the default 0.15; from 0.49 on the hole is gone.
    return m_cache[key] = MakeSprite(key, Rasterise(128, [t](Vector2 p) { return RingD(p, {0, 0}, 0.98f - t, t); }));
}

SpritePtr SpriteLibrary::Icon(const std::string& name) {
    const std::string key = "icon:" + name;
    if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
    Sdf f = IconShape(name);
    if (!f) {
        if (std::find(m_warned.begin(), m_warned.end(), name) == m_warned.end()) {
            m_warned.push_back(name);
            Log::Warn("ui: no icon named '{}'; drawing a placeholder", name);
        }
        // A hollow square with a diagonal: clearly a missing picture.
        f = [](Vector2 p) {
            return Union(Subtract(Box(p, {0, 0}, {0.8f, 0.8f}), Box(p, {0, 0}, {0.65f, 0.65f})),
                         Segment(p, {-0.7f, -0.7f}, {0.7f, 0.7f}, 0.07f));
        };
    }
    // A placeholder is cached under the requested name as well, so the next request for it returns
    // early.
    return m_cache[key] = MakeSprite(key, Rasterise(kIconSize, f));
}
