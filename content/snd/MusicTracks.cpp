#include "content/snd/MusicTracks.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "content/snd/Layer3Blocks.h"
#include "content/snd/SndWriter.h"

namespace Quorvane::Content::Snd {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Style {
    double bpm;
    double swing;  // the off-beat eighth's share of the beat (0.5 straight)
    double seconds;
    int chords[4][4];   // MIDI notes of each bar's chord
    int bass[8];        // per eighth: a chord tone index, or -1 for a rest
    unsigned drums[8];  // per eighth: 1 kick, 2 snare, 4 hat
    double pad;         // chord level
};

const Style kStyles[kMusicTracks] = {
    // Swing: a ii-V-I-vi in F, walking bass, ride on every swung eighth.
    {132,
     0.66,
     48,
     {{55, 58, 62, 65}, {60, 64, 67, 70}, {53, 57, 60, 64}, {50, 53, 57, 60}},
     {0, -1, 1, -1, 2, -1, 3, -1},
     {1 | 4, 4, 2 | 4, 4, 1 | 4, 4, 2 | 4, 4 | 1},
     0.10},
    // Smooth: slow major sevenths, long bass notes, soft back beat.
    {84,
     0.5,
     54,
     {{60, 64, 67, 71}, {57, 60, 64, 67}, {62, 65, 69, 72}, {55, 59, 62, 65}},
     {0, -1, -1, -1, 2, -1, -1, -1},
     {1, 4, 4, 4, 2, 4, 4, 4},
     0.13},
    // Lounge: a bossa figure over minor sevenths.
    {112,
     0.5,
     44,
     {{57, 60, 64, 67}, {62, 65, 69, 72}, {52, 56, 59, 62}, {57, 60, 64, 67}},
     {0, -1, -1, 2, 0, -1, 2, -1},
     {1 | 4, 4, 4 | 2, 1 | 4, 4, 2 | 4, 1 | 4, 4},
     0.11},
};

double Midi(int note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A small deterministic noise source for the drums.
struct Noise {
    uint32_t state = 0x12345678u;
    double next() {
        state = state * 1664525u + 1013904223u;
        return (double(state >> 8) / double(1u << 24)) * 2.0 - 1.0;
    }
};

}  // namespace

std::vector<float> synthesizeMusicTrack(unsigned track) {
    const Style& s = kStyles[track % kMusicTracks];
    const unsigned frames = static_cast<unsigned>(s.seconds * kMusicRate);
    std::vector<float> out(2 * size_t(frames), 0.0f);
    const double beat = 60.0 / s.bpm;
    const double bar = 4 * beat;
    Noise noise;
    for (unsigned n = 0; n < frames; ++n) {
        const double t = double(n) / kMusicRate;
        const int barIndex = static_cast<int>(t / bar);
        const double inBar = t - barIndex * bar;
        const int* chord = s.chords[barIndex % 4];
        // Pad: the chord's four notes, a slow swell per bar, a little apart in the two channels.
        double left = 0.0, right = 0.0;
        const double swell = 0.6 + 0.4 * std::sin(kPi * inBar / bar);
        for (int k = 0; k < 4; ++k) {
            const double f = Midi(chord[k]);
            const double v = s.pad * swell * (std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t));
            left += v * (k % 2 ? 0.7 : 1.0);
            right += v * (k % 2 ? 1.0 : 0.7);
        }
        // Eighth-note grid with swing.
        const double inBeat = std::fmod(t, beat);
        const int beatIndex = static_cast<int>(inBar / beat);
        const bool offBeat = inBeat >= s.swing * beat;
        const int eighth = 2 * beatIndex + (offBeat ? 1 : 0);
        const double sinceEighth = offBeat ? inBeat - s.swing * beat : inBeat;
        // Bass: a plucked tone an octave and more below the chord.
        const int tone = s.bass[eighth % 8];
        if (tone >= 0) {
            const double f = Midi(chord[tone] - 24);
            const double env = std::exp(-sinceEighth * 6.0);
            const double v = 0.28 * env * (std::sin(2 * kPi * f * t) + 0.25 * std::sin(6 * kPi * f * t));
            left += v;
            right += v;
        }
        const unsigned hit = s.drums[eighth % 8];
        const double r = noise.next();
        if (hit & 1) {  // kick: a falling sine
            const double v = 0.45 * std::exp(-sinceEighth * 30.0) *
                             std::sin(2 * kPi * (50.0 + 90.0 * std::exp(-sinceEighth * 40.0)) * sinceEighth);
            left += v;
            right += v;
        }
        if (hit & 2) {  // snare: noise and a tone
            const double v = 0.22 * std::exp(-sinceEighth * 22.0) * (r + 0.3 * std::sin(2 * kPi * 190.0 * sinceEighth));
            left += v * 0.9;
            right += v;
        }
        if (hit & 4) {  // hat or ride: short bright noise
            const double v = 0.07 * std::exp(-sinceEighth * 60.0) * r;
            left += v;
            right += v * 0.8;
        }
        // A fade at both ends.
        const double fade = std::min({1.0, t / 0.5, (s.seconds - t) / 2.0});
        out[2 * size_t(n)] = static_cast<float>(std::tanh(left) * fade);
        out[2 * size_t(n) + 1] = static_cast<float>(std::tanh(right) * fade);
    }
    return out;
}

std::vector<uint8_t> encodeMusicMp3(const std::vector<float>& interleaved) {
    lame_global_flags* gf = lame_init();
    if (!gf) return {};
    lame_set_in_samplerate(gf, kMusicRate);
    lame_set_out_samplerate(gf, kMusicRate);
    lame_set_num_channels(gf, 2);
    lame_set_mode(gf, JOINT_STEREO);
    lame_set_brate(gf, 64);
    lame_set_quality(gf, 5);
    lame_set_disable_reservoir(gf, 1);
    lame_set_bWriteVbrTag(gf, 0);
    lame_set_write_id3tag_automatic(gf, 0);
    std::vector<uint8_t> out;
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return {};
    }
    const size_t frames = interleaved.size() / 2;
    std::vector<float> left(frames), right(frames);
    for (size_t i = 0; i < frames; ++i) {
        left[i] = interleaved[2 * i];
        right[i] = interleaved[2 * i + 1];
    }
    std::vector<unsigned char> buffer(frames * 5 / 4 + 7200);
    const int n = lame_encode_buffer_ieee_float(gf, left.data(), right.data(), static_cast<int>(frames), buffer.data(),
                                                static_cast<int>(buffer.size()));
    if (n >= 0) out.assign(buffer.begin(), buffer.begin() + n);
    const int tail = n >= 0 ? lame_encode_flush(gf, buffer.data(), static_cast<int>(buffer.size())) : -1;
    lame_close(gf);
    if (n < 0 || tail < 0) return {};
    out.insert(out.end(), buffer.begin(), buffer.begin() + tail);
    return out;
}

std::vector<uint8_t> writeMusicTrack(unsigned track) {
    const std::vector<uint8_t> mp3 = encodeMusicMp3(synthesizeMusicTrack(track));
    Layer3Granules g;
    if (mp3.empty() || !cutLayer3Granules(mp3.data(), mp3.size(), &g, nullptr) || g.channels != 2) return {};
    // Each asset block holds a run of granules; it decodes to 576 samples a granule, the first block 1105 fewer.
    std::vector<SndBlock> blocks;
    uint32_t total = 0;
    for (size_t first = 0; first < g.granules.size(); first += kMusicGranulesPerBlock) {
        Layer3Granules part;
        part.channels = g.channels;
        part.sampleRate = g.sampleRate;
        const size_t end = std::min(g.granules.size(), first + kMusicGranulesPerBlock);
        part.granules.assign(g.granules.begin() + static_cast<std::ptrdiff_t>(first),
                             g.granules.begin() + static_cast<std::ptrdiff_t>(end));
        SndBlock b;
        b.payload = writeVersion1Blocks(part, nullptr);
        b.samples = static_cast<uint32_t>((end - first) * 576 - (first == 0 ? 1105 : 0));
        total += b.samples;
        blocks.push_back(std::move(b));
    }
    SndHeader h;
    h.codecIndex = 5;  // EL31
    h.channels = 2;
    h.sampleRate = kMusicRate;
    h.sampleCount = total;
    return writeSndAsset(h, blocks);
}

}  // namespace Quorvane::Content::Snd
