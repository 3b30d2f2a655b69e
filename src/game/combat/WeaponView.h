#pragma once
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

class PlayerView;
class Collider;

// A melee weapon's collider. While its wielder swings (and its cool-down is
// not running) the first opposing body part or opposing wall it touches is
// knocked down and hurt; one swing hits at most once. The variants differ
// only in the numbers of Settings.
class WeaponView : public Component {
public:
    struct Settings {
        float liftMin = 0.1f, liftMax = 0.5f;  // vertical part of the knock-down direction
        float force = 1500.f;
        bool sound = true;
        float coolDown = 2.f;  // 0: none, only the swing limits it
        bool walls = true;
        bool endsSwing = false;  // fists: the swing ends at the hit
    };

    Ref<PlayerView> playerView;
    bool isHit = false;

    WeaponView() = default;
    explicit WeaponView(const Settings& s) : m_settings(s) {}
    const Settings& settings() const { return m_settings; }

    // A collider met the weapon (trigger volume, or a solid weapon's contact).
    void Hit(Collider& other);

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(Collision& collision) override;
    // A swing that starts with the weapon already against a body or a wall
    // (a unit standing at the stones) meets nothing new: what it touches is
    // struck while the swing lasts.
    void FixedUpdate() override;
    void OnDisable() override { m_touching.clear(); }

private:
    void StartCoolDown();
    Settings m_settings;
    std::vector<Ref<Collider>> m_touching;
};
