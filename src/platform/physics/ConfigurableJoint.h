#pragma once
#include <cstdint>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

class PhysicsWorld;
class Rigidbody;

enum class ConfigurableJointMotion : std::uint8_t { Locked, Limited, Free };
enum class RotationDriveMode : std::uint8_t { XYAndZ, Slerp };

// A spring toward the target: torque = spring * angle error - damper * angular speed.
struct JointDrive {
    float positionSpring = 0.f;
    float positionDamper = 0.f;
    float maximumForce = std::numeric_limits<float>::max();
};

struct SoftJointLimit {
    float limit = 0.f;  // degrees for angular limits, metres for the linear one
};

// A 6-DOF joint between the Rigidbody on its object (required there) and connectedBody (or the
// world when none). The joint frame: X = axis, Y = secondaryAxis (made
// orthogonal), Z = axis x secondaryAxis, placed at anchor, all in the object's
// local space. The pose when the joint is first simulated (or when the
// connected body changes) is its rest pose; targetRotation is the wanted
// rotation of the connected frame relative to this body's frame from there,
// in joint space (the same convention as common engines: the body turns by the
// inverse of the target).
class ConfigurableJoint : public Component {
public:
    ~ConfigurableJoint() override;

    Rigidbody* connectedBody() const;
    // Settable at any time; none joins the body to the world.
    void SetConnectedBody(Rigidbody* body);

    const Vector3& anchor() const { return m_anchor; }
    void SetAnchor(const Vector3& a);
    // In the connected body's local space (world space without one). Set by
    // the engine from the anchor while autoConfigureConnectedAnchor is on.
    const Vector3& connectedAnchor() const { return m_connectedAnchor; }
    void SetConnectedAnchor(const Vector3& a);
    bool autoConfigureConnectedAnchor() const { return m_autoConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool on);
    const Vector3& axis() const { return m_axis; }
    void SetAxis(const Vector3& a);
    const Vector3& secondaryAxis() const { return m_secondaryAxis; }
    void SetSecondaryAxis(const Vector3& a);
    bool configuredInWorldSpace() const { return m_worldSpace; }
    void SetConfiguredInWorldSpace(bool on);

    ConfigurableJointMotion xMotion() const { return m_motion[0]; }
    ConfigurableJointMotion yMotion() const { return m_motion[1]; }
    ConfigurableJointMotion zMotion() const { return m_motion[2]; }
    ConfigurableJointMotion angularXMotion() const { return m_motion[3]; }
    ConfigurableJointMotion angularYMotion() const { return m_motion[4]; }
    ConfigurableJointMotion angularZMotion() const { return m_motion[5]; }
    void SetXMotion(ConfigurableJointMotion m) { SetMotion(0, m); }
    void SetYMotion(ConfigurableJointMotion m) { SetMotion(1, m); }
    void SetZMotion(ConfigurableJointMotion m) { SetMotion(2, m); }
    void SetAngularXMotion(ConfigurableJointMotion m) { SetMotion(3, m); }
    void SetAngularYMotion(ConfigurableJointMotion m) { SetMotion(4, m); }
    void SetAngularZMotion(ConfigurableJointMotion m) { SetMotion(5, m); }

    const SoftJointLimit& linearLimit() const { return m_linearLimit; }
    void SetLinearLimit(SoftJointLimit l);
    const SoftJointLimit& lowAngularXLimit() const { return m_lowX; }
    void SetLowAngularXLimit(SoftJointLimit l);
    const SoftJointLimit& highAngularXLimit() const { return m_highX; }
    void SetHighAngularXLimit(SoftJointLimit l);
    // Symmetric limits; the Y limit is at most 90 degrees.
    const SoftJointLimit& angularYLimit() const { return m_limitY; }
    void SetAngularYLimit(SoftJointLimit l);
    const SoftJointLimit& angularZLimit() const { return m_limitZ; }
    void SetAngularZLimit(SoftJointLimit l);

    const JointDrive& angularXDrive() const { return m_driveX; }
    void SetAngularXDrive(const JointDrive& d);
    const JointDrive& angularYZDrive() const { return m_driveYZ; }
    void SetAngularYZDrive(const JointDrive& d);
    const JointDrive& slerpDrive() const { return m_driveSlerp; }
    void SetSlerpDrive(const JointDrive& d);
    RotationDriveMode rotationDriveMode() const { return m_driveMode; }
    void SetRotationDriveMode(RotationDriveMode m);

    const Quaternion& targetRotation() const { return m_targetRotation; }
    void SetTargetRotation(const Quaternion& q);

    // Joined bodies do not collide with each other unless this is on.
    bool enableCollision() const { return m_enableCollision; }
    void SetEnableCollision(bool on);

    // Current rotation of the connected frame relative to this body's frame
    // (what targetRotation aims at).
    Quaternion currentRotation() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void SetMotion(int axis, ConfigurableJointMotion m);
    void Changed(bool rebuild);

    PhysicsWorld* m_world = nullptr;
    int m_slot = -1;
    Ref<Rigidbody> m_connected;
    Vector3 m_anchor{0.f};
    Vector3 m_connectedAnchor{0.f};
    Vector3 m_axis{1.f, 0.f, 0.f};
    Vector3 m_secondaryAxis{0.f, 1.f, 0.f};
    ConfigurableJointMotion m_motion[6] = {ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                           ConfigurableJointMotion::Free, ConfigurableJointMotion::Free,
                                           ConfigurableJointMotion::Free, ConfigurableJointMotion::Free};
    SoftJointLimit m_linearLimit{};
    SoftJointLimit m_lowX{};
    SoftJointLimit m_highX{};
    SoftJointLimit m_limitY{};
    SoftJointLimit m_limitZ{};
    JointDrive m_driveX{};
    JointDrive m_driveYZ{};
    JointDrive m_driveSlerp{};
    RotationDriveMode m_driveMode = RotationDriveMode::XYAndZ;
    Quaternion m_targetRotation{1.f, 0.f, 0.f, 0.f};
    bool m_autoConnectedAnchor = true;
    bool m_worldSpace = false;
    bool m_enableCollision = false;
};
