/*
 * Plays the game's effects and keeps the sound switch. An effect's name leads to its loaded clip
 * variants, one of which is picked and played on the manager's own source or on a unit's. Each
 * play that goes ahead ends in Announce, which counts it, journals it and raises OnPlayed. The
 * static isSoundOn, loaded by the first manager to awake, gates every play.
 */
#include "game/services/SoundManager.h"

#include "game/combat/PlayerView.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/services/AnalyticsLog.h"
#include "platform/services/Services.h"
#include "platform/store/PersistentStore.h"

namespace {
// Play searches this list by name, so an effect left out of it cannot be played that way.
constexpr SoundManager::Sfx kAll[] = {
    SoundManager::Sfx::Button, SoundManager::Sfx::Win,        SoundManager::Sfx::Lost,  SoundManager::Sfx::Celebrate,
    SoundManager::Sfx::Point,  SoundManager::Sfx::CoinEffect, SoundManager::Sfx::Hit,   SoundManager::Sfx::HitByArrow,
    SoundManager::Sfx::Arrow,  SoundManager::Sfx::GlassBreak};
}  // namespace

const char* SoundManager::KindName(Sfx s) {
    // Indexed by the Sfx value, so the order must follow the enum. Each name is also the base name
    // of the effect's clips.
    static const char* kNames[] = {"button", "win", "lose", "celebrate", "point", "coin", "hit", "arrow_hit",
                                   "arrow_shot", "glass_break"};
    return kNames[static_cast<int>(s)];
}

void SoundManager::Awake() {
    if (!source) source = Ref<AudioSource>(GetComponent<AudioSource>());
    // A later copy stops here; a second listener would play the point sound twice for one kill.
    if (s_instance) return;
    s_instance = Ref<SoundManager>(this);
    isSoundOn = IsSoundOn();
    // An enemy unit killed scores a point.
    Listen(PlayerView::OnPlayerDead, [](PlayerView* v) {
        if (v && !v->self) PlaySound(Sfx::Point);
    });
}

bool SoundManager::IsSoundOn() { return Prefs::GetInt(KEY_SOUND, SOUND_ON_STATE) == SOUND_ON_STATE; }

void SoundManager::ToggleSound() {
    isSoundOn = !isSoundOn;
    // Flag and store are both updated before the event, so listeners read the new state.
    Prefs::SetInt(KEY_SOUND, isSoundOn ? SOUND_ON_STATE : SOUND_OFF_STATE);
    OnSoundToggled.Raise(isSoundOn);
}

std::vector<AudioClipPtr> SoundManager::Variants(Sfx s) const {
    std::vector<AudioClipPtr> out;
    AudioSystem* audio = AudioSystem::Of(gameObject());
    if (!audio) return out;
    const std::string base = KindName(s);
    if (audio->clips().Has(base)) out.push_back(audio->clips().Get(base));
    // Numbering starts at 2 and ends at the first gap: with "hit", "hit_2" and "hit_4" loaded,
    // "hit_4" is not found.
    for (int i = 2; audio->clips().Has(base + "_" + std::to_string(i)); ++i)
        out.push_back(audio->clips().Get(base + "_" + std::to_string(i)));
    return out;
}

AudioClipPtr SoundManager::PickVariant(Sfx s) {
    std::vector<AudioClipPtr> v = Variants(s);
    if (v.empty()) return nullptr;
    // A reference, so the assignment below updates this effect's own memory of its last variant.
    int& last = m_last[static_cast<int>(s)];
    m_rng = m_rng * 1664525u + 1013904223u;
    // The shift drops the generator's low bits, which repeat in short cycles. The size is not zero
    // here, so the modulo is valid. With 3 variants and last 2, drawing 2 again moves on to (2 +
    // 1) % 3 = 0.
    int i = static_cast<int>((m_rng >> 8) % v.size());
    // Never the same variant twice running when there is another.
    if (v.size() > 1 && i == last) i = (i + 1) % static_cast<int>(v.size());
    last = i;
    return v[static_cast<size_t>(i)];
}

void SoundManager::PlayOn(AudioSource& on, Sfx s, bool oneShot) {
    AudioClipPtr clip = PickVariant(s);
    if (!clip) return;
    // Undoes any pitch left on the source by earlier use.
    on.SetPitch(1.f);
    if (oneShot) {
        on.PlayOneShot(clip);
    } else {
        on.clip = clip;
        on.Play();
    }
    Announce({KindName(s), clip->name(), on.gameObject().name});
}

void SoundManager::Announce(const Played& p) {
    ++playedCount;
    Services::Journal(kJournal).Append("sound", p.kind, AnalyticsParams{{"clip", p.clip}, {"source", p.source}});
    OnPlayed.Raise(p);
}

void SoundManager::PlaySound(Sfx s) {
    SoundManager* m = Instance();
    if (!isSoundOn || !m || !m->source) return;
    // The fixed effects overlap (a click over the win tune), each from the start.
    m->PlayOn(*m->source, s, true);
}

void SoundManager::PlaySound(GameObject& unit, Sfx s) {
    SoundManager* m = Instance();
    if (!isSoundOn || !m) return;
    AudioSource* src = unit.GetComponent<AudioSource>();
    // A unit without a source gets one at its first sound and keeps it for the next.
    if (!src) src = &unit.AddComponent<AudioSource>();
    // A unit's source plays one clip at a time: the next hit starts over.
    m->PlayOn(*src, s, false);
}

void SoundManager::PlaySound(AudioSource& audio) {
    // Needs no manager instance, only the switch and a clip, whose name is read below.
    if (!isSoundOn || !audio.clip) return;
    audio.SetPitch(1.f);
    audio.Play();
    Announce({"sound_object", audio.clip->name(), audio.gameObject().name});
}

void SoundManager::Play(const std::string& clip) {
    // Goes through PlaySound, so the switch and the variant choice apply here too.
    for (Sfx s : kAll)
        if (clip == KindName(s)) return PlaySound(s);
    Log::Warn("sound: no effect named '{}'", clip);
}
