/*
 * Stores named byte records as application preferences and reads them back. Saving stages a record
 * and then synchronises; the loading calls and the existence test go through one fetch, which
 * hands out a pointer into an object that its caller must release afterwards. The form of a record
 * depends on g_PrefVersion: bare bytes below 2, an 8-byte header and the payload from 2 on, where
 * both load overloads check length and checksum before they copy. Staging in the second form
 * builds the record in one static buffer, so such calls must not overlap.
 */
#include "game/saves/QuorvanePreferences.h"

#include <cstdio>
#include <cstring>

#include "engine/core/PxUtil.h"
#include "runtime/codec/ByteCodec.h"
#include "runtime/trace/Log.h"
#include "uikit/foundation/CFPreferences.h"
#include "uikit/foundation/dValue.h"

// Saving and loading must agree on this value: a record staged under 2 and loaded under 1 would
// have its 8 header bytes counted as payload, and bare bytes loaded under 2 are put through the
// header checks.
uint16_t QuorvanePreferences::g_PrefVersion = 2;
unsigned char QuorvanePreferences::m_buffer[QuorvanePreferences::kBufferSize];

namespace {

CFStringRef makeKey(const char* key) {
    return CFStringCreateWithCString(nullptr, key, 0);
}

}  // namespace

bool QuorvanePreferences::save(const char* key, const void* data, long length) {
    return stage(key, data, length) && synchronize();
}

bool QuorvanePreferences::synchronize() {
    return CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication);
}

// An empty payload is accepted with or without a pointer; only a non-empty one needs data.
bool QuorvanePreferences::stage(const char* key, const void* data, long length) {
    if (!key || length < 0 || (length > 0 && !data)) return false;
    CFDataRef value;
    if (g_PrefVersion < 2) {
        value = CFDataCreateWithBytesNoCopy(nullptr, static_cast<const unsigned char*>(data), length, nullptr);
    } else {
        // The payload has to fit behind the header in m_buffer: 3908 - 8 = 3900 bytes at most. The
        // bare form above does not pass through the buffer and has no such limit.
        if (length > kMaxPayload) {
            Qel::Log::Error("preferences: record %s of %ld bytes is too long", key, length);
            return false;
        }
        // The length goes in before the checksum is taken, because the checksum covers it. For 10
        // payload bytes the CRC runs over 4 + 10 = 14 bytes from offset 4, and the whole record is
        // 18 bytes long.
        Qel::IO::StoreU32(m_buffer + 4, uint32_t(length));
        if (length) std::memcpy(m_buffer + kHeaderSize, data, size_t(length));
        Qel::IO::StoreU32(m_buffer, pellix::PxUtil::crc32(1, m_buffer + 4, static_cast<unsigned long>(length) + 4));
        value = CFDataCreateWithBytesNoCopy(nullptr, m_buffer, length + kHeaderSize, nullptr);
    }
    CFStringRef name = makeKey(key);
    CFPreferencesSetAppValueData(name, value, kCFPreferencesCurrentApplication);
    CFRelease(value);
    CFRelease(name);
    return true;
}

bool QuorvanePreferences::erase(const char* key) {
    if (!key) return false;
    CFStringRef name = makeKey(key);
    CFPreferencesSetAppValueData(name, nullptr, kCFPreferencesCurrentApplication);
    CFRelease(name);
    return CFPreferencesAppSynchronize(kCFPreferencesCurrentApplication);
}

// Asks only for a data value under the key and does not look at its header, so a damaged record
// exists here and is still refused by load.
bool QuorvanePreferences::exists(const char* key) {
    const unsigned char* bytes;
    long size;
    void* object;
    if (!fetch(key, &bytes, &size, &object)) return false;
    CFRelease(static_cast<CFTypeRef>(object));
    return true;
}

// Looks through the store's items directly, because fetch accepts data values only and would miss
// a value of another kind.
bool QuorvanePreferences::stored(const char* key) {
    if (!key) return false;
    const auto& items = preferences()->items();
    const auto it = items.find(key);
    return it != items.end() && it->second && it->second->data && it->second->size > 0 &&
           it->second->type != CPreferencesHolder::kTypeNone;
}

// On true the caller owns *object and must release it, but only after its last use of *bytes,
// which points into it. On false the three outputs are left as they were and there is nothing to
// release.
bool QuorvanePreferences::fetch(const char* key, const unsigned char** bytes, long* size, void** object) {
    if (!key) return false;
    CFStringRef name = makeKey(key);
    CFTypeRef value = CFPreferencesCopyAppValue(name, kCFPreferencesCurrentApplication);
    CFRelease(name);
    auto* data = Kestrin::dobj_cast<Kestrin::dData>(value);
    if (!data) {
        CFRelease(value);
        return false;
    }
    *bytes = static_cast<const unsigned char*>(data->bytes());
    *size = long(data->length());
    *object = data;
    return true;
}

// A record saved with no payload: its header alone, length 0.
static bool isEmptyRecord(const unsigned char* bytes, long size) {
    // The size is tested first, so the length field is read only when the whole header is there.
    return size == QuorvanePreferences::kHeaderSize && Qel::IO::LoadU32(bytes + 4) == 0;
}

// The stored length is compared with the real size before the CRC relies on it, so the checksum
// cannot run past the end: a value of 18 bytes must state a length of 10. A negative length cannot
// match, since size - 8 is at least 1 by then. A bare header is turned down at once.
bool QuorvanePreferences::checkRecord(const unsigned char* bytes, long size) {
    if (size <= kHeaderSize) return false;
    const int32_t length = int32_t(Qel::IO::LoadU32(bytes + 4));
    if (long(length) != size - kHeaderSize) return false;
    return Qel::IO::LoadU32(bytes) == pellix::PxUtil::crc32(1, bytes + 4, static_cast<unsigned long>(length) + 4);
}

// The payload must be exactly length bytes: one of 12 bytes asked for as 8 is refused, and data
// stays untouched.
bool QuorvanePreferences::load(const char* key, void* data, long length) {
    const unsigned char* bytes;
    long size;
    void* object;
    if (!fetch(key, &bytes, &size, &object)) return false;
    bool ok;
    if (g_PrefVersion < 2) {
        ok = size == length;
        if (ok && length) std::memcpy(data, bytes, size_t(length));
    } else {
        ok = checkRecord(bytes, size) && size - kHeaderSize == length;
        if (ok)
            std::memcpy(data, bytes + kHeaderSize, size_t(length));
        else if (!isEmptyRecord(bytes, size))  // an empty record is never loaded, but it is not damaged either
            Qel::Log::Error("preferences: record %s in %s refused", key, preferences()->path().c_str());
    }
    CFRelease(static_cast<CFTypeRef>(object));
    return ok;
}

bool QuorvanePreferences::load(const char* key, char** data, long* length) {
    if (!data) return false;
    *data = nullptr;
    // Both outputs are cleared before anything can fail, so a refused record leaves a null array
    // and a length of 0.
    if (length) *length = 0;
    const unsigned char* bytes;
    long size;
    void* object;
    if (!fetch(key, &bytes, &size, &object)) return false;
    const unsigned char* payload = bytes;
    long payloadSize = size;
    bool ok = true;
    if (g_PrefVersion >= 2) {
        ok = checkRecord(bytes, size);
        if (ok) {
            // Only a record that passed its checks holds a header to step over (an empty one may have no bytes).
            payload = bytes + kHeaderSize;
            payloadSize = size - kHeaderSize;
        } else if (!isEmptyRecord(bytes, size)) {
            Qel::Log::Error("preferences: record %s in %s refused", key, preferences()->path().c_str());
        }
    }
    // An empty value in the bare form succeeds: the caller gets a one-byte array to delete[] and a
    // length of 0. With a header there is at least one payload byte here, because checkRecord
    // refuses an empty record.
    if (ok) {
        *data = new char[payloadSize > 0 ? size_t(payloadSize) : 1];
        if (payloadSize) std::memcpy(*data, payload, size_t(payloadSize));
        if (length) *length = payloadSize;
    }
    CFRelease(static_cast<CFTypeRef>(object));
    return ok;
}

void QuorvanePreferences::init() {
    uint16_t version = 0;
    if (load("preferences.version", &version, sizeof version))
        g_PrefVersion = version;
    else
        g_PrefVersion = 2;
    std::memset(m_buffer, 0, sizeof m_buffer);
}

bool QuorvanePreferences::_load(const char* key, void* data, long capacity, long* length, PreferenceVersion1Type type) {
    if (type < kPrefV1Data || type > kPrefV1Int || !data) return false;
    const unsigned char* bytes;
    long size;
    void* object;
    if (!fetch(key, &bytes, &size, &object)) return false;
    // Bytes needed by kind, indexed by type, which is why the range of type is tested first. The
    // entry for plain data is not used: that kind takes the whole value, so capacity must hold all
    // of it.
    static const long kSizes[] = {0, 1, 4, 4};
    const long need = type == kPrefV1Data ? size : kSizes[type];
    bool ok = capacity >= need && size >= need;
    if (ok && type == kPrefV1Data) {
        if (need) std::memcpy(data, bytes, size_t(need));
    } else if (ok) {
        // The store keeps bytes: the first four are the storage of a boxed value, which reads them back as the
        // kind asked for.
        unsigned char raw[4] = {};
        std::memcpy(raw, bytes, size_t(size < 4 ? size : 4));
        Kestrin::dValue* number = Kestrin::dValue::_alloc_impl()->initWithInt(int(Qel::IO::LoadU32(raw)));
        ok = number != nullptr;
        if (number && type == kPrefV1Bool) {
            const unsigned char flag = number->boolValue() ? 1 : 0;
            std::memcpy(data, &flag, 1);
        } else if (number && type == kPrefV1Float) {
            const float value = number->floatValue();
            std::memcpy(data, &value, 4);
        } else if (number) {
            const int value = number->intValue();
            std::memcpy(data, &value, 4);
        }
        if (number) number->release();
    }
    if (ok && length) *length = need;
    CFRelease(static_cast<CFTypeRef>(object));
    return ok;
}
