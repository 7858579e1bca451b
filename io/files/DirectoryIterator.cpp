#include "io/files/DirectoryIterator.h"

#include <sys/stat.h>

#include <cstring>

#include "io/files/File.h"
#include "io/paths/Path.h"
#include "io/paths/PathConvert.h"
#include "io/paths/TextConvert.h"

namespace Qel {
namespace IO {

EntryFindData::EntryFindData() {
    memset(static_cast<void*>(this), 0, sizeof(*this));
}

namespace {

size_t Len16(const char16_t* s) {
    return Text::Length(s);
}

// Reads the next entry whose name converts to UTF-16 and passes the filter; null at the end.
dirent* NextMatch(DIR* d, const char16_t* filter, bool skipDots, char16_t (&name)[1024]) {
    for (;;) {
        dirent* e = readdir(d);
        if (!e) return nullptr;
        bool dot = strcmp(e->d_name, ".") == 0, dotdot = strcmp(e->d_name, "..") == 0;
        if (skipDots && (dot || dotdot)) continue;
        if (Text::Convert(name, 1024, e->d_name) < 0) continue;  // not representable as UTF-16
        if (filter && *filter && !FnMatch(filter, name, 0)) continue;
        return e;
    }
}

// Stores the entry's name (with '/' for a directory), its times and its size.
void Describe(EntryFindData* record, const char* directory8, const dirent* e, const char16_t* name) {
    Text::Convert(record->mName, 1024, name);
    Path::PathString8 full(directory8);
    if (full.empty() || full.back() != '/') full.push_back('/');
    full += e->d_name;
    struct stat st;
    bool ok = stat(full.c_str(), &st) == 0;
    record->mbIsDirectory = ok && (st.st_mode & 0xF000) == 0x4000;
    if (record->mbIsDirectory) {
        size_t n = Len16(record->mName);
        if (n + 1 < 1024 && (n == 0 || record->mName[n - 1] != '/')) {
            record->mName[n] = '/';
            record->mName[n + 1] = 0;
        }
    }
    record->mCreationTime = ok ? static_cast<uint32_t>(st.st_ctime) : 0;
    record->mModificationTime = ok ? static_cast<uint32_t>(st.st_mtime) : 0;
    record->mSize = ok ? static_cast<uint32_t>(st.st_size) : 0;
}

}  // namespace

namespace Internal {

void FilterEntries(EntryFindData* record, const char16_t* filter) {
    Path::EnsureTrailingSeparator(record->mDirectoryPath, 1024);
    if (filter)
        Text::Convert(record->mEntryFilterPattern, 1024, filter);
    else
        Text::Convert(record->mEntryFilterPattern, 1024, u"*");
}

}  // namespace Internal

EntryFindData* EntryFindFirst(const char16_t* directory, const char16_t* filter, EntryFindData* record) {
    if (!directory || !*directory) return nullptr;
    Path::PathString8 dir8;
    if (ConvertPath(dir8, directory) <= 0) return nullptr;
    DIR* d = opendir(dir8.c_str());
    if (!d) return nullptr;
    char16_t name[1024];
    dirent* e = NextMatch(d, filter, true, name);
    if (!e) {
        closedir(d);
        return nullptr;
    }
    if (!record) {
        record = Internal::Allocate<EntryFindData>(GetAllocator(), "QelIO/QelFileDirectory/EntryFindData");
        if (!record) {
            closedir(d);
            return nullptr;
        }
        record->mbAllocated = true;
    }
    Text::Convert(record->mDirectoryPath, 1024, directory);
    Describe(record, dir8.c_str(), e, name);
    Internal::FilterEntries(record, filter);
    record->mpPlatformHandle = d;
    return record;
}

EntryFindData* EntryFindNext(EntryFindData* record) {
    if (!record || !record->mpPlatformHandle) return nullptr;
    Path::PathString8 dir8;
    ConvertPath(dir8, record->mDirectoryPath);
    char16_t name[1024];
    dirent* e = NextMatch(record->mpPlatformHandle, record->mEntryFilterPattern, false, name);
    if (!e) return nullptr;
    Describe(record, dir8.c_str(), e, name);
    return record;
}

void EntryFindFinish(EntryFindData* record) {
    if (!record) return;
    if (record->mpPlatformHandle) closedir(record->mpPlatformHandle);
    record->mpPlatformHandle = nullptr;
    if (record->mbAllocated) Internal::Free(GetAllocator(), record);
}

size_t DirectoryIterator::Read(const char16_t* directory, EntryList& list, const char16_t* filter, int kinds,
                               size_t maximum) {
    EntryFindData record;
    size_t n = 0;
    EntryFindData* found = EntryFindFirst(directory, filter, &record);
    const bool started = found != nullptr;
    while (found && n < maximum) {
        bool dots = StrEq(record.mName, u"./") || StrEq(record.mName, u"../");
        if (!dots &&
            ((record.mbIsDirectory && (kinds & kEntryDirectory)) || (!record.mbIsDirectory && (kinds & kEntryFile)))) {
            list.emplace_back(record.mbIsDirectory ? kEntryDirectory : kEntryFile, record.mName);
            Entry& entry = list.back();
            entry.mCreationTime = record.mCreationTime;
            entry.mModificationTime = record.mModificationTime;
            entry.mSize = record.mSize;
            ++n;
        }
        found = EntryFindNext(&record);
    }
    EntryFindFinish(&record);
    if (started) {
        for (int bit : {kEntryCurrent, kEntryParent}) {
            if ((kinds & bit) && n < maximum) {
                list.emplace_front(kEntryDirectory, bit == kEntryCurrent ? u"./" : u"../");
                Entry& entry = list.front();
                entry.mCreationTime = record.mCreationTime;
                entry.mModificationTime = record.mModificationTime;
                entry.mSize = record.mSize;
                ++n;
            }
        }
    }
    return n;
}

size_t DirectoryIterator::ReadRecursive(const char16_t* directory, EntryList& list, const char16_t* filter, int kinds,
                                        bool includeBaseDirectoryInSearch, bool fullPaths, size_t maximum) {
    if (!directory) return 0;
    if (mnRecursionIndex++ == 0) {
        mnRecursionCount = 0;
        mpBaseDirectory = directory;
        size_t length = Len16(directory);
        mnBaseDirectoryLength = length + ((length == 0 || !IsFilePathSeparator(directory[length - 1])) ? 1 : 0);
    }
    const size_t dirLength = Len16(directory);
    const bool needsSeparator = dirLength == 0 || !IsFilePathSeparator(directory[dirLength - 1]);
    auto finishName = [&](Path::PathString16& name) {
        if (!fullPaths) {
            size_t cut = mnBaseDirectoryLength < name.length() ? mnBaseDirectoryLength : name.length();
            name.erase(name.begin(), name.begin() + cut);
        }
    };

    if ((kinds & kEntryFile) && (includeBaseDirectoryInSearch || mnRecursionIndex > 1) && mnRecursionCount < maximum) {
        EntryList files;
        Read(directory, files, filter, kEntryFile, maximum - mnRecursionCount);
        for (Entry& e : files) {
            ++mnRecursionCount;
            Path::PathString16 name(directory);
            if (needsSeparator) name.push_back('/');
            name.append(e.msName.begin(), e.msName.end());
            finishName(name);
            e.msName = name;
        }
        list.splice(list.end(), files);
    }

    if (mnRecursionCount < maximum) {
        EntryList directories;
        Read(directory, directories, nullptr, kEntryDirectory, 1048576);
        for (Entry& e : directories) {
            if (mnRecursionCount >= maximum) break;
            Path::PathString16 path(directory);
            Path::Append(path, e.msName);
            if ((kinds & kEntryDirectory) && (!filter || FnMatch(filter, e.msName.c_str(), kFnMatchCaseFold))) {
                ++mnRecursionCount;
                list.emplace_back(kEntryDirectory, path.c_str());
                finishName(list.back().msName);
            }
            // A symbolic link to a directory is listed but never entered: it may lead out of the tree or
            // back into it.
            Path::PathString8 path8;
            ConvertPath(path8, path.c_str());
            Path::StripTrailingSeparator(path8);
            if (!Internal::IsSymbolicLink(path8.c_str()))
                ReadRecursive(path.c_str(), list, filter, kinds, true, fullPaths, maximum);
        }
    }
    --mnRecursionIndex;
    return mnRecursionCount;
}

namespace File {

bool PatternExists(const char16_t* pattern) {
    if (!pattern || !*pattern) return false;
    const char16_t* end = Path::StrEnd(pattern);
    const char16_t* name = Path::GetFileName(pattern, end);
    Path::PathString16 directory(pattern, name);
    if (directory.empty()) directory = u"./";
    EntryFindData record;
    EntryFindData* found = EntryFindFirst(directory.c_str(), name, &record);
    EntryFindFinish(&record);
    return found != nullptr;
}

bool PatternExists(const char* pattern) {
    Path::PathString16 p;
    return ConvertPath(p, pattern) > 0 && PatternExists(p.c_str());
}

bool PatternExists(const unsigned int* pattern) {
    Path::PathString16 p;
    return ConvertPath(p, pattern) > 0 && PatternExists(p.c_str());
}

}  // namespace File
}  // namespace IO
}  // namespace Qel
