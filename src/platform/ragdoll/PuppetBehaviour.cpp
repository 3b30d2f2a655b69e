/*
 * Applies a configured reaction to a puppet: weights first, then the wake-up, then the listeners.
 */
#include "platform/ragdoll/PuppetBehaviour.h"

#include "platform/ragdoll/Puppet.h"

void PuppetEvent::Trigger(Puppet& puppet) const {
    if (pinWeight >= 0.f) puppet.pinWeight = pinWeight;
    if (muscleWeight >= 0.f) puppet.muscleWeight = muscleWeight;
    if (wakeUp) puppet.WakeUp();
    listeners.Raise();
}
