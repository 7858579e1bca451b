/*
 * Watches a directory by comparing a stored tree of entries with fresh listings of each folder.
 * Start builds the tree as a silent baseline and may launch a thread on which Run polls; otherwise
 * the owner calls Poll. PollInternal walks the tree from mpResumeEntry and each folder's mResume
 * until the processor-time budget is spent, collecting differences in mChanged. Poll calls back
 * only after that walk, so no callback runs while the tree is being iterated. The directory and
 * the flags can be set only while the watcher is stopped.
 */
#include "io/files/FileChangeNotification.h"

#include <ctime>
#include <new>

#include "io/files/DirectoryIterator.h"
#include "io/files/File.h"
#include "io/paths/Path.h"
#include "io/paths/PathConvert.h"
#include "io/paths/TextConvert.h"
#include "io/streams/Stream.h"
#include "runtime/stdc/Hash.h"

namespace Qel {
namespace IO {
namespace {

// Bounds both the chain array in GetEntryPath and the recursion in BuildEntry. With the root at
// depth 0, a folder at depth 30 is still read and its children at depth 31 are leaves, which gives
// chains of at most 32 entries, just what the array holds.
constexpr int kMaxDepth = 32;

// The poll budget's clock: processor time in milliseconds.
uint32_t GetCurrentFCNTime() {
    // Widened to 64 bits before the multiplication, so the tick count times 1000 does not overflow
    // on the way to milliseconds.
    return static_cast<uint32_t>(static_cast<uint64_t>(clock()) * 1000 / CLOCKS_PER_SEC);
}

FileChangeNotification::FSEntrySet MakeSet(Allocator::ICoreAllocator* allocator, const char* tag) {
    using Hash = FileChangeNotification::FSEntryHashCompare;
    return FileChangeNotification::FSEntrySet(
        0, Hash(), Hash(), Allocator::StlAllocator<QelIOAutoRefCount<FileChangeNotification::FSEntry>>(allocator, tag));
}

constexpr const char* kChangedSetTag = "QelIO/QelFileChangeNotification/FSEntrySet";

}  // namespace

// Hashes the name alone; entries with equal names in different folders share a bucket and are told
// apart by the equality below.
size_t FileChangeNotification::FSEntryHashCompare::operator()(const QelIOAutoRefCount<FSEntry>& entry) const {
    return StdC::FNV1_String16(entry->msName.c_str());
}

bool FileChangeNotification::FSEntryHashCompare::operator()(const QelIOAutoRefCount<FSEntry>& a,
                                                            const QelIOAutoRefCount<FSEntry>& b) const {
    // Parents are compared by address, so a freshly listed entry matches a stored one only if both
    // point to the same folder entry.
    return a->mpParent == b->mpParent && a->msName == b->msName;
}

FileChangeNotification::FSEntry::FSEntry(Allocator::ICoreAllocator* allocator)
    : mChildren(MakeSet(allocator, FSEntry::kChildrenTag)), mResume(mChildren.end()), mpAllocator(allocator) {
    msName.set_overflow_allocator(allocator);
}

void FileChangeNotification::FSEntry::SetAllocator(Allocator::ICoreAllocator* allocator) {
    mpAllocator = allocator;
    msName.set_overflow_allocator(allocator);
    if (mChildren.empty()) {
        mChildren = MakeSet(allocator, FSEntry::kChildrenTag);
        // Replacing the set invalidates its iterators, so the resume position has to be taken
        // again from the new one.
        mResume = mChildren.end();
    }
}

// An entry starts with a count of 0 and its first holder raises it to 1, so a release at 1 is the
// last and destroys it. The root is a plain member and must never be put into a holder, which
// would end up freeing it.
void FileChangeNotification::FSEntry::Release() {
    if (mnRefCount > 1) {
        --mnRefCount;
        return;
    }
    delete_object(this, mpAllocator);
}

FileChangeNotification::FileChangeNotification(Allocator::ICoreAllocator* allocator)
    : mpAllocator(allocator), mRoot(allocator), mChanged(MakeSet(allocator, kChangedSetTag)) {
    mWatchedDirectory[0] = 0;
}

FileChangeNotification::~FileChangeNotification() {
    Shutdown();
    // Shutdown stops only a watcher that went through Init; one that was merely started is stopped
    // here. Either way the thread has to end before the sets it works on are cleared.
    if (mbStarted) Stop();
    mChanged.clear();
    mRoot.mChildren.clear();
}

bool FileChangeNotification::Init() {
    mbInitialised = true;
    return true;
}

bool FileChangeNotification::Shutdown() {
    if (!mbInitialised) return false;
    mbInitialised = false;
    if (mbStarted) Stop();
    return true;
}

void FileChangeNotification::SetAllocator(Allocator::ICoreAllocator* allocator) {
    mpAllocator = allocator;
    if (mChanged.empty()) mChanged = MakeSet(allocator, kChangedSetTag);
    mRoot.SetAllocator(allocator);
}

bool FileChangeNotification::SetWatchedDirectory(const char16_t* path) {
    if (mbStarted || !path) return false;
    Text::Convert(mWatchedDirectory, 255, path);
    return true;
}

bool FileChangeNotification::SetWatchedDirectory(const char* path) {
    Path::PathString16 p;
    if (!path || ConvertPath(p, path) < 0) return false;
    return SetWatchedDirectory(p.c_str());
}

bool FileChangeNotification::SetChangeTypeFlags(int flags) {
    if (mbStarted) return false;
    mnChangeTypeFlags = flags;
    return true;
}

bool FileChangeNotification::SetOptionFlags(int flags) {
    if (mbStarted) return false;
    mnOptionFlags = flags;
    return true;
}

// Returns an entry with no references, or null when memory runs out. The caller must put it into a
// holder at once, or nothing will free it.
FileChangeNotification::FSEntry* FileChangeNotification::NewEntry() {
    Allocator::ICoreAllocator* allocator = mpAllocator ? mpAllocator : GetAllocator();
    void* p = allocator->Alloc(sizeof(FSEntry), "QelIO/QelFileChangeNotification/FSEntry", 0, alignof(FSEntry), 0);
    if (!p) return nullptr;
    return new (p) FSEntry(allocator);
}

bool FileChangeNotification::Start() {
    if (mbStarted) return true;
    if (!mpAllocator) SetAllocator(GetAllocator());
    if (!Directory::Exists(mWatchedDirectory)) return false;
    mbStarted = true;
    mRoot.mChildren.clear();
    // Files found here form the baseline and are not reported; only later differences are.
    BuildEntry(&mRoot, mWatchedDirectory, nullptr, true);
    mpResumeEntry = nullptr;
    if (mnOptionFlags & kWatchThreaded) {
        // Set before the thread begins, since Run leaves its loop as soon as it reads false.
        mbThreadRunning = true;
        Thread::ThreadParameters parameters;
        parameters.mnStackSize = 32768;
        mThread.Begin(this, nullptr, &parameters);
    }
    return true;
}

bool FileChangeNotification::Stop() {
    if (!mbStarted) return true;
    mbStarted = false;
    if (mThread.GetStatus() == Thread::Thread::kStatusRunning) {
        mbThreadRunning = false;
        mThread.WaitForEnd();
    }
    return true;
}

int FileChangeNotification::Run(void*) {
    while (mbThreadRunning) {
        Poll(100);
        // Three seconds between polls, in slices so that Stop need not wait them out.
        for (int i = 0; i < 30 && mbThreadRunning; ++i) Thread::ThreadSleep(Thread::ThreadTime(100LL));
    }
    return 0;
}

void FileChangeNotification::SendNotification(const char16_t* directory, const char16_t* name, int flags) {
    if (mpCallback) mpCallback(this, directory, name, flags, mpCallbackContext);
}

// Collects the parents from the entry up to the root, then writes them in reverse. A root "/data"
// with the file "a.txt" gives "/data/a.txt". Text that does not fit is cut, the result stays
// terminated and the length written is returned.
size_t FileChangeNotification::GetEntryPath(const FSEntry* entry, char16_t* buffer, size_t capacity) const {
    if (!buffer || capacity == 0) return 0;
    const FSEntry* chain[kMaxDepth];
    int n = 0;
    for (const FSEntry* e = entry; e && n < kMaxDepth; e = e->mpParent) chain[n++] = e;
    size_t length = 0;
    buffer[0] = 0;
    for (int i = n - 1; i >= 0; --i) {
        const auto& name = chain[i]->msName;
        for (char16_t c : name) {
            if (length + 1 >= capacity) break;
            buffer[length++] = c;
        }
        bool separator = i > 0 || chain[i]->mbDirectory;
        // The test on length 0 serves a watched "/": BuildEntry strips its separator and leaves an
        // empty name, and the slash is put back here. Two free units are required, one for the
        // slash and one for the terminator.
        if (separator && (length == 0 || buffer[length - 1] != '/') && length + 2 <= capacity) buffer[length++] = '/';
        buffer[length] = 0;
    }
    return length;
}

bool FileChangeNotification::EntryExists(const FSEntry* entry) const {
    char16_t path[1024];
    GetEntryPath(entry, path, 1024);
    return entry->mbDirectory ? Directory::Exists(path) : File::Exists(path);
}

void FileChangeNotification::GetFileTimeAndSize(const FSEntry* entry, uint32_t& time, uint32_t& size) const {
    char16_t path[1024];
    GetEntryPath(entry, path, 1024);
    time = File::GetTime(path, kFileTimeTypeLastModification);
    size = File::GetSize(path);
}

void FileChangeNotification::BuildEntry(FSEntry* entry, const char16_t* name, FSEntry* parent, bool directory,
                                        int depth) {
    entry->msName = name;
    entry->mbDirectory = directory;
    entry->mpParent = parent;
    entry->mnChangeFlags = 0;
    if (directory && !entry->msName.empty() && IsFilePathSeparator(entry->msName.back())) entry->msName.pop_back();
    char16_t path[1024];
    GetEntryPath(entry, path, 1024);
    if (!directory) {
        GetFileTimeAndSize(entry, entry->mnTime, entry->mnSize);
        return;
    }
    entry->mnTime = entry->mnSize = 0;
    // A link to a directory is kept as a leaf: following it could lead back into the tree for ever.
    Path::PathString8 path8;
    ConvertPath(path8, path);
    Path::StripTrailingSeparator(path8);
    // The separator was stripped because lstat on "link/" would examine the link's target rather
    // than the link. The root has no parent and skips the link test, so a watched directory may
    // itself be a link.
    if (depth + 1 >= kMaxDepth || (parent && Internal::IsSymbolicLink(path8.c_str()))) return;
    DirectoryIterator it;
    DirectoryIterator::EntryList list;
    int kinds = (mnOptionFlags & kWatchSubdirectories) ? (kEntryDirectory | kEntryFile) : kEntryFile;
    it.Read(path, list, nullptr, kinds, 1048576);
    for (auto& listed : list) {
        FSEntry* child = NewEntry();
        if (!child) break;
        // Built before it goes into the set: the set hashes its name and parent.
        QelIOAutoRefCount<FSEntry> held(child);
        BuildEntry(child, listed.msName.c_str(), entry, listed.mType == kEntryDirectory, depth + 1);
        entry->mChildren.insert(held);
    }
    // Taken after the last insertion, because an insertion may rehash the set and invalidate
    // earlier iterators.
    entry->mResume = entry->mChildren.begin();
}

// Lists just the files directly in the folder, with their present times and sizes. PollInternal
// moves the new ones into the tree, so they must be complete entries with the right parent.
void FileChangeNotification::GetChildFileEntrySet(FSEntry* directory, FSEntrySet& set) {
    char16_t path[1024];
    GetEntryPath(directory, path, 1024);
    DirectoryIterator it;
    DirectoryIterator::EntryList list;
    it.Read(path, list, nullptr, kEntryFile, 1048576);
    for (auto& listed : list) {
        FSEntry* child = NewEntry();
        if (!child) break;
        QelIOAutoRefCount<FSEntry> held(child);
        child->msName = listed.msName.c_str();
        child->mbDirectory = false;
        child->mpParent = directory;
        child->mnChangeFlags = 0;
        GetFileTimeAndSize(child, child->mnTime, child->mnSize);
        set.insert(held);
    }
}

// Compares one folder with a fresh listing and descends into its subfolders; true tells the caller
// to stop. With stored files a and b and b and c on disk, a is reported and erased, b is compared
// and struck from the listing, and c remains there to be added as new. The clock is read after
// each child, so even a spent budget allows one step.
bool FileChangeNotification::PollInternal(FSEntry* directory, uint32_t deadline) {
    bool stop = false;
    FSEntrySet current = MakeSet(directory->mpAllocator, FSEntry::kChildrenTag);
    GetChildFileEntrySet(directory, current);

    auto& children = directory->mChildren;
    while (directory->mResume != children.end() && !stop) {
        FSEntry* child = *directory->mResume;
        bool advance = true;
        if (child->mbDirectory) {
            if (EntryExists(child)) {
                mpResumeEntry = child;
                child->mResume = child->mChildren.begin();
                stop = PollInternal(child, deadline);
            }
        } else {
            // The listed entries have the same parent as the child, so the child itself finds its twin.
            auto found = current.find(*directory->mResume);
            if (found == current.end()) {
                child->mnChangeFlags = kChangeFileName;
                // Inserted before the erase below, since the reference held by mChanged keeps the
                // removed entry alive until it has been reported.
                mChanged.insert(*directory->mResume);
                directory->mResume = children.erase(directory->mResume);
                advance = false;
            } else {
                const FSEntry* now = *found;
                bool changed = false;
                if (now->mnTime != child->mnTime) {
                    child->mnChangeFlags |= kChangeModifiedTime;
                    child->mnTime = now->mnTime;
                    changed = true;
                }
                if (now->mnSize != child->mnSize) {
                    child->mnChangeFlags |= kChangeSize;
                    child->mnSize = now->mnSize;
                    changed = true;
                }
                if (changed) mChanged.insert(*directory->mResume);
                current.erase(found);
            }
        }
        if (!stop) {
            if (advance) ++directory->mResume;
            stop = GetCurrentFCNTime() >= deadline;
        }
    }
    if (directory->mResume == children.end()) {
        for (auto& fresh : current) {
            // A pass that resumed part-way through the folder compared the children before its resume position
            // in an earlier poll: those are still listed, and are not new.
            if (!children.insert(fresh).second) continue;
            fresh->mnChangeFlags = kChangeFileName;
            mChanged.insert(fresh);
        }
        // The insertions above may have rehashed the set, so the old position cannot be kept.
        directory->mResume = children.begin();
        mpResumeEntry = directory->mpParent;
        // A caller told to stop does not advance past this folder, so a folder that finishes as
        // the budget runs out moves its parent on itself. Finishing the root leaves mpResumeEntry
        // null, and the next poll begins a new pass.
        if (stop && directory->mpParent)
            ++directory->mpParent->mResume;
        else if (!directory->mpParent)
            stop = true;
    }
    return stop;
}

void FileChangeNotification::Poll(int timeBudgetMs) {
    // A poll that overlaps another, or is made from within a callback, returns at once instead of
    // waiting.
    if (!mbStarted || !mPollLock.SetValueConditional(1, 0)) return;
    uint32_t deadline = GetCurrentFCNTime() + static_cast<uint32_t>(timeBudgetMs);
    if (!mpResumeEntry) {
        mpResumeEntry = &mRoot;
        mRoot.mResume = mRoot.mChildren.begin();
    }
    mChanged.clear();
    PollInternal(mpResumeEntry, deadline);
    for (auto& entry : mChanged) {
        char16_t path[1024];
        // The raw parent pointer is still valid here because polling erases only files; folder
        // entries stay in the tree.
        GetEntryPath(entry->mpParent, path, 1024);
        SendNotification(path, entry->msName.c_str(), entry->mnChangeFlags);
    }
    mPollLock = 0;
}

}  // namespace IO
}  // namespace Qel
