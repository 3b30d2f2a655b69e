#include "game/units/AirTarget.h"

#include "game/combat/ActiveRagdollView.h"
#include "game/combat/PlayerView.h"
#include "game/scene/UnitRig.h"
#include "game/units/ProjectileFactory.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ragdoll/Puppet.h"
#include "platform/tween/TweenSystem.h"

namespace {
ConfigurableJoint* JointOf(const Ref<GameObject>& holder) {
    return holder ? holder->GetComponent<ConfigurableJoint>() : nullptr;
}

// A tween of an object's world height, in the physics step.
Tween RaiseTo(GameObject& o, float height, float seconds) {
    Transform& t = o.transform();
    return TweenSystem::Of(o)
        .To([&t] { return t.position().y; },
            [&t](float y) {
                Vector3 p = t.position();
                p.y = y;
                t.SetPosition(p);
            },
            height, seconds)
        .SetEase(Ease::Linear)
        .SetUpdate(TweenUpdate::Fixed)
        .SetLink(o);
}
}  // namespace

Rigidbody* AirTarget::RootBody(const PlayerView& unit) {
    const UnitRig* rig = unit.GetComponent<UnitRig>();
    if (!rig) return nullptr;
    if (Puppet* p = rig->puppet.get())
        if (!p->muscles.empty() && p->muscles.front().rigidbody) return p->muscles.front().rigidbody;
    for (const UnitRig::Bone& b : rig->bones)
        if (b.object == rig->spine && b.body) return b.body.get();
    return rig->spine ? rig->spine->GetComponent<Rigidbody>() : nullptr;
}

bool AirTarget::TieBalloon(PlayerView& unit) {
    Rigidbody* root = RootBody(unit);
    if (!root) return false;
    GameObject& balloon = ProjectileFactory::Balloon(unit.scene());
    Transform& t = balloon.transform();
    t.SetParent(&root->transform(), false);
    t.SetLocalPosition(Vector3(0.f));
    t.SetLocalRotation(Quat::identity);
    t.SetLocalScale(Vector3(0.f));
    TweenSystem::Of(balloon).Scale(t, 0.5f, 1.f).SetEase(Ease::Linear);
    if (AirTarget* air = unit.GetComponent<AirTarget>()) air->Fly(unit, t);
    return true;
}

void AirTarget::CreateAnchor() {
    GameObject& o = scene().CreateGameObject("BalloonAnchor");
    auto& rb = o.AddComponent<Rigidbody>();
    rb.SetIsKinematic(true);
    auto& j = o.AddComponent<ConfigurableJoint>();
    j.SetXMotion(ConfigurableJointMotion::Locked);
    j.SetYMotion(ConfigurableJointMotion::Locked);
    j.SetZMotion(ConfigurableJointMotion::Locked);
    j.SetEnabled(false);
    targetTransform = &o;
    targetConfigurableJoint = &j;
}

void AirTarget::Fly(PlayerView& pv, Transform& balloon) {
    if (isImmuneToAttack || isFlying) return;
    Rigidbody* body = RootBody(pv);
    if (!body) return;
    // Built at the first lift: an idle anchor per unit would cost every physics step.
    if (!targetTransform || !targetConfigurableJoint) CreateAnchor();
    // A dead body that came to rest is frozen (puppet) or asleep (joint rig)
    // where it lies and would not follow the anchor: the balloon would rise
    // from a body that stays down.
    if (Puppet* p = pv.puppetMaster.get()) p->WakeUp();
    if (Brenmoor::ActiveRagdollView* r = pv.activeRagdoll.get()) r->WakeUp();
    playerView = &pv;
    isFlying = true;
    OnStartFlying.Raise();
    AssignBodyToJoint(*body);
    DisableHolderJoints();
    Ref<GameObject> keep(&balloon.gameObject());
    RaiseTo(*targetTransform, kLiftHeight, kLiftSeconds).OnComplete([this, keep] { Release(keep); });
}

void AirTarget::AssignBodyToJoint(Rigidbody& body) {
    // The anchor starts at the body, so the joint's rest pose holds it where it is.
    targetTransform->transform().SetPosition(body.transform().position());
    targetConfigurableJoint->SetConnectedBody(&body);
    targetConfigurableJoint->SetEnabled(true);
    PlayerView* pv = playerView.get();
    holder1Joint = pv ? JointOf(pv->holder1) : nullptr;
    holder2Joint = pv ? JointOf(pv->holder2) : nullptr;
    holder1Body = holder1Joint ? holder1Joint->connectedBody() : nullptr;
    holder2Body = holder2Joint ? holder2Joint->connectedBody() : nullptr;
}

void AirTarget::DisableHolderJoints() {
    if (ConfigurableJoint* j = holder1Joint.get()) j->SetEnabled(false);
    if (ConfigurableJoint* j = holder2Joint.get()) j->SetEnabled(false);
}

void AirTarget::Release(Ref<GameObject> balloon) {
    // A disabled joint holds nothing (an enabled one without a body would hold it to the world).
    if (ConfigurableJoint* j = targetConfigurableJoint.get()) j->SetEnabled(false);
    if (GameObject* b = balloon.get()) {
        b->transform().SetParent(nullptr, true);
        Ref<GameObject> keep(b);
        RaiseTo(*b, kBalloonHeight, kLiftSeconds).OnComplete([keep] {
            if (GameObject* o = keep.get()) o->SetActive(false);
        });
    }
    TweenSystem::Of(gameObject()).DelayedCall(1.f, [this] { AssignBackHolderRefs(); }).SetLink(gameObject());
}

void AirTarget::AssignBackHolderRefs() {
    if (ConfigurableJoint* j = holder1Joint.get()) {
        j->SetConnectedBody(holder1Body.get());
        j->SetEnabled(true);
    }
    if (ConfigurableJoint* j = holder2Joint.get()) {
        j->SetConnectedBody(holder2Body.get());
        j->SetEnabled(true);
    }
    OnEndFlying.Raise();
    isFlying = false;
}
