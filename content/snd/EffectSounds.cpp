// Dice are clicks over filtered noise, cash decaying harmonic chimes, the jail inharmonic partials, the jingles
// arpeggios, the interface clicks and sweeps, and each token a pitched motif of its own.

#include "content/snd/EffectSounds.h"

#include <algorithm>
#include <cmath>

#include "content/snd/SndWriter.h"

namespace Quorvane::Content::Snd {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = kEffectSoundRate;

// A small linear congruential generator: the same noise for the same seed on every machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
    double next() {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<double>(m_state >> 8) / 8388608.0 - 1.0;
    }

private:
    uint32_t m_state;
};

class Track {
public:
    explicit Track(double seconds) : m_samples(static_cast<size_t>(seconds * kRate), 0.0) {}
    size_t size() const { return m_samples.size(); }
    // A tone of partials (ratio, gain) at f Hz from t0 for length s, with an attack and an exponential decay.
    void tone(double t0, double s, double f, double gain, double decay,
              const std::vector<std::pair<double, double>>& partials = {{1.0, 1.0}}) {
        const size_t a = static_cast<size_t>(t0 * kRate);
        const size_t n = static_cast<size_t>(s * kRate);
        for (size_t i = 0; i < n && a + i < m_samples.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double env = std::min(1.0, t / 0.004) * std::exp(-t * decay) * std::min(1.0, (s - t) / 0.01);
            double v = 0.0;
            for (const auto& [ratio, g] : partials) v += g * std::sin(2.0 * kPi * f * ratio * t);
            m_samples[a + i] += gain * env * v;
        }
    }
    // A sweep from f0 to f1 Hz.
    void sweep(double t0, double s, double f0, double f1, double gain) {
        const size_t a = static_cast<size_t>(t0 * kRate);
        const size_t n = static_cast<size_t>(s * kRate);
        double phase = 0.0;
        for (size_t i = 0; i < n && a + i < m_samples.size(); ++i) {
            const double x = static_cast<double>(i) / static_cast<double>(n);
            phase += 2.0 * kPi * (f0 + (f1 - f0) * x) / kRate;
            const double env = std::sin(kPi * x);
            m_samples[a + i] += gain * env * (std::sin(phase) + 0.3 * std::sin(2.0 * phase));
        }
    }
    // Noise through a one-pole low pass (cut 0 .. 1), decaying.
    void noise(double t0, double s, uint32_t seed, double cut, double gain, double decay) {
        Noise rng(seed);
        const size_t a = static_cast<size_t>(t0 * kRate);
        const size_t n = static_cast<size_t>(s * kRate);
        double y = 0.0;
        for (size_t i = 0; i < n && a + i < m_samples.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            y += cut * (rng.next() - y);
            m_samples[a + i] += gain * std::exp(-t * decay) * std::min(1.0, (s - t) / 0.005) * y;
        }
    }
    // A click: a few milliseconds of bright noise.
    void click(double t0, uint32_t seed, double gain) { noise(t0, 0.012, seed, 0.9, gain, 300.0); }
    // Scales the whole sound to the peak.
    std::vector<float> finish(double peak) const {
        double top = 1e-9;
        for (double v : m_samples) top = std::max(top, std::fabs(v));
        std::vector<float> out(m_samples.size());
        for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(m_samples[i] * peak / top);
        return out;
    }

private:
    std::vector<double> m_samples;
};

double note(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

const std::vector<std::pair<double, double>> kChime = {{1.0, 1.0}, {2.0, 0.5}, {3.0, 0.25}, {4.2, 0.12}};
const std::vector<std::pair<double, double>> kBell = {{1.0, 1.0}, {2.76, 0.5}, {5.4, 0.25}, {8.9, 0.12}};
const std::vector<std::pair<double, double>> kBars = {{1.0, 1.0}, {1.59, 0.7}, {2.14, 0.5}, {2.83, 0.4}, {3.5, 0.3}};
const std::vector<std::pair<double, double>> kReed = {{1.0, 1.0}, {2.0, 0.4}, {3.0, 0.3}, {5.0, 0.1}};

std::vector<float> dice(int k) {
    // Two or three hits of a die on a table: clicks over a short thud of low noise.
    Track t(0.18);
    const uint32_t seed = 101u + static_cast<uint32_t>(k);
    t.noise(0.0, 0.10, seed, 0.08, 0.8, 40.0);
    t.click(0.0, seed + 10, 1.0);
    t.click(0.035 + 0.01 * k, seed + 20, 0.6);
    if (k % 2 == 0) t.click(0.09 + 0.005 * k, seed + 30, 0.35);
    return t.finish(0.7);
}

std::vector<float> tokenMotif(int root, const std::vector<std::pair<double, double>>& timbre, uint32_t seed) {
    // Three quick notes of the token's own pitch with a soft footfall under each.
    Track t(0.42);
    const int steps[3] = {0, 7, 4};
    for (int k = 0; k < 3; ++k) {
        t.tone(0.12 * k, 0.16, note(root + steps[k]), 0.6, 14.0, timbre);
        t.noise(0.12 * k, 0.05, seed + static_cast<uint32_t>(k), 0.12, 0.4, 60.0);
    }
    return t.finish(0.6);
}

}  // namespace

const char* effectSoundFileName(int index) {
    return index >= 0 && index < kEffectSoundCount ? kEffectSoundNames[index] : nullptr;
}

std::vector<float> synthesiseEffectSound(int index) {
    switch (index) {
        case 0: {  // a card taken from the chest: a paper swish and a snap
            Track t(0.35);
            t.noise(0.0, 0.25, 7, 0.35, 0.5, 8.0);
            t.sweep(0.0, 0.25, 900.0, 2400.0, 0.15);
            t.click(0.24, 8, 0.9);
            return t.finish(0.6);
        }
        case 1: {  // cash in: a rising chime
            Track t(1.0);
            for (int k = 0; k < 4; ++k)
                t.tone(0.08 * k, 0.9 - 0.08 * k, note(3 + 4 * k - (k == 3 ? 1 : 0)), 0.5, 4.0, kChime);
            return t.finish(0.7);
        }
        case 2: {  // cash out: a falling chime
            Track t(1.0);
            for (int k = 0; k < 4; ++k) t.tone(0.09 * k, 0.9 - 0.09 * k, note(15 - 4 * k), 0.5, 4.5, kChime);
            return t.finish(0.7);
        }
        case 3: {  // a message: two soft tones
            Track t(0.4);
            t.tone(0.0, 0.2, note(12), 0.5, 10.0, kChime);
            t.tone(0.12, 0.28, note(19), 0.5, 9.0, kChime);
            return t.finish(0.6);
        }
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
            return dice(index - 4);
        case 9:
        case 10: {  // the die comes to rest: a heavier knock and a short roll
            Track t(0.3);
            const uint32_t seed = 211u + static_cast<uint32_t>(index);
            t.noise(0.0, 0.18, seed, 0.05, 1.0, 20.0);
            t.click(0.0, seed + 1, 1.0);
            t.tone(0.0, 0.12, index == 9 ? 180.0 : 150.0, 0.6, 35.0);
            t.click(0.11, seed + 2, 0.3);
            return t.finish(0.75);
        }
        case 11: {  // the cell door: clanging bars
            Track t(1.2);
            t.tone(0.0, 1.2, 210.0, 0.8, 3.0, kBars);
            t.tone(0.05, 1.1, 293.0, 0.5, 3.5, kBars);
            t.noise(0.0, 0.08, 17, 0.7, 0.8, 50.0);
            return t.finish(0.7);
        }
        case 12: {  // the cell door opens: bars and a rising note
            Track t(1.0);
            t.tone(0.0, 0.8, 250.0, 0.6, 4.0, kBars);
            t.sweep(0.1, 0.6, 300.0, 700.0, 0.3);
            return t.finish(0.65);
        }
        case 13: {  // the game is lost: a falling minor jingle
            Track t(1.6);
            const int steps[4] = {7, 3, 0, -5};
            for (int k = 0; k < 4; ++k) t.tone(0.25 * k, k == 3 ? 0.85 : 0.3, note(steps[k]), 0.6, 3.0, kReed);
            return t.finish(0.6);
        }
        case 14: {  // passing the start: a bright rising arpeggio
            Track t(1.0);
            const int steps[4] = {3, 7, 10, 15};
            for (int k = 0; k < 4; ++k) t.tone(0.09 * k, 0.7, note(steps[k]), 0.5, 5.0, kChime);
            return t.finish(0.7);
        }
        case 15: {  // a purchase: a bell and the drawer's click
            Track t(0.9);
            t.click(0.0, 31, 0.8);
            t.tone(0.03, 0.85, note(17), 0.6, 4.0, kBell);
            t.noise(0.2, 0.1, 32, 0.3, 0.3, 30.0);
            return t.finish(0.7);
        }
        case 16: {  // building: three hammer knocks
            Track t(0.75);
            for (int k = 0; k < 3; ++k) {
                t.click(0.22 * k, 41u + static_cast<uint32_t>(k), 1.0);
                t.tone(0.22 * k, 0.15, 320.0 - 20.0 * k, 0.7, 30.0, kBars);
            }
            return t.finish(0.75);
        }
        case 17: {  // select: a short click
            Track t(0.08);
            t.click(0.0, 51, 1.0);
            t.tone(0.0, 0.06, 1800.0, 0.4, 60.0);
            return t.finish(0.6);
        }
        case 18: {  // swipe: an airy sweep
            Track t(0.3);
            t.noise(0.0, 0.3, 61, 0.25, 0.6, 3.0);
            t.sweep(0.0, 0.3, 500.0, 1500.0, 0.2);
            return t.finish(0.55);
        }
        case 19: {  // confirm: two rising clicks
            Track t(0.2);
            t.tone(0.0, 0.08, 1200.0, 0.5, 40.0);
            t.tone(0.07, 0.12, 1600.0, 0.5, 35.0);
            t.click(0.0, 71, 0.4);
            return t.finish(0.6);
        }
        case 20: {  // the game is won: a fanfare
            Track t(2.0);
            const int steps[6] = {3, 7, 10, 15, 10, 15};
            const double at[6] = {0.0, 0.15, 0.3, 0.45, 0.75, 0.9};
            for (int k = 0; k < 6; ++k) t.tone(at[k], k == 5 ? 1.05 : 0.3, note(steps[k]), 0.5, 2.5, kReed);
            return t.finish(0.65);
        }
        case 21:
            return tokenMotif(-12, kBell, 81);  // anchor: low and ringing
        case 22:
            return tokenMotif(10, kChime, 82);  // cat: light and high
        case 23:
            return tokenMotif(5, kBell, 83);  // crown: bright bell
        case 24:
            return tokenMotif(-5, kReed, 84);  // kettle: reedy
        case 25:
            return tokenMotif(2, kChime, 85);  // lantern
        case 26: {                             // tram: a rumble with a bell
            Track t(0.6);
            t.noise(0.0, 0.6, 91, 0.03, 0.8, 1.0);
            t.tone(0.05, 0.4, note(8), 0.4, 6.0, kBell);
            return t.finish(0.6);
        }
        case 27: {  // tram starts: a rising hum
            Track t(0.6);
            t.sweep(0.0, 0.6, 80.0, 220.0, 0.6);
            t.noise(0.0, 0.6, 92, 0.03, 0.4, 0.5);
            return t.finish(0.6);
        }
        case 28: {  // tram stops: a falling hum and a squeal
            Track t(0.6);
            t.sweep(0.0, 0.5, 220.0, 80.0, 0.6);
            t.sweep(0.3, 0.3, 2400.0, 2100.0, 0.15);
            return t.finish(0.6);
        }
        case 29:
            return tokenMotif(15, kBell, 94);  // bell
        case 30: {                             // bicycle: a bell ring over a ticking chain
            Track t(0.5);
            for (int k = 0; k < 6; ++k) t.click(0.08 * k, 95u + static_cast<uint32_t>(k), 0.4);
            t.tone(0.0, 0.45, note(19), 0.6, 6.0, kBell);
            return t.finish(0.6);
        }
        case 31: {  // scooter: a buzzing motor
            Track t(0.5);
            t.sweep(0.0, 0.5, 140.0, 170.0, 0.6);
            t.noise(0.0, 0.5, 101, 0.1, 0.3, 1.0);
            return t.finish(0.6);
        }
        case 32: {  // scooter starts: the motor revs up
            Track t(0.5);
            t.sweep(0.0, 0.5, 90.0, 260.0, 0.6);
            return t.finish(0.6);
        }
        case 33: {  // scooter stops: the motor winds down
            Track t(0.5);
            t.sweep(0.0, 0.5, 260.0, 70.0, 0.6);
            return t.finish(0.6);
        }
        default:
            return {};
    }
}

std::vector<uint8_t> writeEffectSound(int index) {
    const std::vector<float> samples = synthesiseEffectSound(index);
    if (samples.empty()) return {};
    SndHeader header;
    header.codecIndex = 2;
    header.channels = 1;
    header.sampleRate = kEffectSoundRate;
    const unsigned frames = static_cast<unsigned>(samples.size());
    return writeSndAsset(header, splitPcmBlocks(packPcm16Big(floatsTo16(samples)), 2, frames, 4096));
}

}  // namespace Quorvane::Content::Snd
