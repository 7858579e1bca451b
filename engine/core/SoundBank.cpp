/*
 * Brings sound files from the bundle's Sounds/ directory into a table of slots and gives their
 * memory back once nobody reads it. LoadSoundBank must run first: it fills the effect slots and
 * stores the allocator that later music loads and all frees use. Bytes enter a slot through
 * LoadSound and leave it through FreeSlot, which frees them at once or parks them in sRetired.
 * That choice rests on NotePlay having named a voice for the slot, and ReleaseRetired later
 * empties the parked list. The state is static and has no lock, so the calls belong on one thread.
 */
#include "engine/core/SoundBank.h"

#include <cstdio>
#include <string>

#include "engine/core/PxAudioBackend.h"
#include "io/AssetStream.h"
#include "io/StorageDirectory.h"
#include "runtime/allocator/ICoreAllocator.h"
#include "runtime/trace/Log.h"

namespace Qel::QuorvaneZerirad {

namespace {

// The position in this list is the slot index, so the order must keep effects at 0 to 33 and music
// from 34 on. A list shorter than kSlotCount would still compile and leave null names at its end.
const char* const kFileNames[SoundBank::kSlotCount] = {
    "snd_sys_card_chest.snr",
    "snd_sys_cash_gain_big.snr",
    "snd_sys_cash_loose_big.snr",
    "snd_sys_chat_received.snr",
    "snd_sys_dice_1.snr",
    "snd_sys_dice_2.snr",
    "snd_sys_dice_3.snr",
    "snd_sys_dice_4.snr",
    "snd_sys_dice_5.snr",
    "snd_sys_dice_end_1.snr",
    "snd_sys_dice_end_2.snr",
    "snd_sys_jail.snr",
    "snd_sys_jail_leave.snr",
    "snd_sys_loosegame.snr",
    "snd_sys_passgo.snr",
    "snd_sys_prop_buy.snr",
    "snd_sys_prop_improve.snr",
    "snd_sys_select.snr",
    "snd_sys_swipe.snr",
    "snd_sys_confirm.snr",
    "snd_sys_wingame.snr",
    "snd_token_anchor_move.snr",
    "snd_token_cat_move.snr",
    "snd_token_crown_move.snr",
    "snd_token_kettle_move.snr",
    "snd_token_lantern_move.snr",
    "snd_token_tram_move.snr",
    "snd_token_tram_start.snr",
    "snd_token_tram_stop.snr",
    "snd_token_bell_move.snr",
    "snd_token_bicycle_move.snr",
    "snd_token_scooter_move.snr",
    "snd_token_scooter_start.snr",
    "snd_token_scooter_stop.snr",
    "M1.snr",
    "M2.snr",
    "M3.snr",
};

}  // namespace

Allocator::ICoreAllocator* SoundBank::mAllocator = nullptr;
Audio::SoundData SoundBank::gSoundBank[kSlotCount];
Audio::Core::Voice* SoundBank::gVoiceBank[kSlotCount];
float SoundBank::gVoiceHandles[kSlotCount];
// The voice last noted for the slot's present bytes; null means none was noted, so the bytes can
// be freed directly.
Audio::Core::Voice* SoundBank::sPlayedBy[kSlotCount];
std::vector<SoundBank::Retired> SoundBank::sRetired;

const char* SoundBank::GetFileName(int index) {
    return index >= 0 && index < kSlotCount ? kFileNames[index] : nullptr;
}

// Music slots stay empty here; only their bookkeeping is reset. An effect that fails to load
// leaves its own slot empty and the loop goes on.
void SoundBank::LoadSoundBank(Allocator::ICoreAllocator* allocator) {
    mAllocator = allocator;
    for (int i = 0; i < kEffectCount; ++i) LoadSoundHelper(kFileNames[i], &gSoundBank[i], allocator);
    for (int i = 0; i < kSlotCount; ++i) {
        gVoiceBank[i] = nullptr;
        gVoiceHandles[i] = 0.0f;
        sPlayedBy[i] = nullptr;
    }
}

// Empties one slot; an empty one is left as it is. The index is not checked, so callers must pass
// 0 to 36.
void SoundBank::FreeSlot(int index) {
    Audio::SoundData& slot = gSoundBank[index];
    if (!slot.mpData) return;
    if (sPlayedBy[index]) {
        // The entry copies the pointer and size, so the slot can take a new track while the old
        // bytes wait.
        sRetired.push_back(Retired{slot, sPlayedBy[index], 0});
    } else if (mAllocator) {
        mAllocator->Free(const_cast<void*>(slot.mpData), slot.mSize);
    }
    // Without this reset the next bytes in the slot would count as played by the old voice.
    sPlayedBy[index] = nullptr;
    slot = Audio::SoundData{};
}

// Slots are emptied first, since that is what moves played sounds into sRetired; the single
// release pass then frees those already let go. mAllocator stays set, so a later ReleaseRetired
// can still free the rest.
void SoundBank::ShutdownSoundBank() {
    for (int i = 0; i < kSlotCount; ++i) FreeSlot(i);
    ReleaseRetired();
    for (int i = 0; i < kSlotCount; ++i) {
        gVoiceBank[i] = nullptr;
        gVoiceHandles[i] = 0.0f;
    }
    if (!sRetired.empty())
        Qel::Log::Error("audio: %zu sound tracks are still read by the audio engine at shutdown; they are kept",
                        sRetired.size());
}

// A music request reads the file again even when that track is already loaded: for 35, slots 34 to
// 36 are emptied and M2.snr is read. If the load fails the result is still a valid pointer, but to
// an entry whose mpData is null.
Audio::SoundData* SoundBank::GetSoundFromBank(int index) {
    if (index < 0 || index >= kSlotCount) return nullptr;
    if (index >= kFirstMusicSlot) {
        UnloadBGMs();
        LoadSoundHelper(kFileNames[index], &gSoundBank[index], mAllocator);
    }
    return &gSoundBank[index];
}

void SoundBank::UnloadBGMs() {
    for (int i = kFirstMusicSlot; i < kSlotCount; ++i) FreeSlot(i);
}

// Must be called while the slot still holds the bytes being played, because FreeSlot looks at the
// noted voice only when the slot is emptied.
void SoundBank::NotePlay(int index, Audio::Core::Voice* voice) {
    if (index >= 0 && index < kSlotCount && voice) sPlayedBy[index] = voice;
}

void SoundBank::ReleaseRetired() {
    pellix::PxAudioBackend& backend = pellix::PxAudioBackend::get();
    for (size_t i = 0; i < sRetired.size();) {
        Retired& r = sRetired[i];
        if (!backend.hasLetGo(r.voice, r.mark)) {
            ++i;
            continue;
        }
        // The free comes before the erase because r refers into the vector. After the erase the
        // next entry slides into place i, so i is not advanced.
        if (mAllocator) mAllocator->Free(const_cast<void*>(r.data.mpData), r.data.mSize);
        sRetired.erase(sRetired.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void SoundBank::LoadSoundHelper(const char* name, Audio::SoundData* sound, Allocator::ICoreAllocator* allocator) {
    IO::Path::PathString8 path = Vimble::GetAppBundledResourceDirectory();
    path += "Sounds/";
    path += name;
    LoadSound(path.c_str(), sound, allocator);
}

// Leaves either a whole, playable sound or an empty SoundData: the result is written only after
// the last check. The bytes then belong to whoever holds the SoundData and must go back to the
// same allocator with the same size.
void SoundBank::LoadSound(const char* path, Audio::SoundData* sound, Allocator::ICoreAllocator* allocator) {
    *sound = Audio::SoundData{};
    if (!allocator) return;
    IO::AssetStream stream(path, IO::AssetStream::kModeFile);
    if (!stream.Open()) {
        Qel::Log::Error("audio: the sound %s cannot be opened", path);
        return;
    }
    const auto size = stream.GetSize();
    if (size == 0 || size == IO::kSizeError) {
        stream.Close();
        Qel::Log::Error("audio: the sound %s is empty or too large", path);
        return;
    }
    void* bytes = allocator->Alloc(static_cast<size_t>(size), "", 0);
    if (!bytes) {
        stream.Close();
        Qel::Log::Error("audio: no memory for the sound %s", path);
        return;
    }
    const auto got = stream.Read(bytes, size);
    stream.Close();
    // A short read is dropped, as the tail of the block would hold bytes that were never read from
    // the file.
    if (got != size) {
        allocator->Free(bytes, static_cast<size_t>(size));
        Qel::Log::Error("audio: the sound %s could not be read whole", path);
        return;
    }
    // A sound the decoders would refuse is refused here, once and by its name, rather than at every play.
    const Audio::SoundData loaded{bytes, static_cast<uint32_t>(size)};
    std::string why;
    if (!Audio::QelAudioCoreWrapper::CanPlay(&loaded, &why)) {
        allocator->Free(bytes, static_cast<size_t>(size));
        Qel::Log::Error("audio: the sound %s cannot be played: %s", path, why.c_str());
        return;
    }
    *sound = loaded;
}

}  // namespace Qel::QuorvaneZerirad
