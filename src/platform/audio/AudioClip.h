/*
 * Keeps a block of samples with its name and rate, and offers no way to change them after
 * construction, so the mixing thread can read a clip without a lock of its own.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

// Mono PCM samples in -1..1 at a fixed rate; shared by every source that plays it.
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    AudioClip(std::string name, std::vector<float> samples, int sampleRate = kSampleRate)
        : m_name(std::move(name)), m_samples(std::move(samples)), m_rate(sampleRate) {}

    const std::string& name() const { return m_name; }
    const std::vector<float>& samples() const { return m_samples; }
    int sampleRate() const { return m_rate; }
    int frameCount() const { return static_cast<int>(m_samples.size()); }
    // In seconds: 22050 samples at 44100 Hz give 0.5. A rate of zero or less gives 0 instead of a
    // division by zero.
    float length() const { return m_rate > 0 ? static_cast<float>(m_samples.size()) / static_cast<float>(m_rate) : 0.f; }

private:
    std::string m_name;
    std::vector<float> m_samples;
    int m_rate;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;
