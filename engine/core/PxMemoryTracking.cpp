/*
 * Forwards the engine's allocation calls to the C library and, apart from them, keeps a debugging
 * allocator whose blocks are described by records in fixed-size tables. Each record holds its
 * block's address and the guard at the block's start holds the record's address, so moving either
 * means updating the other. allocMemory builds that pair, reallocUserPtr finds it again from the
 * caller's pointer, and deleteMallocRecord checks it before taking it apart. Freeing a record
 * moves its table's last one into the gap, so a record pointer kept across a delete may describe
 * another block or none.
 */
#include "engine/core/PxMemoryTracking.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/trace/Log.h"

namespace pellix {

// Indexed by MemoryTrackingOption, where true switches something off. At the start both fills,
// warnings and recoverable errors are active, and only the unused-memory warning (index 6) is off.
// setOption stores nothing, so a change has to be written to this array.
bool PxMemoryTracking::m_options[MemoryTrackingOption_Count] = {false, false, false, false, false, false, true, true};
// Two fixed, unrelated bit patterns; a stomp is unlikely to leave both XOR words consistent with the address.
const uint64_t PxMemoryTracking::m_XORPatterns[2] = {0xA5C3E1F00F1E3C5Aull, 0x5B1D3F7997F3D1B5ull};
// An array of pointers to tables, not of tables. It can be reallocated as it grows while the
// records stay where they are, which the guards rely on because they store record addresses.
PxMemoryTracking::MallocRecordTable** PxMemoryTracking::m_mallocRecordTableStack = nullptr;
uint32_t PxMemoryTracking::m_mallocRecordTableStackSize = 0;
uint32_t PxMemoryTracking::m_mallocRecordTableStackCapacity = 0;
// Counts the records now in use, across all tables. It falls again in freeMallocRecord, so it is
// not a running total.
uint32_t PxMemoryTracking::m_totalAllocations = 0;

namespace {

const char kHeadStomped[] =
    "The head sentinel of a memory block has been stomped.  This is almost certainly due to a memory stomp in your "
    "program.  The sentinel is being rewritten to detect additional stomps.";
const char kTailStomped[] =
    "The tail sentinel of a memory block has been stomped.  This is almost certainly due to a memory stomp in your "
    "program.  The sentinel is being rewritten to detect additional stomps.";
const char kReallocHeadCorrupt[] =
    "The head sentinel of a realloc'ed block of memory appears to be corrupt.  The Sentinel is being rewritten.  "
    "See the stack trace below for more information.";
const char kReallocUnknown[] =
    "Application called realloc on a block of memory that was never allocated.  See the stack trace below for "
    "information as to where this occured.  The specified pointer will be realloc'ed with the system's version of "
    "realloc, so hopefully your pointer was allocated outside of MemoryTracker";
const char kNeverUsed[] =
    "A block of memory that was allocated appears to have never been used.  You may wish to review your code to "
    "avoid the allocation.  To disable this warning, enable MemoryTrackingOption_DisableUnusedMemoryWarnings.";
const char kInsideBlock[] =
    "A pointer was passed in that was not returned by PxMemoryTracking, but was on a valid block.  The pointer is "
    "being shifted to the start of the block.";
const char kTableError[] = "Internal malloc record table error.";

// A report's stack trace belongs to it: when the report is switched off, so is the trace.
void reportRecoverable(const char* message, const PxMemoryTracking::MallocRecord* record) {
    if (PxMemoryTracking::m_options[MemoryTrackingOption_DisableRecoverableErrors]) return;
    PxMemoryTracking::recoverableError(message);
    PxMemoryTracking::printRecordStackTrace(record);
}

void reportWarning(const char* message, const PxMemoryTracking::MallocRecord* record) {
    if (PxMemoryTracking::m_options[MemoryTrackingOption_DisableWarnings]) return;
    PxMemoryTracking::warning(message);
    PxMemoryTracking::printRecordStackTrace(record);
}

unsigned long address(const void* p) {
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(p));
}

// Picks the byte that belongs at an address from its low two bits: an address ending in binary 10
// gets bits 16 to 23. The word must already be rotated for the start of the range.
uint8_t patternByte(uint32_t rotated, uintptr_t at) {
    return static_cast<uint8_t>(rotated >> (8 * (at & 3)));
}

}  // namespace

void* PxMemoryTracking::malloc(size_t size, uint32_t /*tag*/) {
    return std::malloc(size);
}

// The std:: prefix matters here and in realloc: the bare name would find this class's own member
// first and call itself without end.
void* PxMemoryTracking::calloc(size_t count, size_t size) {
    return std::calloc(count, size);
}

void* PxMemoryTracking::realloc(void* pointer, size_t size) {
    return std::realloc(pointer, size);
}

// Not for tracked blocks: their caller's pointer lies 32 bytes past the address the C library gave
// out, so they must go through deleteMallocRecord.
void PxMemoryTracking::free(void* pointer, uint32_t /*tag*/) {
    std::free(pointer);
}

// No options are kept, and the leak and block reports have no stack traces to show on this machine.
void PxMemoryTracking::setOption(int32_t /*option*/, bool /*on*/) {}
void PxMemoryTracking::printLeaks(int32_t /*count*/) {}
void PxMemoryTracking::printBlockInfo(const void* /*pointer*/) {}
void PxMemoryTracking::breakOnDeleteOfPointer(const void* /*pointer*/) {}

// Reports a depth of 0 and leaves the frames unwritten, so traces printed from a record show their
// heading and no addresses.
void PxMemoryTracking::recordStackTrace(void** /*frames*/, uint32_t /*maximum*/, uint16_t* depth) {
    if (depth) *depth = 0;
}

void PxMemoryTracking::printStackTrace(void* const* frames, uint32_t depth) {
    for (uint32_t i = 0; i < depth; ++i) Qel::Log::Note("  %lx", address(frames[i]));
}

// Does not return. Callers such as freeMallocRecord rely on that and have no return statement
// after it.
void PxMemoryTracking::fatalError(const char* message) {
    Qel::Log::Note("FATAL ERROR encountered in PxMemoryTracking:\n'%s'", message);
    std::exit(1);
}

void PxMemoryTracking::recoverableError(const char* message) {
    if (!m_options[MemoryTrackingOption_DisableRecoverableErrors])
        Qel::Log::Note("RECOVERABLE ERROR encountered in PxMemoryTracking:\n'%s'", message);
}

// Tests the option itself because reallocUserPtr and findRecordMatchingUserPointer call it
// directly, without reportWarning and without a stack trace.
void PxMemoryTracking::warning(const char* message) {
    if (!m_options[MemoryTrackingOption_DisableWarnings])
        Qel::Log::Note("WARNING encountered in PxMemoryTracking:\n'%s'", message);
}

void PxMemoryTracking::printRecordStackTrace(const MallocRecord* record) {
    Qel::Log::Note("Stack trace for user pointer %lx:", address(record->block + kHeadSize));
    printStackTrace(record->stack, record->stackDepth);
}

// Records and tables.

bool PxMemoryTracking::isRecord(const MallocRecord* record) {
    for (uint32_t t = 0; t < m_mallocRecordTableStackSize; ++t) {
        const MallocRecordTable* table = m_mallocRecordTableStack[t];
        const MallocRecord* first = table->records;
        if (record >= first && record < first + table->used) return true;
    }
    return false;
}

// Hands out the first unused slot, cleared to zero, from the earliest table with room. When all
// are full it adds a table and tries once more; isRetry turns a second miss into a fatal error
// instead of endless recursion. The record has no block yet, so the caller must set one before
// anything scans the tables.
PxMemoryTracking::MallocRecord* PxMemoryTracking::newMallocRecord(bool isRetry) {
    for (uint32_t t = 0; t < m_mallocRecordTableStackSize; ++t) {
        MallocRecordTable* table = m_mallocRecordTableStack[t];
        if (table->used < table->capacity) {
            MallocRecord* record = &table->records[table->used++];
            std::memset(record, 0, sizeof *record);
            ++m_totalAllocations;
            return record;
        }
    }
    if (isRetry) fatalError(kTableError);
    growMallocRecordTable();
    return newMallocRecord(true);
}

void PxMemoryTracking::growMallocRecordTable() {
    // The pointer array doubles when full: 0, 1, 2, 4 and so on. The new capacity is stored only
    // after the realloc has succeeded.
    if (m_mallocRecordTableStackSize == m_mallocRecordTableStackCapacity) {
        uint32_t capacity = m_mallocRecordTableStackCapacity ? m_mallocRecordTableStackCapacity * 2 : 1;
        void* grown = std::realloc(m_mallocRecordTableStack, capacity * sizeof(MallocRecordTable*));
        if (!grown) fatalError(kTableError);
        m_mallocRecordTableStack = static_cast<MallocRecordTable**>(grown);
        m_mallocRecordTableStackCapacity = capacity;
    }
    auto* table = static_cast<MallocRecordTable*>(std::malloc(sizeof(MallocRecordTable)));
    if (!table) fatalError(kTableError);
    // The records are left uninitialised; newMallocRecord clears each slot as it hands it out.
    table->capacity = kRecordsPerTable;
    table->used = 0;
    m_mallocRecordTableStack[m_mallocRecordTableStackSize++] = table;
}

PxMemoryTracking::MallocRecord* PxMemoryTracking::freeMallocRecord(MallocRecord* record) {
    for (uint32_t t = 0; t < m_mallocRecordTableStackSize; ++t) {
        MallocRecordTable* table = m_mallocRecordTableStack[t];
        // Works on integer addresses because the record may lie in another table, and ordering
        // pointers into different arrays has no defined meaning. The remainder test below needs
        // integers too.
        auto at = reinterpret_cast<uintptr_t>(record);
        auto first = reinterpret_cast<uintptr_t>(table->records);
        if (at < first || at >= first + table->used * sizeof(MallocRecord)) continue;
        // An address inside the table but not at the start of a slot is fatal, since copying over
        // it would damage two records.
        if ((at - first) % sizeof(MallocRecord) != 0) fatalError(kTableError);
        MallocRecord* last = &table->records[table->used - 1];
        if (record != last) {
            // Has to come before the move: the guard is rewritten afterwards, which would hide a
            // stomp that had not been reported yet.
            if (last->flags & kFlagLive) checkMallocRecord(last);
            *record = *last;
            // The moved block's guard still names the old slot and would fail its next check. With
            // three records in use, freeing slot 0 copies slot 2 there, points that block's guard
            // at slot 0 and leaves two in use.
            if (record->flags & kFlagLive)
                writeHeadSentinel(reinterpret_cast<MallocRecordHeadSentinel*>(record->block), record);
        }
        // Lowered only now because checkMallocRecord above accepts a guard only if its record is
        // still within used.
        --table->used;
        --m_totalAllocations;
        // A non-null answer means another record now sits in this slot, so a loop that frees while
        // walking the table must visit the same slot again.
        return record != last ? record : nullptr;
    }
    fatalError(kTableError);
}

// Guards.

bool PxMemoryTracking::testHeadSentinel(const MallocRecordHeadSentinel* guard) {
    if (guard->check0 != (guard->record ^ m_XORPatterns[0]) || guard->check1 != (guard->record ^ m_XORPatterns[1]) ||
        guard->tag != kHeadTag)
        return false;
    // The record address is only followed once it is known to be one of ours.
    auto* record = reinterpret_cast<const MallocRecord*>(guard->record);
    return isRecord(record) && record->block == reinterpret_cast<const uint8_t*>(guard);
}

void PxMemoryTracking::writeHeadSentinel(MallocRecordHeadSentinel* guard, MallocRecord* record) {
    // Without a record, it is looked up by the caller's address just after the guard. If none
    // matches, the guard is left as it is.
    if (!record) record = findRecordMatchingUserPointer(reinterpret_cast<uint8_t*>(guard) + kHeadSize, false);
    if (!record) return;
    auto value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(record));
    guard->record = value;
    guard->check0 = value ^ m_XORPatterns[0];
    guard->check1 = value ^ m_XORPatterns[1];
    guard->tag = kHeadTag;
}

void PxMemoryTracking::writeTailSentinel(MallocRecord* record) {
    // Copied bytewise because the tail can be unaligned: for 5 caller bytes it starts at offset
    // 37. blockSize must already hold the new size, or the tag lands in the wrong place.
    std::memcpy(record->block + record->blockSize - kTailSize, &kTailTag, kTailSize);
}

// The record lies outside the block, so it survives a stomp and supplies what is needed for the
// repair. Each guard is rewritten before its report, so one stomp is reported once, and the repair
// happens even when reports are switched off. The record must have a block.
void PxMemoryTracking::checkMallocRecord(MallocRecord* record) {
    auto* guard = reinterpret_cast<MallocRecordHeadSentinel*>(record->block);
    if (!testHeadSentinel(guard)) {
        writeHeadSentinel(guard, record);
        reportRecoverable(kHeadStomped, record);
    }
    uint32_t tail;
    std::memcpy(&tail, record->block + record->blockSize - kTailSize, kTailSize);
    if (tail != kTailTag) {
        writeTailSentinel(record);
        reportRecoverable(kTailStomped, record);
    }
}

// Recognises an unused block by its untouched fill, so it finds nothing if the new-memory fill was
// off. A block of zero bytes counts as never used, because an empty range matches.
void PxMemoryTracking::checkMallocRecordUsed(MallocRecord* record) {
    if (memMatchesPattern(userPointer(record), kNewMemoryPattern, record->blockSize - kOverhead)) {
        reportWarning(kNeverUsed, record);
    }
}

void PxMemoryTracking::checkMallocRecordDeleteBreak(MallocRecord* record) {
    if (record->flags & kFlagReportOnDelete) {
        // This also runs checkMallocRecord, so stomped guards are reported and repaired here.
        printBlockInfoUnlocked(userPointer(record));
        Qel::Log::Note("Breaking due to call to breakOnDeleteOfPointer()");
    }
}

void PxMemoryTracking::scanHeapForCorruption() {
    for (uint32_t t = 0; t < m_mallocRecordTableStackSize; ++t) {
        MallocRecordTable* table = m_mallocRecordTableStack[t];
        for (uint32_t i = 0; i < table->used; ++i) checkMallocRecord(&table->records[i]);
    }
}

// Blocks.

PxMemoryTracking::MallocRecord* PxMemoryTracking::allocMemory(size_t size) {
    // Keeps the sum below from wrapping: a size of SIZE_MAX - 35 plus the 36 bytes of overhead
    // would come out as 0.
    if (size > SIZE_MAX - kOverhead) return nullptr;
    // The record comes first because the head guard has to store its address.
    MallocRecord* record = newMallocRecord(false);
    recordStackTrace(record->stack, 8, &record->stackDepth);
    auto* block = static_cast<uint8_t*>(std::malloc(size + kOverhead));
    if (!block) {
        record->flags = 0;
        // The slot was taken just above and is still the last in its table, so no other record
        // moves.
        freeMallocRecord(record);
        return nullptr;
    }
    record->block = block;
    record->blockSize = size + kOverhead;
    writeHeadSentinel(reinterpret_cast<MallocRecordHeadSentinel*>(block), record);
    writeTailSentinel(record);
    record->flags = kFlagLive;
    if (!m_options[MemoryTrackingOption_DisableNewMemoryFill])
        memFillWithPattern(block + kHeadSize, kNewMemoryPattern, size);
    return record;
}

void* PxMemoryTracking::reallocUserPtr(void* pointer, size_t size) {
    // Only the exact address handed to the caller will do. Null matches no tracked block either,
    // so it is reported and passed on to the C library.
    MallocRecord* record = findRecordMatchingUserPointer(pointer, false);
    if (!record) {
        warning(kReallocUnknown);
        return std::realloc(pointer, size);
    }
    if (size > SIZE_MAX - kOverhead) return nullptr;
    recordStackTrace(record->stack, 8, &record->stackDepth);
    // Read now, because blockSize is overwritten before the grown part is filled.
    size_t oldSize = record->blockSize - kOverhead;
    // Done before the realloc, since the cut-off bytes may no longer belong to the block
    // afterwards. Going from 100 to 40 bytes fills the 60 from offset 40 and stops short of the
    // old tail, so both guards still hold if the realloc fails.
    if (size < oldSize && !m_options[MemoryTrackingOption_DisableFreedMemoryFill])
        memFillWithPattern(record->block + kHeadSize + size, kFreedMemoryPattern, oldSize - size);
    auto* block = static_cast<uint8_t*>(std::realloc(record->block, size + kOverhead));
    if (!block) {
        // The block is as it was; only a shrink's cut-off bytes already carry the freed pattern.
        return nullptr;
    }
    // Must precede the guard test, which compares the record's block with the guard's address. The
    // record itself has not moved, so an intact guard copied by realloc stays valid.
    record->block = block;
    auto* guard = reinterpret_cast<MallocRecordHeadSentinel*>(block);
    if (!testHeadSentinel(guard)) {
        reportRecoverable(kReallocHeadCorrupt, record);
        writeHeadSentinel(guard, record);
    }
    record->blockSize = size + kOverhead;
    writeTailSentinel(record);
    record->flags |= kFlagLive;
    // Growing from 40 to 100 bytes fills the 60 from offset 40. This also covers the old tail tag,
    // which would otherwise show up as the first four new bytes.
    if (size > oldSize && !m_options[MemoryTrackingOption_DisableNewMemoryFill])
        memFillWithPattern(block + kHeadSize + oldSize, kNewMemoryPattern, size - oldSize);
    return block + kHeadSize;
}

void PxMemoryTracking::deleteMallocRecord(MallocRecord* record) {
    // The guard and usage checks read what the freed pattern is about to overwrite, so they have
    // to run first.
    checkMallocRecord(record);
    if (!m_options[MemoryTrackingOption_DisableUnusedMemoryWarnings]) checkMallocRecordUsed(record);
    // Covers the guards as well as the caller's bytes, so a stale pointer finds no valid head tag
    // in the filled block.
    if (!m_options[MemoryTrackingOption_DisableFreedMemoryFill])
        memFillWithPattern(record->block, kFreedMemoryPattern, record->blockSize);
    std::free(record->block);
    record->flags &= static_cast<uint16_t>(~kFlagLive);
    freeMallocRecord(record);
}

// The guard at pointer - 32 is not trusted to find the record: for a pointer the tracker never gave out those
// bytes are not the caller's to read. The tables are walked instead.
PxMemoryTracking::MallocRecord* PxMemoryTracking::findRecordMatchingUserPointer(const void* pointer, bool rangeScan) {
    auto* p = static_cast<const uint8_t*>(pointer);
    for (uint32_t t = 0; t < m_mallocRecordTableStackSize; ++t) {
        MallocRecordTable* table = m_mallocRecordTableStack[t];
        for (uint32_t i = 0; i < table->used; ++i) {
            MallocRecord* record = &table->records[i];
            if (record->block + kHeadSize == p) return record;
        }
    }
    // The range pass runs only after the exact pass has failed for all tables, so a proper
    // caller's pointer never draws the warning.
    if (!rangeScan) return nullptr;
    for (uint32_t t = 0; t < m_mallocRecordTableStackSize; ++t) {
        MallocRecordTable* table = m_mallocRecordTableStack[t];
        for (uint32_t i = 0; i < table->used; ++i) {
            MallocRecord* record = &table->records[i];
            // The guards count as part of the block: with 100 caller bytes at block address
            // 0x1000, addresses from 0x1000 to 0x1088 match.
            if (p >= record->block && p <= record->block + record->blockSize) {
                warning(kInsideBlock);
                return record;
            }
        }
    }
    return nullptr;
}

void PxMemoryTracking::printBlockInfoUnlocked(const void* pointer) {
    if (!pointer) {
        Qel::Log::Note("No information avaliable for NULL pointer, meaningless request.");
        return;
    }
    MallocRecord* record = findRecordMatchingUserPointer(pointer, true);
    if (!record) {
        Qel::Log::Note(
            "No information avaliable for pointer %lx.  This means that it is either total garbage or was allocated "
            "outside the memory tracker.",
            address(pointer));
        return;
    }
    Qel::Log::Note("Debug information for pointer %lx:", address(pointer));
    // For a request of 100 bytes this prints 100, and the next line prints 136 with both guards.
    Qel::Log::Note("Block size:  %zu bytes", record->blockSize - kOverhead);
    Qel::Log::Note("System block size:  %zu bytes", record->blockSize);
    Qel::Log::Note("System pointer:  %lx", address(record->block));
    const char* method = "malloc/calloc/realloc";
    // The mask drops the live and report flags. kFlagArray without kFlagNew falls to the default.
    switch (record->flags & (kFlagNew | kFlagArray)) {
        case kFlagNew:
            method = "new";
            break;
        case kFlagNew | kFlagArray:
            method = "new []";
            break;
        default:
            break;
    }
    Qel::Log::Note("Method used for allocation:  %s", method);
    Qel::Log::Note("Location of allocation:");
    printStackTrace(record->stack, record->stackDepth);
    // Comes last so that a stomp report follows the details of the block it concerns.
    checkMallocRecord(record);
}

// Patterns. Only the bytes in the range are touched: the words at either end are merged byte by byte, so a
// range that ends inside a word never reads or writes beyond it.

uint32_t PxMemoryTracking::rotateWordToMatchPointer(uint32_t pattern, const void* at) {
    // Turns the pattern so that its low byte falls on the first address. For 0x2157654E at an
    // address ending in binary 01, the shift is 8 and the result 0x57654E21, whose second byte is
    // again 0x4E. A shift of 0 is handled apart because shifting a 32-bit word by 32 is undefined.
    unsigned shift = 8 * (reinterpret_cast<uintptr_t>(at) & 3);
    return shift ? (pattern << shift) | (pattern >> (32 - shift)) : pattern;
}

void PxMemoryTracking::memFillWithPattern(void* at, uint32_t pattern, size_t length) {
    auto* p = static_cast<uint8_t*>(at);
    uint32_t rotated = rotateWordToMatchPointer(pattern, at);
    // Single bytes up to a word boundary, then whole words, then the rest: 7 bytes from an address
    // ending in binary 11 go as 1, 4 and 2.
    while (length > 0 && (reinterpret_cast<uintptr_t>(p) & 3)) {
        *p = patternByte(rotated, reinterpret_cast<uintptr_t>(p));
        ++p;
        --length;
    }
    // On a little-endian machine the copy puts the low byte first, the same order patternByte
    // gives at both ends.
    for (; length >= 4; length -= 4, p += 4) std::memcpy(p, &rotated, 4);
    for (; length > 0; --length, ++p) *p = patternByte(rotated, reinterpret_cast<uintptr_t>(p));
}

// The pattern is counted from the start of the range, so a match needs the address where the fill
// began or one a multiple of 4 bytes after it. An empty range matches.
bool PxMemoryTracking::memMatchesPattern(const void* at, uint32_t pattern, size_t length) {
    auto* p = static_cast<const uint8_t*>(at);
    uint32_t rotated = rotateWordToMatchPointer(pattern, at);
    for (size_t i = 0; i < length; ++i)
        if (p[i] != patternByte(rotated, reinterpret_cast<uintptr_t>(p + i))) return false;
    return true;
}

// False means the bytes had changed and now hold the pattern again, so the next call reports only
// newer changes.
bool PxMemoryTracking::testAndResetMem(void* at, uint32_t pattern, size_t length) {
    if (memMatchesPattern(at, pattern, length)) return true;
    memFillWithPattern(at, pattern, length);
    return false;
}

}  // namespace pellix
