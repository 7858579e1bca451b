// Platform message ids and the reference-counted payload record that travels with them.
//
// An id is category (bits 0-7) | 0x100 for the standard form | event << 16, events counting 0, 2, 4 ...
// A platform source posts the raw form; the module owning the matter handles it and sends the standard form.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/MessagingServer.h"
#include "runtime/thread/Atomic.h"

namespace Qel {
namespace Vimble {

// Packs the two parts without masking them, so category must fit in the low 8 bits or it would
// spill into the standard flag. Category 5 with event 6 gives 0x60005, and its standard form is
// 0x60105.
constexpr uint32_t MakeMessageId(uint32_t category, unsigned event) {
    return category | (static_cast<uint32_t>(event) << 16);
}

// Supplies the counting for objects that the messaging server holds through IMessageRC. Each
// Release must pair with an earlier AddRef, since the object destroys itself when the count
// returns to zero.
class MessageRC : public Qel::Messaging::IMessageRC {
public:
    // The allocator given here must be the one that supplied the object's memory, because the last
    // Release frees through it. Null means Release only runs the destructor.
    explicit MessageRC(ICoreAllocator* allocator = nullptr) : mAllocator(allocator) {}
    ~MessageRC() override {}

    int AddRef() override;
    int Release() override;
    // A snapshot only: where other threads hold references, the count may have changed by the time
    // the caller looks at it.
    int GetRefCount() const { return mRefCount.GetValue(); }

protected:
    // Starts at zero, not one, so a new object belongs to nobody until the first AddRef. A record
    // that is created, posted with reference counting on and dispatched goes 0, 1, 0 and is then
    // destroyed.
    Qel::Thread::AtomicInt<int> mRefCount{0};
    ICoreAllocator* mAllocator;
};

// A payload of six 32-bit words plus an optional byte buffer. The message id is not stored here;
// it travels beside the record in the send or post call. The static helpers work on ids alone and
// need no record.
class Message : public MessageRC {
public:
    using Id = uint32_t;
    using Category = uint32_t;

    // These values form the low byte of an id and also index the name table in CategoryToString,
    // so changing a number means changing the ids and that table with it.
    enum : Category {
        kCategoryUndefined = 0,
        kCategoryAcceleration = 1,
        kCategoryBattery = 2,
        kCategoryCharacter = 3,
        kCategoryConfiguration = 4,
        kCategoryDisplay = 5,
        kCategoryLifeCycle = 6,
        kCategoryLocation = 7,
        kCategoryKey = 8,
        kCategoryKeyboard = 9,
        kCategoryMemory = 10,
        kCategoryOrientation = 11,
        kCategoryPointer = 12,
        kCategoryPushNotification = 13,
        kCategoryPower = 14,
        kCategoryUpdate = 15,
    };

    // Bit 8 lies just above the category byte and below the event bits, so setting or clearing it
    // leaves both unchanged.
    static constexpr Id kStdFlag = 0x100;

    // Raw ids; the standard form is RawToStdMsg of each.
    static constexpr Id kMsgRawAcceleration = MakeMessageId(1, 0);
    // Events within a category go up in steps of two, so the battery ids are 0x2, 0x20002 and
    // 0x40002. MsgToString lists the same values as literals, and an id changed here must be
    // changed there too.
    static constexpr Id kMsgRawBatteryLevelLow = MakeMessageId(2, 0);
    static constexpr Id kMsgRawBatteryLevelChanged = MakeMessageId(2, 2);
    static constexpr Id kMsgRawBatteryStateChanged = MakeMessageId(2, 4);
    static constexpr Id kMsgRawChar = MakeMessageId(3, 0);
    static constexpr Id kMsgRawDisplaySizeChanged = MakeMessageId(5, 0);
    static constexpr Id kMsgRawDisplayOrientationChanged = MakeMessageId(5, 2);
    static constexpr Id kMsgRawDisplayContextLost = MakeMessageId(5, 4);
    static constexpr Id kMsgRawDisplayContextReset = MakeMessageId(5, 6);
    static constexpr Id kMsgRawDisplayConnected = MakeMessageId(5, 8);
    static constexpr Id kMsgRawDisplayDisconnected = MakeMessageId(5, 10);
    static constexpr Id kMsgRawDisplayRefreshList = MakeMessageId(5, 12);
    static constexpr Id kMsgRawExit = MakeMessageId(6, 0);
    static constexpr Id kMsgRawShow = MakeMessageId(6, 2);
    static constexpr Id kMsgRawHide = MakeMessageId(6, 4);
    static constexpr Id kMsgRawPause = MakeMessageId(6, 6);
    static constexpr Id kMsgRawResume = MakeMessageId(6, 8);
    static constexpr Id kMsgRawStart = MakeMessageId(6, 10);
    static constexpr Id kMsgRawLocationChanged = MakeMessageId(7, 0);
    static constexpr Id kMsgRawCachedLocationChanged = MakeMessageId(7, 2);
    static constexpr Id kMsgRawLocationPermissionChanged = MakeMessageId(7, 4);
    // Key and pointer events share one numbering: cancel 0, cancel all 2 and up 8 mean the same
    // event in categories 8 and 12. Event 4 is down for keys but move for pointers, and event 6 is
    // repeat for keys but down for pointers.
    static constexpr Id kMsgRawKeyCancel = MakeMessageId(8, 0);
    static constexpr Id kMsgRawKeyCancelAll = MakeMessageId(8, 2);
    static constexpr Id kMsgRawKeyDown = MakeMessageId(8, 4);
    static constexpr Id kMsgRawKeyRepeat = MakeMessageId(8, 6);
    static constexpr Id kMsgRawKeyUp = MakeMessageId(8, 8);
    static constexpr Id kMsgRawKeyboardVisibilityChanged = MakeMessageId(9, 0);
    static constexpr Id kMsgRawNavigationVisibilityChanged = MakeMessageId(9, 2);
    static constexpr Id kMsgRawMemoryLow = MakeMessageId(10, 0);
    static constexpr Id kMsgRawDeviceOrientationChanged = MakeMessageId(11, 0);
    static constexpr Id kMsgRawPointerCancel = MakeMessageId(12, 0);
    static constexpr Id kMsgRawPointerCancelAll = MakeMessageId(12, 2);
    static constexpr Id kMsgRawPointerMove = MakeMessageId(12, 4);
    static constexpr Id kMsgRawPointerDown = MakeMessageId(12, 6);
    static constexpr Id kMsgRawPointerUp = MakeMessageId(12, 8);
    static constexpr Id kMsgRawPushNotificationInternalPost = MakeMessageId(13, 0);
    static constexpr Id kMsgRawPushNotificationRegister = MakeMessageId(13, 2);
    static constexpr Id kMsgRawKeepAwake = MakeMessageId(14, 0);
    // Event 6 follows event 0 directly; events 2 and 4 have no constant in this category.
    static constexpr Id kMsgRawPowerOff = MakeMessageId(14, 6);
    static constexpr Id kMsgRawUpdate = MakeMessageId(15, 0);

    // Built from the raw constants so that the two forms cannot drift apart. Some raw ids, such as
    // kMsgRawKeyRepeat and kMsgRawLocationChanged, have no named standard constant; RawToStdMsg
    // gives their standard form.
    static constexpr Id kMsgStdAcceleration = kMsgRawAcceleration | kStdFlag;
    static constexpr Id kMsgStdBatteryLevelLow = kMsgRawBatteryLevelLow | kStdFlag;
    static constexpr Id kMsgStdBatteryLevelChanged = kMsgRawBatteryLevelChanged | kStdFlag;
    static constexpr Id kMsgStdBatteryStateChanged = kMsgRawBatteryStateChanged | kStdFlag;
    static constexpr Id kMsgStdChar = kMsgRawChar | kStdFlag;
    static constexpr Id kMsgStdDisplaySizeChanged = kMsgRawDisplaySizeChanged | kStdFlag;
    static constexpr Id kMsgStdDisplayOrientationChanged = kMsgRawDisplayOrientationChanged | kStdFlag;
    static constexpr Id kMsgStdDisplayContextLost = kMsgRawDisplayContextLost | kStdFlag;
    static constexpr Id kMsgStdDisplayContextReset = kMsgRawDisplayContextReset | kStdFlag;
    static constexpr Id kMsgStdDisplayConnected = kMsgRawDisplayConnected | kStdFlag;
    static constexpr Id kMsgStdDisplayDisconnected = kMsgRawDisplayDisconnected | kStdFlag;
    static constexpr Id kMsgStdDisplayRefreshList = kMsgRawDisplayRefreshList | kStdFlag;
    static constexpr Id kMsgStdExit = kMsgRawExit | kStdFlag;
    static constexpr Id kMsgStdShow = kMsgRawShow | kStdFlag;
    static constexpr Id kMsgStdHide = kMsgRawHide | kStdFlag;
    static constexpr Id kMsgStdPause = kMsgRawPause | kStdFlag;
    static constexpr Id kMsgStdResume = kMsgRawResume | kStdFlag;
    static constexpr Id kMsgStdStart = kMsgRawStart | kStdFlag;
    static constexpr Id kMsgStdKeyDown = kMsgRawKeyDown | kStdFlag;
    static constexpr Id kMsgStdKeyUp = kMsgRawKeyUp | kStdFlag;
    static constexpr Id kMsgStdMemoryLow = kMsgRawMemoryLow | kStdFlag;
    static constexpr Id kMsgStdDeviceOrientationChanged = kMsgRawDeviceOrientationChanged | kStdFlag;
    static constexpr Id kMsgStdPointerCancel = kMsgRawPointerCancel | kStdFlag;
    static constexpr Id kMsgStdPointerMove = kMsgRawPointerMove | kStdFlag;
    static constexpr Id kMsgStdPointerDown = kMsgRawPointerDown | kStdFlag;
    static constexpr Id kMsgStdPointerUp = kMsgRawPointerUp | kStdFlag;
    static constexpr Id kMsgStdKeepAwakeChanged = kMsgRawKeepAwake | kStdFlag;
    static constexpr Id kMsgStdPowerOff = kMsgRawPowerOff | kStdFlag;
    static constexpr Id kMsgStdUpdate = kMsgRawUpdate | kStdFlag;

    explicit Message(ICoreAllocator* allocator = nullptr) : MessageRC(allocator) {}
    ~Message() override;

    // Copying is ruled out because mData is an owning raw pointer: two records sharing it would
    // both delete the buffer.
    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

    // Keeps the low byte and so ignores both the flag and the event: 0x60005 and 0x60105 both give
    // 5.
    static constexpr Category GetCategory(Id id) { return id & 0xFF; }
    static constexpr bool IsMsgInCategory(Id id, Category category) { return GetCategory(id) == category; }
    static constexpr bool IsStdMsg(Id id) { return (id & kStdFlag) != 0; }
    static constexpr bool IsRawMsg(Id id) { return !IsStdMsg(id); }
    // Setting a bit that is already set changes nothing, so a standard id passes through as it is.
    // StdToRawMsg treats raw ids the same way.
    static constexpr Id RawToStdMsg(Id id) { return id | kStdFlag; }
    static constexpr Id StdToRawMsg(Id id) { return id & ~kStdFlag; }
    static std::string CategoryToString(Category category);
    static std::string MsgToString(Id id);

    // Payload words, read as the message requires.
    int32_t GetInt(int word) const { return mPayload[word].i; }
    // The typed accessors view the same 32 bits, so a word should be read with the type it was
    // written with. The word index runs from 0 to kPayloadWords - 1.
    uint32_t GetUInt(int word) const { return mPayload[word].u; }
    float GetFloat(int word) const { return mPayload[word].f; }
    // Tests only the lowest byte: a word holding 0x100 reads as false, and one holding 0x101 as
    // true.
    bool GetBool(int word) const { return (mPayload[word].u & 0xFF) != 0; }
    void SetInt(int word, int32_t value) { mPayload[word].i = value; }
    void SetUInt(int word, uint32_t value) { mPayload[word].u = value; }
    void SetFloat(int word, float value) { mPayload[word].f = value; }
    // Writes the whole word, so no bits of an earlier value remain in the upper bytes.
    void SetBool(int word, bool value) { mPayload[word].u = value ? 1u : 0u; }

    int32_t mSourceTypeId = -1;
    int32_t mSourceId = 0;
    // Must come from new uint8_t[], or be null, because the destructor uses delete[]. Whoever
    // replaces a buffer has to delete the old one first.
    uint8_t* mData = nullptr;  // owned; released with array deletion

    static constexpr int kPayloadWords = 6;
    union Word {
        int32_t i;
        uint32_t u;
        float f;
    };
    // The empty initialiser zeroes the words, so a payload word that the sender leaves unset reads
    // as 0.
    Word mPayload[kPayloadWords] = {};
};

// A posted message made through an allocator (no name, flags 0); the server's reference is the only one.
Message* CreateMessage(ICoreAllocator* allocator);

}  // namespace Vimble
}  // namespace Qel
