// The file formats a streamed player can recognise, one registry per System (found in its object table under
// "GFR0"), and the format reader that keeps the parsing state of one file.
//
// The registry keeps its own copies of the descriptors, in registration order; the first registration of a format
// id stands. It is built at start-up under the System lock and only read afterwards: readers size their context
// buffers from its largest parser context when their owner is made, so formats are registered at start-up only.
//
// A FormatReader identifies a file from its first bytes through the registry, then hands every byte range to the
// format's functions: ChunkParser (the stream's parse function, with the reader as its user data) cuts chunks,
// ReadChunk turns each chunk into decoder data and, from the header, the file information.
//
// Threads: ChunkParser runs where the stream parses (a device thread) while the owner reads the same reader on its
// own thread; the identified descriptor is the one field both touch, and it is atomic.
#pragma once

#include <cstdint>

#include "audio/filesys/Stream.h"
#include "runtime/thread/Atomic.h"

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
    Qel::Thread::AtomicInt<int> mUnused{0};
};

class FormatReader {
public:
    static constexpr uint32_t kDefaultPreferredChunkSize = 2048;

    // The owner's two context buffers, each contextSize bytes (the registry's largest parser context).
    void Init(GenericFormatRegistry* registry, void* chunkParserContext, void* dataParserContext, uint32_t contextSize);
    // Starts a new file; byteLimit 0 parses to the format's end, else that many bytes.
    void Reset(uint32_t byteLimit);
    // The stream's parse function; user is the reader.
    static vx::core::filesys::Stream::ParseReturnValue ChunkParser(void* data, unsigned size, int requestId, void* user,
                                                                   vx::core::filesys::Stream::FilterFunction filter,
                                                                   void* filterUser, unsigned* chunkLength);
    void ReadChunk(const void* data, uint32_t bytes, const void** ppData, uint32_t* pBytes, uint32_t* pSamples,
                   uint32_t* pbFirstChunk, uint32_t* pFlag);

    GenericFormatDesc::ParseChunkFunction GetChunkParserFunc() const { return mpParseChunk; }
    void SetChunkParserFunc(GenericFormatDesc::ParseChunkFunction f) { mpParseChunk = f; }
    const GenericFormatDesc* GetFormatDesc() const {
        return static_cast<const GenericFormatDesc*>(mpFormat.GetValue());
    }
    void SetFormatDesc(const GenericFormatDesc* d) { mpFormat.SetValue(const_cast<GenericFormatDesc*>(d)); }
    uint32_t GetDecoderGuid() const { return mInfo.mDecoderId; }
    int32_t GetNumSamples() const { return mInfo.mSamples; }
    uint32_t GetNumChannels() const { return mInfo.mChannels; }
    float GetSampleRate() const { return mInfo.mSampleRate; }
    uint32_t GetPreferredChunkSize() const { return mPreferredChunkSize; }
    void SetPreferredChunkSize(uint32_t size) { mPreferredChunkSize = size; }
    const GenericFileInfo& GetFileInfo() const { return mInfo; }

private:
    GenericFormatDesc::ParseChunkFunction mpParseChunk = nullptr;
    GenericFormatDesc::ParseDataFunction mpParseData = nullptr;
    GenericFormatRegistry* mpRegistry = nullptr;
    void* mpChunkContext = nullptr;
    void* mpDataContext = nullptr;
    Qel::Thread::AtomicPointer mpFormat;
    GenericFileInfo mInfo;
    uint32_t mByteLimit = 0;
    uint32_t mBytesLeft = 0;
    uint32_t mContextSize = 0;
    uint32_t mPreferredChunkSize = kDefaultPreferredChunkSize;
};

}  // namespace Qel::Audio::Core
