/*
 * Adds the engine systems to an Engine one after another and returns pointers to those the struct
 * names. One width and height, taken from the open window or else from the options, goes to input,
 * the windowless renderer and the UI, so touches, pixels and layout agree. The engine receives the
 * systems through unique_ptr, so the returned pointers are borrowed and must not be deleted.
 */
#include "game/scene/GameSystems.h"

#include "game/scene/ContentSceneSetup.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/catalogue/AssetCatalogue.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ragdoll/PuppetSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/services/Services.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/UISystem.h"

GameSystems GameSystems::AddTo(Engine& e, const Options& o) {
    GameSystems s;
    // A window that is null or not open counts as no window, and its pixel size is then not read.
    const bool gl = o.window && o.window->IsOpen();
    const int w = gl ? o.window->pixelWidth() : o.width;
    const int h = gl ? o.window->pixelHeight() : o.height;
    e.AddSystem(std::make_unique<ServicesSystem>());
    s.input = &e.AddSystem(std::make_unique<InputSystem>(w, h));
    s.physics = &e.AddSystem(std::make_unique<PhysicsWorld>());
    s.navigation = &e.AddSystem(std::make_unique<NavMeshSystem>());
    s.puppets = &e.AddSystem(std::make_unique<PuppetSystem>());
    s.tweens = &e.AddSystem(std::make_unique<TweenSystem>());
    s.animation = &e.AddSystem(std::make_unique<AnimationSystem>());
    s.catalogue = &e.AddSystem(
        ContentSceneSetup::CreateCatalogue(o.contentDir.empty() ? Application::contentPath : o.contentDir));
    s.render = gl ? &e.AddSystem(std::make_unique<RenderSystem>(*o.window))
                  : &e.AddSystem(std::make_unique<RenderSystem>(w, h));
    // The UI draws through *s.render, so the renderer has to be added before it.
    s.ui = &e.AddSystem(std::make_unique<UISystem>(UISystem::OutputTo(*s.render), w, h));
    AudioSystem::Options audio;
    audio.openDevice = o.openAudioDevice;
    s.audio = &e.AddSystem(std::make_unique<AudioSystem>(audio));
    return s;
}
