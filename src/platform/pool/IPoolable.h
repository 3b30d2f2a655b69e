#pragma once

// Components of a pooled instance that want to know when the pool hands the
// instance out (after it is placed and active) or takes it back (before it
// is deactivated). Every such component in the instance's tree is told.
class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void OnSpawn() {}
    virtual void OnDespawn() {}
};
