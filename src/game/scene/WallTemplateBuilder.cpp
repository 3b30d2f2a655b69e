/*
 * Turns an authored wall definition into live objects under one root. Build fetches the definition
 * from the template and hands it to BuildWall, which creates the child groups in turn and records
 * a reference to each made piece and target in the root's WallView, so the view's lists keep the
 * authored order. The break watcher then takes the wall, its size and its stone colour, and the
 * troop's parts are added only on request.
 */
#include "game/scene/WallTemplateBuilder.h"

#include <stdexcept>

#include "game/combat/WallView.h"
#include "game/effects/WallBreakWatcher.h"
#include "game/flow/Layers.h"
#include "game/flow/NotifyOnDestroy.h"
#include "game/level/LevelNode.h"
#include "game/scene/ModelParts.h"
#include "game/scene/WallLook.h"
#include "platform/catalogue/Template.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"

void WallTemplateBuilder::Build(const Template& t, GameObject& root) {
    const WallDef* def = t.Definition<WallDef>();
    // Checked before the root is touched, so a template of another kind leaves no half-built wall
    // behind.
    if (!def) throw std::runtime_error("the template carries no wall definition");
    root.AddComponent<NotifyOnDestroy>().SetAssetReference(t.reference());
    BuildWall(*def, root, t.reference().key, true);
}

WallView& WallTemplateBuilder::BuildWall(const WallDef& wallDef, GameObject& root, const std::string& source,
                                         bool withTroop) {
    const WallDef* def = &wallDef;
    root.SetLayer(Layers::Wall);
    auto& wall = root.AddComponent<WallView>();
    wall.self = def->self;
    wall.hp = def->hp;
    wall.hasExplosion = def->explosion;

    GameObject& intact = ModelParts::AddEmpty(root.transform(), "Pieces", Vector3(0.f), Layers::Wall);
    for (const PieceDef& p : def->pieces) {
        GameObject& piece = ModelParts::AddShape(intact.transform(), p.shape, Layers::Wall);
        WallLook::Dress(piece, p.shape, false);
        // Solid: units stand on it and strike it, the walkable surface is cut around it.
        piece.AddComponent<BoxCollider>().SetSize(p.shape.size);
        wall.wallTransforms.emplace_back(&piece);
    }
    GameObject& broken = ModelParts::AddEmpty(root.transform(), "BrokenPieces", Vector3(0.f), Layers::Wall);
    for (const PieceDef& p : def->brokenPieces) {
        GameObject& piece = ModelParts::AddShape(broken.transform(), p.shape, Layers::Wall);
        WallLook::Dress(piece, p.shape, true);
        for (const ShapeDef& d : p.debris) {
            // A copy, because the definition is const and serves later builds too. With the piece
            // at x = 3 and debris authored at x = 3.5, the child sits at 0.5 and lands where it
            // was authored.
            ShapeDef local = d;
            local.position -= p.shape.position;  // debris is authored in wall space
            ModelParts::AddShape(piece.transform(), local, Layers::Wall);
        }
        wall.brokenWallTransforms.emplace_back(&piece);
    }
    GameObject& targets = ModelParts::AddEmpty(root.transform(), "TargetPoints", Vector3(0.f), Layers::Wall);
    int i = 0;
    for (const Vector3& p : def->targetPoints)
        wall.targetTransforms.emplace_back(
            &ModelParts::AddEmpty(targets.transform(), "Target" + std::to_string(i++), p, Layers::Wall));
    if (withTroop) {
        wall.ground = Ref<GameObject>(&ModelParts::AddShape(root.transform(), def->platform, Layers::Wall));
        wall.ground->AddComponent<BoxCollider>().SetSize(def->platform.size);
        WallLook::DressPlatform(*wall.ground, *def);
    }

    auto& fx = root.AddComponent<WallBreakWatcher>();
    fx.wall = Ref<WallView>(&wall);
    // Half of each dimension: a wall 4 wide, 3 high and 1 deep gives (2, 1.5, 0.5).
    fx.halfExtents = Vector3(def->width, def->height, def->depth) * 0.5f;
    // front() is undefined on an empty list, so a wall without pieces leaves the watcher's own
    // colour in place.
    if (!def->pieces.empty()) fx.stone = def->pieces.front().shape.colour;
    if (!withTroop) return wall;

    GameObject& marker = ModelParts::AddEmpty(root.transform(), "TroopMarker", def->troopMarker, Layers::Default);
    auto& node = marker.AddComponent<LevelNode>();
    node.isInWallNode = true;
    // The suffix tells this node's messages apart from the wall's own.
    node.source = source + " /troopMarker";
    wall.levelNodes.emplace_back(&node);
    return wall;
}
