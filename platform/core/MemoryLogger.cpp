/*
 * Writes the memory log as an XML document through one output, which OpenOutput points at either a
 * memory stream or the file. The caller produces the document by calling the section writers in
 * order, from WriteMemoryLogMetricsBeg to WriteMemoryLogMetricsEnd. Heap ranges are known only
 * once heaps are unregistered, so their section is first reserved as blanks and filled in by a
 * second call. In buffered mode nothing reaches the file until Flush copies the stream. The static
 * facade functions are separate from all this and only report to an optional watcher.
 */
#include "platform/core/MemoryLogger.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "runtime/allocator/GeneralAllocatorDebug.h"

namespace Qel {
namespace Vimble {

namespace {

// Keeps outside text from ending the data section early.
void GuardCData(std::string& text) {
    // Turns "]]>" into "]] ", which keeps the length unchanged.
    for (size_t at = text.find("]]>"); at != std::string::npos; at = text.find("]]>", at)) text[at + 2] = ' ';
}

// The text with the characters XML gives a meaning escaped, cut whole so the result stays within limit.
std::string EscapeXml(const char* text, size_t limit) {
    std::string out;
    for (const char* c = text ? text : ""; *c; ++c) {
        const char* piece;
        char one[2] = {*c, 0};
        switch (*c) {
            case '<':
                piece = "&lt;";
                break;
            case '>':
                piece = "&gt;";
                break;
            case '&':
                piece = "&amp;";
                break;
            case '"':
                piece = "&quot;";
                break;
            default:
                piece = one;
        }
        // An entity is added whole or not at all. With limit 5, "ab<" gives "ab", since 2 + 4
        // characters would exceed it.
        if (out.size() + std::strlen(piece) > limit) break;
        out += piece;
    }
    return out;
}

}  // namespace

namespace {
MemoryLogger::FacadeWatcher sFacadeWatcher = nullptr;

void Watch(const char* call, const void* heap, const char* text) {
    if (sFacadeWatcher) sFacadeWatcher(call, heap, text);
}
}  // namespace

void MemoryLogger::SetFacadeWatcher(FacadeWatcher watcher) {
    sFacadeWatcher = watcher;
}

void MemoryLogger::Init(const char* path, ICallstack*, uint64_t) {
    Watch("Init", nullptr, path);
}
void MemoryLogger::Shutdown() {
    Watch("Shutdown", nullptr, nullptr);
}
void MemoryLogger::AddAllocator(GeneralAllocator* heap) {
    Watch("AddAllocator", heap, nullptr);
}
void MemoryLogger::RemoveAllocator(GeneralAllocator* heap) {
    Watch("RemoveAllocator", heap, nullptr);
}
void MemoryLogger::AddLabel(const char* text) {
    Watch("AddLabel", nullptr, text);
}

MemoryLogger::MemoryLogger(const char* path, ICallstack* callstack, uint64_t moduleBaseAddress)
    : mLogFile(path), mpCallstack(callstack), mnModuleBaseAddress(moduleBaseAddress) {
    // The logger owns its streams; the extra reference keeps a stray Release from deleting a member.
    mLogFile.AddRef();
    mMemoryStream.AddRef();
    mMemoryStream.SetOption(Qel::IO::MemoryStream::kOptionResizeEnabled, 1);
}

MemoryLogger::~MemoryLogger() {
    // Detaches from the heaps still registered, which would otherwise keep a pointer to a
    // destroyed listener. Those heaps must still exist at this point. Nothing here calls Flush, so
    // a buffered document has to be flushed beforehand.
    UnregisterAllocators();
    mLogFile.Close();
}

bool MemoryLogger::OpenOutput(bool buffered) {
    mbBuffered = buffered;
    if (buffered) {
        mMemoryStream.SetCapacity(mnMemoryBufferSize);
        mpOutput = &mMemoryStream;
        return true;
    }
    if (!mLogFile.Open(Qel::IO::kAccessWrite, Qel::IO::kCreateAlways)) {
        // With no output, the Write helpers do nothing, so the section writers can still be called
        // after a failed open.
        mpOutput = nullptr;
        return false;
    }
    mpOutput = &mLogFile;
    return true;
}

void MemoryLogger::Write(const char* text) {
    if (mpOutput && text) mpOutput->Write(text, static_cast<Qel::IO::size_type>(std::strlen(text)));
}

void MemoryLogger::Write(const std::string& text) {
    if (mpOutput) mpOutput->Write(text.data(), static_cast<Qel::IO::size_type>(text.size()));
}

bool MemoryLogger::RegisterAllocator(GeneralAllocator* heap) {
    if (!heap || mnAllocatorCount >= kMaxAllocators) return false;
    for (size_t i = 0; i < mnAllocatorCount; ++i)
        if (mRegistered[i] == heap) return false;
    // Start at the highest address and end at 0 form an empty range, so the heap's earlier range
    // does not carry over into this log.
    heap->SetAddressRange(~uintptr_t(0), 0);
    heap->AddAllocatorListener(this);
    mRegistered[mnAllocatorCount++] = heap;
    return true;
}

void MemoryLogger::UnregisterAllocator(GeneralAllocator* heap) {
    if (!heap) return;
    size_t index = 0;
    while (index < mnAllocatorCount && mRegistered[index] != heap) ++index;
    if (index == mnAllocatorCount) return;
    // Entries stay after their heap is gone, so a heap registered and unregistered twice takes
    // two. Once 32 are stored, a heap is still detached but its range is not recorded.
    if (mnHeapRangeEntryCount < kMaxAllocators) {
        char* entry = mHeapRangeEntries[mnHeapRangeEntryCount];
        const char* format = "\n\t\t<Heap><Name>%s</Name><Start>0x%" PRIxPTR "</Start><End>0x%" PRIxPTR "</End></Heap>";
        // Measures the entry with an empty name to find the room left for the real one, so that a
        // long name is cut and not the closing tags. With two eight-digit addresses the fixed part
        // is 75 characters, which leaves 127 - 75 = 52 for the escaped name.
        const int fixed =
            std::snprintf(nullptr, 0, format, "", heap->GetAddressRangeStart(), heap->GetAddressRangeEnd());
        const size_t room = fixed > 0 && static_cast<size_t>(fixed) < kMaxHeapRangeEntry
                                ? kMaxHeapRangeEntry - static_cast<size_t>(fixed)
                                : 0;
        const std::string name = EscapeXml(heap->GetName(), room);
        std::snprintf(entry, kMaxHeapRangeEntry + 1, format, name.c_str(), heap->GetAddressRangeStart(),
                      heap->GetAddressRangeEnd());
        ++mnHeapRangeEntryCount;
    }
    heap->RemoveAllocatorListener(this);
    // Closes the gap so the used slots stay contiguous. UnregisterAllocators relies on this when
    // it keeps removing slot 0.
    for (size_t i = index; i + 1 < mnAllocatorCount; ++i) mRegistered[i] = mRegistered[i + 1];
    mRegistered[--mnAllocatorCount] = nullptr;
}

void MemoryLogger::UnregisterAllocators() {
    while (mnAllocatorCount) UnregisterAllocator(mRegistered[0]);
}

void MemoryLogger::WriteMemoryLogMetricsBeg() {
    Write("<MetricsMemoryLog>\n");
}

void MemoryLogger::WriteMemoryLogHeader() {
    char base[96];
    // Only the low 32 bits are written: 0x123456789 appears as 0x23456789.
    std::snprintf(base, sizeof base, "\t\t<ModuleBaseAddress>0x%x</ModuleBaseAddress>\n",
                  static_cast<unsigned>(mnModuleBaseAddress & 0xFFFFFFFFu));
    Write("\t<Header>\n");
    Write("\t\t<Title>QelmCore::MemoryLogger</Title>\n");
    Write("\t\t<Version>1.0</Version>\n");
    Write("\t\t<Heap>Unknown</Heap>\n");
    Write("\t\t<Description>Unknown</Description>\n");
    Write("\t\t<Platform>Mobile</Platform>\n");
    Write("\t\t<Configuration>Unknown</Configuration>\n");
    Write("\t\t<Timestamp>Unknown</Timestamp>\n");
    Write(base);
    Write("\t</Header>\n");
}

void MemoryLogger::WriteMemoryLogDataFields() {
    // The order must match the columns of the ALLOC line in WriteMemoryLogDataEntry, which come
    // after the leading keyword.
    static const char* const kFields[][2] = {{"Address", "int"},       {"Name", "string"},   {"ReqSize", "int"},
                                             {"AllocSize", "int"},     {"Temporary", "int"}, {"Alignment", "int"},
                                             {"StackTrace", "string"}, {"Number", "int"}};
    Write("\t<DataFields>\n");
    for (const auto& field : kFields)
        Write(std::string("\t\t<Field><Name>") + field[0] + "</Name><Type>" + field[1] + "</Type></Field>\n");
    Write("\t</DataFields>\n");
}

// The first call writes the section with 4096 blanks and remembers where they start; later calls
// write the collected entries over them. The room suffices because 32 entries of at most 127
// characters take 4064. Call it again only after the heaps are unregistered, as that is what
// creates the entries, and on the same output, as the position is not reset.
void MemoryLogger::WriteMemoryLogHeapRanges() {
    if (!mpOutput) return;
    if (mnHeapRangesPosition < 0) {
        Write("\t<HeapRanges>");
        mnHeapRangesPosition = static_cast<int32_t>(mpOutput->GetPosition());
        Write(std::string(kHeapRangesRoom, ' '));
        Write("\n\t</HeapRanges>\n");
        return;
    }
    const Qel::IO::off_type current = mpOutput->GetPosition();
    mpOutput->SetPosition(mnHeapRangesPosition);
    for (size_t i = 0; i < mnHeapRangeEntryCount; ++i) Write(mHeapRangeEntries[i]);
    // Returns to where writing had stopped, so that later sections do not overwrite the document
    // after the ranges.
    mpOutput->SetPosition(current);
}

void MemoryLogger::WriteMemoryLogDataBeg() {
    Write("\t<Data><![CDATA[\n");
}

void MemoryLogger::WriteMemoryLogDataEntry(const Qel::Allocator::GeneralAllocator::HookInfo* info) {
    if (!mpOutput || !info || !info->mpGeneralAllocator) return;
    // Only debug heaps are logged: they alone know their blocks' names.
    auto* debug = Qel::Allocator::GeneralAllocatorDebug::FromGeneralAllocator(info->mpGeneralAllocator);
    if (!debug) return;
    char line[kLineCapacity];
    int n;
    if (info->mHookType == Qel::Allocator::GeneralAllocator::kHookTypeMalloc) {
        char name[256] = {};
        size_t length = 0;
        // A block without a name, or with an empty one, is logged as "Unknown", which the split
        // below turns into "NotSet::Unknown".
        const bool named =
            info->mpDataOutput &&
            debug->GetDebugData(info->mpDataOutput, Qel::Allocator::GeneralAllocatorDebug::kDebugDataIdName, name,
                                sizeof name - 1, &length) &&
            length;
        std::string category, shortName;
        ExtractAllocationCategoryAndName(named ? name : "Unknown", category, shortName);
        ReplaceComa(category);
        ReplaceComa(shortName);
        // Guarding the two parts separately is enough: the category is empty or ends in "::", so
        // joining them cannot form a new "]]>".
        GuardCData(category);
        GuardCData(shortName);
        // Up to 32 addresses separated by spaces, so the whole stack stays in one column. Without
        // a callstack provider the column is empty.
        std::string stack;
        if (mpCallstack) {
            void* addresses[32];
            const size_t count = mpCallstack->GetCallstack(addresses, 32);
            for (size_t i = 0; i < count && i < 32; ++i) {
                char one[24];
                std::snprintf(one, sizeof one, i ? " 0x%" PRIxPTR : "0x%" PRIxPTR,
                              reinterpret_cast<uintptr_t>(addresses[i]));
                stack += one;
            }
        }
        // A block named "Gfx/Texture" gives, for example,
        // "ALLOC,0x1000,Gfx::Texture,100,112,0,16,0x4000 0x4010,0".
        n = std::snprintf(line, sizeof line, "ALLOC,0x%" PRIxPTR ",%s%s,%zu,%zu,%d,%zu,%s,%d\n",
                          reinterpret_cast<uintptr_t>(info->mpDataOutput), category.c_str(), shortName.c_str(),
                          info->mnSizeInput, info->mnSizeInputTotal, info->mnAllocationFlags, info->mnAlignmentInput,
                          stack.c_str(), mnEntryNumber);
        // Only ALLOC lines are numbered, starting at 0; other lines do not advance the count.
        ++mnEntryNumber;
    } else {
        n = std::snprintf(line, sizeof line, "FREE,0x%" PRIxPTR "\n", reinterpret_cast<uintptr_t>(info->mpDataInput));
    }
    if (n < 0) return;
    // snprintf returns the length the full text would have had, so a value of 2048 or more means
    // it was cut. Index 2046 is then the last character before the terminator.
    if (static_cast<size_t>(n) >= sizeof line) line[sizeof line - 2] = '\n';  // a cut line still ends its line
    Write(line);
}

void MemoryLogger::WriteMemoryLogLabel(const char* text) {
    std::string label(text ? text : "");
    GuardCData(label);
    // Leaves room for "LABEL," and the line ending: 6 + 2040 + 1 = 2047, one less than
    // kLineCapacity.
    if (label.size() > kLineCapacity - 8) label.resize(kLineCapacity - 8);
    // A line break inside the label would split it into two data lines.
    for (char& c : label)
        if (c == '\n' || c == '\r') c = ' ';
    Write("LABEL," + label + "\n");
}

void MemoryLogger::WriteMemoryLogDataEnd() {
    Write("]]>\n\t</Data>\n");
}

void MemoryLogger::WriteMemoryLogMetricsEnd() {
    Write("</MetricsMemoryLog>\n");
}

// Unbuffered output is only flushed. Buffered output is copied in full from the start each time,
// so every call replaces the file's content with the document so far.
void MemoryLogger::Flush() {
    if (!mpOutput) return;
    mpOutput->Flush();
    if (!mbBuffered) return;
    // Saved before rewinding, because reading the stream moves the same position that writing
    // uses.
    const Qel::IO::off_type end = mMemoryStream.GetPosition();
    const Qel::IO::size_type size = mMemoryStream.GetSize();
    mMemoryStream.SetPosition(0);
    // The file is not closed after the copy, so a later Flush may find it already open. Non-zero
    // access flags let the copy go ahead even when Open returns false.
    if (mLogFile.Open(Qel::IO::kAccessWrite, Qel::IO::kCreateAlways) || mLogFile.GetAccessFlags()) {
        mLogFile.SetPosition(0);
        mLogFile.SetSize(0);
        char piece[1024];
        Qel::IO::size_type left = size;
        // Copies in pieces of up to 1024 bytes: 2500 bytes go as 1024, 1024 and 452. An empty read
        // or a failed write ends the loop, which would otherwise make no progress.
        while (left) {
            const Qel::IO::size_type want = left < sizeof piece ? left : sizeof piece;
            const Qel::IO::size_type got = mMemoryStream.Read(piece, want);
            if (!got || !mLogFile.Write(piece, got)) break;
            left -= got;
        }
    }
    // Logging goes on where it was.
    mMemoryStream.SetPosition(end);
}

// "Gfx/Texture" gives "Gfx::" and "Texture"; "Gfx::Texture" keeps its name and gets an empty
// category; "Texture" gives "NotSet::" and "Texture". A slash wins over an earlier space, so "My
// Heap/Buf" gives "My Heap::" and "Buf".
void MemoryLogger::ExtractAllocationCategoryAndName(const char* name, std::string& category, std::string& nameOut) {
    if (!name) name = "Unknown";
    nameOut = name;
    category.clear();
    if (std::strchr(name, ':')) return;
    const char* separator = std::strchr(name, '/');
    if (!separator) separator = std::strchr(name, ' ');
    if (!separator) {
        category = "NotSet::";
        return;
    }
    category.assign(name, static_cast<size_t>(separator - name));
    category += "::";
    // A name that ends at its separator, such as "Gfx/", gets "NotSet" as its short name instead
    // of an empty one.
    nameOut = separator[1] ? separator + 1 : "NotSet";
}

void MemoryLogger::ReplaceComa(std::string& text) {
    for (char& c : text)
        if (c == ',') c = ' ';
}

}  // namespace Vimble
}  // namespace Qel
