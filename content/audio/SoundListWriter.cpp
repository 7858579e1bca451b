// The game's sound-effect list: the effects in the order the game numbers them, each with its number and the
// file that describes it.

#include "content/audio/SoundListWriter.h"

#include "io/codec/ByteCodec.h"

namespace Quorvane::Content::Audio {

const std::vector<SoundEffect>& defaultSoundEffects() {
    // Numbers 6 and 8 are kept free in the game's numbering; their entries hold the place.
    static const std::vector<SoundEffect> effects = {
        {0, "audio/data/fx_card_turn"},     {1, "audio/data/fx_coins_in"},    {2, "audio/data/fx_coins_out"},
        {3, "audio/data/fx_message_chime"}, {4, "audio/data/fx_dice_knock"},  {5, "audio/data/fx_dice_table"},
        {6, "audio/data/fx_spare_a"},       {7, "audio/data/fx_cell_door"},   {8, "audio/data/fx_spare_b"},
        {9, "audio/data/fx_start_bonus"},   {10, "audio/data/fx_marker_pop"}, {11, "audio/data/fx_hammer"},
        {12, "audio/data/fx_tap"},
    };
    return effects;
}

std::vector<uint8_t> writeSoundList(const std::vector<SoundEffect>& effects) {
    std::vector<uint8_t> bytes;
    Qel::IO::ByteWriter out(bytes);
    out.u16(static_cast<uint16_t>(effects.size()));
    for (const SoundEffect& e : effects) {
        out.i32(e.id);
        out.string(e.file);
    }
    return bytes;
}

}  // namespace Quorvane::Content::Audio
