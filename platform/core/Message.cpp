/*
 * Manages the life of payload records and turns message ids and categories into text.
 * CreateMessage builds a record in memory from the given allocator with a reference count of zero.
 * AddRef raises the count, and the Release that brings it back to zero destroys the record and
 * returns its memory to the same allocator. The two text functions stand apart from this: they
 * read fixed tables and touch no record.
 */
#include "platform/core/Message.h"

namespace Qel {
namespace Vimble {

int MessageRC::AddRef() {
    return mRefCount.Increment();
}

int MessageRC::Release() {
    int remaining = mRefCount.Decrement();
    // Only the call that lands exactly on zero goes on to destroy. With two holders, the first
    // Release returns 1 and the second destroys the object and returns 0.
    if (remaining != 0) return remaining;
    // A count of 1 during destruction keeps a nested AddRef/Release pair from destroying the object twice.
    mRefCount.SetValue(1);
    // Copied out first because mAllocator is a member and may not be read once the destructor has
    // run.
    ICoreAllocator* allocator = mAllocator;
    // The destructor is virtual, so this call also runs Message::~Message, which frees mData.
    this->~MessageRC();
    // The block address is taken from this, so MessageRC must stay at the start of whatever was
    // allocated. With a null allocator the object is destroyed but no memory is handed back.
    if (allocator) allocator->Free(this, 0);
    return 0;
}

Message::~Message() {
    delete[] mData;
    mData = nullptr;
}

Message* CreateMessage(ICoreAllocator* allocator) {
    if (!allocator) return nullptr;
    void* memory = allocator->Alloc(sizeof(Message), nullptr, 0, AlignmentFor<Message>(8), 0);
    if (!memory) return nullptr;
    // Passing the allocator on lets Release return the block to where it came from.
    return new (memory) Message(allocator);
}

std::string Message::CategoryToString(Category category) {
    static const char* const kNames[16] = {
        "Undefined", "Acceleration", nullptr,  "Character",   "Configuration", "Display", "LifeCycle", nullptr,
        "Key",       "Keyboard",     "Memory", "Orientation", "Pointer",       nullptr,   "Power",     "Update",
    };
    // The range test keeps the index inside the table and the null test keeps a null pointer out
    // of std::string. Categories 2, 7 and 13 have null entries, so they get the fallback text, as
    // does 16 or above.
    if (category < 16 && kNames[category]) return kNames[category];
    return "Category has no string format";
}

std::string Message::MsgToString(Id id) {
    struct Entry {
        Id id;
        const char* text;
    };
    static const Entry kEntries[] = {
        {0x1, "Raw Acceleration"},
        {0x101, "Std Acceleration"},
        {0x2, "Raw Battery Level Low"},
        {0x102, "Std Battery Level Low"},
        {0x20002, "Raw Battery Level Changed"},
        {0x20102, "Std Battery Level Changed"},
        {0x40002, "Raw Battery State Changed"},
        {0x40102, "Std Battery State Changed"},
        {0x3, "Raw Char"},
        {0x103, "Std Char"},
        {0x5, "Raw Display Size Changed"},
        {0x105, "Std Display Size Changed"},
        {0x20005, "Raw Display Orientation Changed"},
        {0x20105, "Std Display Orientation Changed"},
        {0x40005, "Raw Display Context Lost"},
        {0x40105, "Std Display Context Lost"},
        {0x60005, "Raw Display Context Reset"},
        {0x60105, "Std Display Context Reset"},
        {0x80005, "Raw Display Connected"},
        {0x80105, "Std Display Connected"},
        {0xA0005, "Raw Display Disconnected"},
        {0xA0105, "Std Display Disconnected"},
        {0xC0005, "Raw Display Refresh List"},
        {0xC0105, "Std Display Refresh List"},
        {0x6, "Raw Exit"},
        {0x106, "Std Exit"},
        {0x20006, "Raw Show"},
        {0x20106, "Std Show"},
        {0x40006, "Raw Hide"},
        {0x40106, "Std Hide"},
        {0x60006, "Raw Pause"},
        {0x60106, "Std Pause"},
        {0x80006, "Raw Resume"},
        {0x80106, "Std Resume"},
        {0xA0006, "Raw Start"},
        {0xA0106, "Std Start"},
        {0x7, "Raw Location Changed"},
        {0x107, "Std Location Changed"},
        {0x20007, "Raw Cached Location Changed"},
        {0x20107, "Raw Cached Location Changed"},
        {0x40007, "Raw Location Permission Changed"},
        {0x40107, "Std Location Permission Changed"},
        {0x8, "Raw Key Cancel"},
        {0x108, "Std Key Cancel"},
        {0x20008, "Raw Key Cancel All"},
        {0x40008, "Raw Key Down"},
        {0x40108, "Std Key Down"},
        {0x60008, "Raw Key Repeat"},
        {0x60108, "Std Key Repeat"},
        {0x80008, "Raw Key Up"},
        {0x80108, "Std Key Up"},
        {0x9, "Raw Keyboard Visibility Changed"},
        {0x109, "Std Keyboard Visibility Changed"},
        {0x20009, "Raw Navigation Visibility Changed"},
        {0xA, "Raw Memory Low"},
        {0x10A, "Std Memory Low"},
        {0xB, "Raw Device Orientation Changed"},
        {0x10B, "Std Device Orientation Changed"},
        {0xC, "Raw Pointer Cancel"},
        {0x10C, "Std Pointer Cancel"},
        {0x2000C, "Raw Pointer Cancel All"},
        {0x4000C, "Raw Pointer Move"},
        {0x4010C, "Std Pointer Move"},
        {0x6000C, "Raw Pointer Down"},
        {0x6010C, "Std Pointer Down"},
        {0x8000C, "Raw Pointer Up"},
        {0x8010C, "Std Pointer Up"},
        {0xD, "Raw Push Notification Internal Post"},
        {0x10D, "Std Push Notification Internal Post"},
        {0x2000D, "Raw Push Notification Register"},
        {0x2010D, "Std Push Notification Register"},
        {0xE, "Raw Keep Awake"},
        {0x10E, "Std Keep Awake Changed"},
        {0x6000E, "Raw Power Off"},
        {0x6010E, "Std Power Off"},
        {0xF, "Raw Update"},
        {0x10F, "Std Update"},
    };
    if (id == 0) return "Undefined";
    // The whole id must match, flag and event included: 0x60105 finds its row, while 0x20108 has
    // none and gets the fallback text.
    for (const Entry& entry : kEntries)
        if (entry.id == id) return entry.text;
    return "Event has no string format";
}

}  // namespace Vimble
}  // namespace Qel
