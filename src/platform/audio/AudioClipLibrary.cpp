#include "platform/audio/AudioClipLibrary.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/core/Log.h"

namespace {
constexpr float kTwoPi = 6.28318530718f;
constexpr float kRate = static_cast<float>(AudioClip::kSampleRate);

// Writes into a buffer of fixed length; every voice adds onto it.
struct Synth {
    std::vector<float> out;
    std::mt19937 rng;
    explicit Synth(float seconds, unsigned seed) : out(static_cast<size_t>(seconds * kRate), 0.f), rng(seed) {}

    // Sine sweeping from f0 to f1 with an attack/exponential-decay envelope.
    void Tone(float start, float dur, float f0, float f1, float gain, float attack = 0.005f, float decay = 8.f) {
        float phase = 0.f;
        const size_t a = static_cast<size_t>(start * kRate);
        const size_t n = static_cast<size_t>(dur * kRate);
        for (size_t i = 0; i < n && a + i < out.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float f = f0 + (f1 - f0) * (t / dur);
            phase += kTwoPi * f / kRate;
            out[a + i] += std::sin(phase) * gain * Envelope(t, dur, attack, decay);
        }
    }
    // White noise through a one-pole low-pass (lower cutoff = duller thud).
    void Noise(float start, float dur, float cutoffHz, float gain, float attack = 0.002f, float decay = 20.f) {
        std::uniform_real_distribution<float> u(-1.f, 1.f);
        const float k = 1.f - std::exp(-kTwoPi * cutoffHz / kRate);
        float y = 0.f;
        const size_t a = static_cast<size_t>(start * kRate);
        const size_t n = static_cast<size_t>(dur * kRate);
        for (size_t i = 0; i < n && a + i < out.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            y += k * (u(rng) - y);
            out[a + i] += y * gain * Envelope(t, dur, attack, decay);
        }
    }
    static float Envelope(float t, float dur, float attack, float decay) {
        const float rise = attack > 0.f ? std::min(1.f, t / attack) : 1.f;
        const float release = std::min(1.f, (dur - t) / 0.01f);  // no click at the end
        return rise * std::exp(-decay * t) * std::max(0.f, release);
    }
    std::vector<float> Finish() {
        float peak = 0.f;
        for (float s : out) peak = std::max(peak, std::fabs(s));
        if (peak > 0.9f)
            for (float& s : out) s *= 0.9f / peak;
        return std::move(out);
    }
};

AudioClipPtr Make(const std::string& name, Synth& s) { return std::make_shared<AudioClip>(name, s.Finish()); }
// "hit", then "hit_2", "hit_3", ...: the variant v of a kind.
std::string VariantName(const char* kind, int v) { return v == 0 ? std::string(kind) : kind + ("_" + std::to_string(v + 1)); }
}  // namespace

AudioClipLibrary AudioClipLibrary::CreateDefault(unsigned seed) {
    AudioClipLibrary lib;
    // The effects heard many times a battle come in variants (body, pitch and
    // noise differ a little), so a run of them does not sound like one sample.
    for (int v = 0; v < 4; ++v) {  // melee hit: a dull thump with a short knock
        const float k = 1.f + 0.12f * static_cast<float>(v) - 0.18f * static_cast<float>(v % 2);
        Synth s(0.18f, seed + 1 + 100 * static_cast<unsigned>(v));
        s.Noise(0.f, 0.18f, 900.f * k, 0.9f, 0.001f, 25.f + 3.f * static_cast<float>(v));
        s.Tone(0.f, 0.12f, 180.f * k, 70.f * k, 0.6f, 0.001f, 30.f);
        if (v >= 2) s.Tone(0.01f, 0.05f, 420.f * k, 260.f * k, 0.25f, 0.001f, 50.f);  // a crack of armour
        lib.Add(Make(VariantName("hit", v), s));
    }
    for (int v = 0; v < 3; ++v) {  // arrow shot: a bright whoosh
        const float k = 1.f + 0.1f * static_cast<float>(v);
        Synth s(0.25f, seed + 2 + 100 * static_cast<unsigned>(v));
        s.Noise(0.f, 0.25f, 4000.f / k, 0.5f, 0.03f, 12.f);
        s.Tone(0.f, 0.08f, 900.f * k, 600.f * k, 0.2f, 0.002f, 40.f);
        lib.Add(Make(VariantName("arrow_shot", v), s));
    }
    for (int v = 0; v < 3; ++v) {  // arrow hit: a sharp thunk
        const float k = 1.f - 0.08f * static_cast<float>(v);
        Synth s(0.15f, seed + 3 + 100 * static_cast<unsigned>(v));
        s.Noise(0.f, 0.15f, 2500.f * k, 0.7f, 0.0005f, 40.f);
        s.Tone(0.f, 0.1f, 320.f * k, 150.f * k, 0.5f, 0.0005f, 35.f);
        lib.Add(Make(VariantName("arrow_hit", v), s));
    }
    {  // glass break: bright noise and detuned high tones
        Synth s(0.4f, seed + 4);
        s.Noise(0.f, 0.4f, 8000.f, 0.6f, 0.0005f, 9.f);
        s.Tone(0.f, 0.3f, 3100.f, 2900.f, 0.2f, 0.001f, 14.f);
        s.Tone(0.02f, 0.3f, 4300.f, 4100.f, 0.15f, 0.001f, 16.f);
        lib.Add(Make("glass_break", s));
    }
    {  // button click: a short blip
        Synth s(0.07f, seed + 5);
        s.Tone(0.f, 0.07f, 1200.f, 900.f, 0.6f, 0.001f, 50.f);
        lib.Add(Make("button", s));
    }
    {  // win: a rising major arpeggio
        Synth s(0.9f, seed + 6);
        const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
        for (int i = 0; i < 4; ++i) s.Tone(0.12f * static_cast<float>(i), 0.5f, notes[i], notes[i], 0.45f, 0.01f, 4.f);
        lib.Add(Make("win", s));
    }
    {  // lose: a falling minor line
        Synth s(1.0f, seed + 7);
        const float notes[] = {392.f, 349.23f, 311.13f, 261.63f};
        for (int i = 0; i < 4; ++i) s.Tone(0.18f * static_cast<float>(i), 0.45f, notes[i], notes[i] * 0.98f, 0.45f, 0.01f, 4.f);
        lib.Add(Make("lose", s));
    }
    {  // coin: two quick high notes
        Synth s(0.3f, seed + 8);
        s.Tone(0.f, 0.08f, 1318.5f, 1318.5f, 0.45f, 0.001f, 20.f);
        s.Tone(0.07f, 0.22f, 1975.5f, 1975.5f, 0.45f, 0.001f, 12.f);
        lib.Add(Make("coin", s));
    }
    {  // celebrate: a sparkling chord with a noise burst
        Synth s(0.8f, seed + 9);
        s.Noise(0.f, 0.3f, 6000.f, 0.25f, 0.005f, 10.f);
        for (float f : {784.f, 987.77f, 1174.66f, 1567.98f}) s.Tone(0.f, 0.8f, f, f, 0.25f, 0.01f, 3.5f);
        lib.Add(Make("celebrate", s));
    }
    for (int v = 0; v < 3; ++v) {  // point: one soft ping (a fifth and an octave up for the variants)
        const float f = 880.f * (v == 0 ? 1.f : v == 1 ? 1.5f : 1.25f);
        Synth s(0.2f, seed + 10 + 100 * static_cast<unsigned>(v));
        s.Tone(0.f, 0.2f, f, f, 0.5f, 0.002f, 18.f);
        lib.Add(Make(VariantName("point", v), s));
    }
    return lib;
}

void AudioClipLibrary::Add(AudioClipPtr clip) {
    if (clip) m_clips[clip->name()] = std::move(clip);
}

AudioClipPtr AudioClipLibrary::Get(const std::string& name) const {
    auto it = m_clips.find(name);
    if (it != m_clips.end()) return it->second;
    if (std::find(m_warned.begin(), m_warned.end(), name) == m_warned.end()) {
        m_warned.push_back(name);
        Log::Warn("audio: no clip named '{}'", name);
    }
    return nullptr;
}

std::vector<std::string> AudioClipLibrary::Names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : m_clips) out.push_back(k);
    return out;
}
