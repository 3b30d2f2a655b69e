/*
 * Polls the simulated network each frame and mirrors its full-screen show as a canvas with a
 * countdown. Update reads the show, and SetShowing turns the canvas and sound over when that state
 * changes.
 */
#include "game/services/AdPlaceholder.h"

#include <cmath>
#include <fmt/format.h>

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/services/Services.h"
#include "platform/services/SimulatedAdNetwork.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

void AdPlaceholder::Awake() {
    if (canvas) canvas->SetActive(false);
    if (Button* b = closeButton.get())
        b->onClick.Add([] {
            if (SimulatedAdNetwork* net = Services::simulated().ads) net->CloseFullScreen();
        });
}

void AdPlaceholder::Update() {
    SimulatedAdNetwork* net = Services::simulated().ads;
    const SimulatedAdNetwork::FullScreenShow* show = net ? net->fullScreenShow() : nullptr;
    SetShowing(show != nullptr);
    if (!show) return;
    // Rounds up, so 4.2 s left reads 5; the small subtraction keeps 3.0000001 from reading 4, and
    // an overdue end stays at 0.
    const int left = std::max(0, static_cast<int>(std::ceil(show->endsAt - net->now() - 1e-6)));
    if (Text* t = titleText.get()) t->text = show->rewarded ? "Rewarded video" : "Advertisement";
    if (Text* t = countdownText.get())
        t->text = show->rewarded ? fmt::format("Reward in {} s", left) : fmt::format("Closes in {} s", left);
}

void AdPlaceholder::SetShowing(bool showing) {
    // Update calls this every frame. Without the early return, a second pass would save the muted
    // volume 0 as the one to restore.
    if (showing == m_showing) return;
    m_showing = showing;
    if (canvas) canvas->SetActive(showing);
    // The game goes quiet under the ad, as a phone's player does while it is in the background.
    if (AudioSystem* audio = AudioSystem::Of(gameObject())) {
        if (showing) {
            m_volumeBefore = audio->masterVolume();
            audio->SetMasterVolume(0.f);
        } else {
            audio->SetMasterVolume(m_volumeBefore);
        }
    }
}
