/*
 * Shared base for the physics tests: it adds a PhysicsWorld to the engine, builds box objects in
 * the scene and advances time in fixed steps. Tests add a ContactLog to an object to count the
 * callbacks that reach it and compare the counts after Steps.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/core/CoreTestEnv.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

// A fresh engine with a physics world; one fixed step per frame.
struct PhysicsTestEnv : CoreTestEnv {
    PhysicsTestEnv() : world(engine.AddSystem(std::make_unique<PhysicsWorld>())) {}
    // 50 steps are one simulated second.
    void Steps(int n) { Frames(n, 0.02f); }

    // Without dynamic there is no Rigidbody, and the box is a static collider.
    GameObject& Box(const std::string& name, Vector3 pos, Vector3 size, bool dynamic, int layer = 0) {
        GameObject& o = scene().CreateGameObject(name);
        o.SetLayer(layer);
        o.transform().SetPosition(pos);
        o.AddComponent<BoxCollider>().SetSize(size);
        if (dynamic) o.AddComponent<Rigidbody>();
        return o;
    }
    // The top face lies at y = 0, so a unit box rests with its centre at 0.5.
    GameObject& Ground() { return Box("ground", {0, -0.5f, 0}, {40, 1, 40}, false); }

    PhysicsWorld& world;
};

// Records contact callbacks on its object.
struct ContactLog : Component {
    std::vector<std::string> lines;
    int triggerEnters = 0, triggerExits = 0, collisionEnters = 0, collisionExits = 0;
    // Set by enters only; an exit leaves the last enter in place.
    Collision lastCollision;
    void OnTriggerEnter(Collider& c) override {
        ++triggerEnters;
        lines.push_back("trigger+ " + c.gameObject().name);
    }
    void OnTriggerExit(Collider& c) override {
        ++triggerExits;
        lines.push_back("trigger- " + c.gameObject().name);
    }
    void OnCollisionEnter(Collision& c) override {
        ++collisionEnters;
        lastCollision = c;
        lines.push_back("collision+ " + c.gameObject->name);
    }
    void OnCollisionExit(Collision& c) override {
        ++collisionExits;
        lines.push_back("collision- " + c.gameObject->name);
    }
};
