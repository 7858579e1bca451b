// The typed value of every plug-in constructor parameter, attribute and event parameter.
//
// 16 bytes on this machine. The first 8 bytes are the engine's portable form: a double fills them; every other
// type keeps its value in the first 32-bit word (a bool in its first byte) and the type tag 0x7FF7FFF0 | type in
// the second, a signalling-NaN pattern that arithmetic never produces (type 0 is tagged 6). Pointers and string
// pointers do not fit a 32-bit word here, so they live in the second 8 bytes; their first word stays 0. A string
// parameter holds only the pointer: the characters must outlive every command and event that carries it.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace Qel::Audio::Core {

enum ParameterType : uint8_t {
    kParameterTypeInt = 0,
    kParameterTypeFloat = 1,
    kParameterTypeDouble = 2,
    kParameterTypeString = 3,
    kParameterTypePointer = 4,
    kParameterTypeUInt = 5,
    kParameterTypeInt32 = 6,
    kParameterTypeBool = 7,
};

enum ParameterDirection : uint8_t {
    kParameterDirectionInput = 0,
    kParameterDirectionOutput = 1,
};

inline constexpr uint32_t kParamTagBase = 0x7FF7FFF0u;

class Param {
public:
    constexpr Param() : mWords{0, 0}, mpPointer(nullptr) {}
    // The form of the constant descriptor tables: a double, converted at registration.
    constexpr explicit Param(double d) : mWords{Lo(d), Hi(d)}, mpPointer(nullptr) {}

    int32_t GetInt() const { return static_cast<int32_t>(mWords[0]); }
    void SetInt(int32_t v) { mWords[0] = static_cast<uint32_t>(v); }
    uint32_t GetUInt() const { return mWords[0]; }
    void SetUInt(uint32_t v) { mWords[0] = v; }
    float GetFloat() const { return std::bit_cast<float>(mWords[0]); }
    void SetFloat(float v) { mWords[0] = std::bit_cast<uint32_t>(v); }
    bool GetBool() const { return (mWords[0] & 0xFFu) != 0; }
    // The first byte only.
    void SetBool(bool v) { mWords[0] = (mWords[0] & ~0xFFu) | (v ? 1u : 0u); }
    double GetDouble() const { return std::bit_cast<double>((static_cast<uint64_t>(mWords[1]) << 32) | mWords[0]); }
    void SetDouble(double v) {
        mWords[0] = Lo(v);
        mWords[1] = Hi(v);
    }
    const char* GetPString() const { return static_cast<const char*>(mpPointer); }
    void SetPString(const char* p) { mpPointer = const_cast<char*>(p); }
    void* GetPointer() const { return mpPointer; }
    void SetPointer(void* p) { mpPointer = p; }

    // The tag word (or the upper half of a double).
    uint32_t GetTypeInfo() const { return mWords[1]; }
    // Doubles carry no tag; type 0 is tagged as 6. The setters above leave the tag alone: callers set the value,
    // then the type.
    void SetTypeInfo(ParameterType type) {
        if (type == kParameterTypeDouble) return;
        mWords[1] = kParamTagBase | (type == kParameterTypeInt ? uint32_t(kParameterTypeInt32) : uint32_t(type));
    }

    static constexpr uint32_t TagOf(ParameterType type) {
        return kParamTagBase | (type == kParameterTypeInt ? uint32_t(kParameterTypeInt32) : uint32_t(type));
    }

private:
    static constexpr uint32_t Lo(double d) { return static_cast<uint32_t>(std::bit_cast<uint64_t>(d)); }
    static constexpr uint32_t Hi(double d) { return static_cast<uint32_t>(std::bit_cast<uint64_t>(d) >> 32); }

    uint32_t mWords[2];
    void* mpPointer;
};

static_assert(sizeof(Param) == 16);

}  // namespace Qel::Audio::Core
