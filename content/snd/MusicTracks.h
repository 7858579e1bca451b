// The game's three background music tracks, made from code: 22050 Hz stereo pieces of chords, bass and drums
// (swing, smooth, lounge), encoded by libmp3lame without the bit reservoir or an info frame and cut into "EL31"
// blocks, one per granule, in layer-0 sound asset blocks. The same bytes on every run.
#pragma once

#include <cstdint>
#include <vector>

namespace Quorvane::Content::Snd {

constexpr unsigned kMusicTracks = 3;
constexpr unsigned kMusicRate = 22050;
constexpr unsigned kMusicGranulesPerBlock = 32;

// Interleaved stereo floats of track 0, 1 or 2.
std::vector<float> synthesizeMusicTrack(unsigned track);
// The MPEG-2 layer III stream of the samples (no reservoir, no info frame); empty when the encoder fails.
std::vector<uint8_t> encodeMusicMp3(const std::vector<float>& interleaved);
// The sound asset of a track ("M1.snr" to "M3.snr"); empty on failure.
std::vector<uint8_t> writeMusicTrack(unsigned track);

}  // namespace Quorvane::Content::Snd
