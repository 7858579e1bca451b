// The file formats a streamed player can recognise, one registry per System (found in its object table under
// "GFR0"), and the AIFF entry the facade registers at start-up.
//
// The registry keeps its own copies of the descriptors, in registration order; the first registration of a format
// id stands. It is built at start-up under the System lock and only read afterwards.
#pragma once

#include <cstdint>

namespace Qel::Audio::Core {

class System;

// What a parse-data function learns from a file's header.
struct GenericFileInfo {
    float mSampleRate = 0.0f;
    uint32_t mDecoderId = 0;
    uint32_t mChannels = 0;
    int32_t mSamples = -1;
};

struct GenericFormatDesc {
    enum ParseChunkResult : int { kMoreData = 0, kChunk = 1, kLastChunk = 2 };
    // 0: this format; -1: too few bytes to decide; -2: not this format.
    using IdentifyFunction = int (*)(const void* data, uint32_t bytes);
    using ParseChunkFunction = ParseChunkResult (*)(void* context, const void* data, uint32_t bytes,
                                                    uint32_t preferredChunk, uint32_t* pChunkLength);
    using ParseDataFunction = void (*)(void* context, const void* data, uint32_t bytes, const void** ppData,
                                       uint32_t* pBytes, uint32_t* pSamples, uint32_t* pbFirstChunk,
                                       GenericFileInfo* info);

    GenericFormatDesc* mpNext;
    IdentifyFunction mpIdentify;
    ParseChunkFunction mpParseChunk;
    ParseDataFunction mpParseData;
    uint32_t mFormatId;
    uint32_t mIdentifySize;
    uint32_t mParserContextSize;
};

class GenericFormatRegistry {
public:
    static constexpr uint32_t kObjectId = 0x47465230;  // "GFR0"

    // The System's registry, created on first use; null when it cannot be made or the object table is full.
    static GenericFormatRegistry* GetInstance(System* system);
    // 0, or -1 when the copy cannot be allocated. A format id already registered keeps its first description
    // (the largest sizes still grow).
    int RegisterFormat(const GenericFormatDesc* desc);
    // The first description, in registration order, that claims these bytes; null when none does.
    const GenericFormatDesc* IdentifyFormat(const void* data, uint32_t bytes) const;
    uint32_t GetMaxIdentifySize() const { return mMaxIdentifySize; }
    uint32_t GetMaxParserContextSize() const { return mMaxParserContextSize; }
    System* GetSystem() const { return mpSystem; }
    int GetCount() const;
    // The object table's release function: frees every copy, then the registry.
    static void ReleaseFn(System* system, void* object, uint32_t id);

private:
    System* mpSystem = nullptr;
    GenericFormatDesc* mpHead = nullptr;
    uint32_t mMaxIdentifySize = 0;
    uint32_t mMaxParserContextSize = 0;
};

// AIFF: "FORM" .... "AIFF" identifies a file. Cutting the file into chunks and reading its header belong to the
// streamed players, which this program does not have: the chunk parser gives the whole range back as one last
// chunk and the data parser yields no samples, so a streamed AIFF play fails as unrecognised.
struct AiffFormat {
    static const GenericFormatDesc* GetFormatDesc();
    static int IdentifyFn(const void* data, uint32_t bytes);
    static GenericFormatDesc::ParseChunkResult ParseChunkFn(void* context, const void* data, uint32_t bytes,
                                                            uint32_t preferredChunk, uint32_t* pChunkLength);
    static void ParseDataFn(void* context, const void* data, uint32_t bytes, const void** ppData, uint32_t* pBytes,
                            uint32_t* pSamples, uint32_t* pbFirstChunk, GenericFileInfo* info);
};

}  // namespace Qel::Audio::Core
