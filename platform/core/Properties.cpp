/*
 * Stores platform settings as text in a map whose keys are lower-cased both on storing and on
 * lookup, so a name may be spelled in any case. Integers are written as decimal text and converted
 * back on reading. The typed getters go through GetProperty and turn its null for a missing name
 * into their own default: an empty string, 0 or false.
 */
#include "platform/core/Properties.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "runtime/stdc/Scanf.h"

namespace Qel {
namespace Vimble {

// The mixed case is for the reader: AddProperty stores sys.cameraCount as sys.cameracount, and
// GetPropertyMap shows that form.
const char* const kPropertyAccelerometerCount = "sys.accelerometerCount";
const char* const kPropertyApplicationVersion = "sys.applicationVersion";
const char* const kPropertyBatteryStateReadable = "sys.batteryStateAvailable";
const char* const kPropertyCameraCount = "sys.cameraCount";
const char* const kPropertyChipset = "sys.chipset";
const char* const kPropertyCompassCount = "sys.compassCount";
const char* const kPropertyDeviceFirmware = "sys.dev.firmware";
const char* const kPropertyDeviceManufacturer = "sys.dev.manufacturer";
const char* const kPropertyDeviceModel = "sys.dev.model";
const char* const kPropertyDeviceName = "sys.dev.name";
const char* const kPropertyDevicePhoneNumber = "sys.dev.phoneNumber";
const char* const kPropertyDeviceUniqueId = "sys.dev.uniqueId";
const char* const kPropertyDisplayCount = "sys.displayCount";
const char* const kPropertyGyroscopeCount = "sys.gyroscopeCount";
const char* const kPropertyHardwareFloatingPointSupport = "sys.hardwarefloatingPointSupport";
const char* const kPropertyLocationAvailable = "sys.locationAvailable";
const char* const kPropertyMicrophoneCount = "sys.microphoneCount";
const char* const kPropertyOsApiLevel = "sys.os.apiLevel";
const char* const kPropertyOsRawName = "sys.os.rawname";
const char* const kPropertyOsStdName = "sys.os.stdname";
const char* const kPropertyOsVersion = "sys.os.version";
const char* const kPropertyPhysicalKeyboardCount = "sys.physicalKeyboardCount";
const char* const kPropertyPlatformLaunchOptions = "sys.os.launchOptions";
const char* const kPropertyProcessorArchitecture = "sys.processor";
const char* const kPropertyPushNotificationCount = "sys.os.pushNotificationCount";
const char* const kPropertyPushNotificationData = "sys.os.pushNotificationData";
const char* const kPropertySystemLanguage = "sys.language";
const char* const kPropertySystemLocale = "sys.locale";
const char* const kPropertySystemTotalRam = "sys.totalRAM";
const char* const kPropertyTouchPadCount = "sys.touchPadCount";
const char* const kPropertyTouchScreenCount = "sys.touchScreenCount";
const char* const kPropertyTrackBallCount = "sys.trackBallCount";
const char* const kPropertyVibratorCount = "sys.vibratorCount";
const char* const kPropertyVirtualKeyboardCount = "sys.virtualKeyboardCount";

std::string Properties::LowerCase(const char* text) {
    std::string result(text ? text : "");
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    for (char& c : result) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string Properties::Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return std::string();
    // A non-blank character exists at this point, so end is valid. For two blanks, "1.2" and a
    // blank, begin is 2, end is 4 and three characters are kept.
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

void Properties::SetAllocator(ICoreAllocator* allocator) {
    mAllocator = allocator;
    // The entries are copied into a map built on the new allocator. The old strings die with the
    // local map, so pointers obtained earlier from GetProperty must not be used afterwards.
    PropertyMap moved(Qel::Allocator::StlAllocator<std::pair<const std::string, std::string>>(
        allocator, "QelmCore::Properties::mProperties"));
    for (const auto& entry : mProperties) moved.emplace(entry.first, entry.second);
    mProperties.swap(moved);
}

void Properties::AddProperty(const char* name, const char* value) {
    if (!name) return;
    // An existing value is replaced, which lets later initialisation steps override earlier ones.
    // A null value is stored as empty text, so the name still counts as present.
    mProperties.insert_or_assign(LowerCase(name), std::string(value ? value : ""));
}

void Properties::AddProperty(const char* name, int value) {
    char text[16];
    // The longest 32-bit value, -2147483648, needs 11 characters and a terminator, which fits in
    // 16 bytes.
    snprintf(text, sizeof(text), "%d", value);
    AddProperty(name, text);
}

const char* Properties::GetProperty(const char* name) const {
    if (!name) return nullptr;
    auto found = mProperties.find(LowerCase(name));
    // The pointer refers to text inside the map; it lasts until the value is replaced or removed,
    // or the map is cleared or rebuilt.
    return found == mProperties.end() ? nullptr : found->second.c_str();
}

const char* Properties::GetPropertyAsString(const char* name) const {
    const char* value = GetProperty(name);
    return value ? value : "";
}

int Properties::GetPropertyAsInt(const char* name) const {
    const char* value = GetProperty(name);
    if (!value) return 0;
    // Text without a leading number leaves this 0 in place, so "true" reads as 0 here.
    int result = 0;
    Qel::StdC::Sscanf(value, "%d", &result);
    return result;
}

bool Properties::GetPropertyAsBool(const char* name) const {
    const char* value = GetProperty(name);
    if (!value) return false;
    std::string word = Trim(LowerCase(value));
    // The words are matched first, then any non-zero number counts as true: " Yes " and "2" give
    // true, "false" and "0" give false.
    if (word == "true" || word == "on" || word == "yes") return true;
    int number = 0;
    Qel::StdC::Sscanf(value, "%d", &number);
    return number != 0;
}

bool Properties::HasProperty(const char* name) const {
    return name && mProperties.count(LowerCase(name)) != 0;
}

void Properties::RemoveProperty(const char* name) {
    if (name) mProperties.erase(LowerCase(name));
}

}  // namespace Vimble
}  // namespace Qel
