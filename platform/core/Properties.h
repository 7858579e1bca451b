// The platform property set: text values under case-insensitive names, read as text, integer or boolean.
#pragma once

#include <map>
#include <string>

#include "platform/core/PlatformAllocator.h"

namespace Qel {
namespace Vimble {

// A const at namespace scope has internal linkage by default. These extern declarations give the
// definitions in Properties.cpp external linkage, so that file must include this header and a new
// name needs a line in both places.
extern const char* const kPropertyAccelerometerCount;
extern const char* const kPropertyApplicationVersion;
extern const char* const kPropertyBatteryStateReadable;
extern const char* const kPropertyCameraCount;
extern const char* const kPropertyChipset;
extern const char* const kPropertyCompassCount;
extern const char* const kPropertyDeviceFirmware;
extern const char* const kPropertyDeviceManufacturer;
extern const char* const kPropertyDeviceModel;
extern const char* const kPropertyDeviceName;
extern const char* const kPropertyDevicePhoneNumber;
extern const char* const kPropertyDeviceUniqueId;
extern const char* const kPropertyDisplayCount;
extern const char* const kPropertyGyroscopeCount;
extern const char* const kPropertyHardwareFloatingPointSupport;
extern const char* const kPropertyLocationAvailable;
extern const char* const kPropertyMicrophoneCount;
extern const char* const kPropertyOsApiLevel;
extern const char* const kPropertyOsRawName;
extern const char* const kPropertyOsStdName;
extern const char* const kPropertyOsVersion;
extern const char* const kPropertyPhysicalKeyboardCount;
extern const char* const kPropertyPlatformLaunchOptions;
extern const char* const kPropertyProcessorArchitecture;
extern const char* const kPropertyPushNotificationCount;
extern const char* const kPropertyPushNotificationData;
extern const char* const kPropertySystemLanguage;
extern const char* const kPropertySystemLocale;
extern const char* const kPropertySystemTotalRam;
extern const char* const kPropertyTouchPadCount;
extern const char* const kPropertyTouchScreenCount;
extern const char* const kPropertyTrackBallCount;
extern const char* const kPropertyVibratorCount;
extern const char* const kPropertyVirtualKeyboardCount;

// Holds the allocator as a plain pointer and does not delete it, so the allocator must outlive the
// entries made with it.
class Properties {
public:
    using PropertyMap = std::map<std::string, std::string, std::less<std::string>,
                                 Qel::Allocator::StlAllocator<std::pair<const std::string, std::string>>>;

    Properties() = default;
    // A virtual call made in a constructor runs this class's own SetAllocator, even when a derived
    // class overrides it.
    explicit Properties(ICoreAllocator* allocator) { SetAllocator(allocator); }
    Properties(const Properties&) = default;
    Properties& operator=(const Properties&) = default;
    virtual ~Properties() {}

    // May be called on a filled set, since the entries are carried over.
    // System::ShutdownProperties passes null after clearing the set.
    virtual void SetAllocator(ICoreAllocator* allocator);
    ICoreAllocator* GetAllocator() const { return mAllocator; }

    // The last value set under a name wins.
    void AddProperty(const char* name, const char* value);
    // A bool argument is promoted to int and picks this overload, so true is stored as "1".
    void AddProperty(const char* name, int value);
    // Null means that the name is null or missing; a property stored with empty text gives a
    // non-null pointer.
    const char* GetProperty(const char* name) const;
    const char* GetPropertyAsString(const char* name) const;
    // A result of 0 may mean a missing name, non-numeric text or a real zero; HasProperty tells
    // the first case apart.
    int GetPropertyAsInt(const char* name) const;
    bool GetPropertyAsBool(const char* name) const;
    bool HasProperty(const char* name) const;
    void RemoveProperty(const char* name);
    // Keys appear lower-cased and in sorted order, so look a name up through the getters or
    // lower-case it first.
    const PropertyMap& GetPropertyMap() const { return mProperties; }
    void Clear() { mProperties.clear(); }

    static std::string LowerCase(const char* text);
    // Strips blanks and tabs at both ends and leaves other white space, such as line ends, in
    // place.
    static std::string Trim(const std::string& text);

private:
    // The allocator provides the map nodes; the std::string contents use the standard allocator.
    PropertyMap mProperties;
    ICoreAllocator* mAllocator = nullptr;
};

}  // namespace Vimble
}  // namespace Qel
