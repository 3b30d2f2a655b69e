/*
 * Holds plain pointers to the registered puppets and has each one, awake or not, map itself to its
 * targets late in the frame.
 */
#include "platform/ragdoll/PuppetSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ragdoll/Puppet.h"

PuppetSystem* PuppetSystem::Of(const GameObject& context) {
    Engine* e = context.scene().engine();
    return e ? e->GetSystem<PuppetSystem>() : nullptr;
}

void PuppetSystem::Register(Puppet& p) {
    // A repeated registration is ignored; a second entry would map and count the puppet twice.
    if (std::find(m_puppets.begin(), m_puppets.end(), &p) == m_puppets.end()) m_puppets.push_back(&p);
}

void PuppetSystem::Unregister(Puppet& p) { std::erase(m_puppets, &p); }

std::size_t PuppetSystem::awakeCount() const {
    return static_cast<std::size_t>(std::count_if(m_puppets.begin(), m_puppets.end(), [](Puppet* p) { return p->isAwake(); }));
}

void PuppetSystem::OnLateFrame() {
    // Mapping never enables or disables puppets, so the list is stable here.
    for (Puppet* p : m_puppets) p->MapToTargets();
}
