// audio-fx's player runs: a voice whose source is one of the player plug-ins (files through the generic streamed
// player, packets of a WAV file through the packet player, or a sine), optionally captured by the sample capture
// into a WAV file and recorded by the AIFF writer, its output written as raw 32-bit floats.
#pragma once

#include <string>
#include <vector>

namespace QvFx {

struct PlayerArgs {
    float rate = 22050.0f;
    unsigned channels = 2;
    std::vector<std::string> plays;
    bool mp3 = false;
    std::string packets;
    double sineHz = -1.0;
    double seconds = -1.0;
    long frames = -1;
    float captureRate = 0.0f;
    int captureChannels = 0;
    std::string captureWav;
    std::string aiff;
    std::string raw;
};

// 0 when everything asked for was played and written, else 1 with a line on standard error.
int RunPlayers(const PlayerArgs& args);

// PCM 8, 16, 24 or 32 bits, or 32-bit float; the samples of each channel, one after the other.
bool ReadWav(const char* path, unsigned* channels, float* rate, std::vector<std::vector<float>>* out);

}  // namespace QvFx
