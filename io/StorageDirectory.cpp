/*
 * Works out where the program's folders lie from environment variables and the program's own
 * location, and describes the storage places as a list of StorageInfos. GetAllStorageList clears
 * the list and runs one append step per requested flag, in a fixed order on which the callers that
 * take the first entry depend. The dedicated folder name and the pointer to the user-specified
 * roots are shared by all callers and must be set before a list is built, since the entries are
 * computed from them at that moment. The Vimble functions at the end are thin wrappers that return
 * results by value.
 */
#include "io/StorageDirectory.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "io/files/Directory.h"
#include "io/files/File.h"
#include "io/paths/Path.h"
#include "io/streams/FileStream.h"

namespace Qel {
namespace IO {
namespace {

Path::PathString8 sDedicatedDirectoryName;
const StorageRootList* sCustomExternalStorageDirectories = nullptr;

// An empty variable counts as unset, so the callers go on to their next choice.
const char* Env(const char* name) {
    const char* v = getenv(name);
    return (v && *v) ? v : nullptr;
}

Path::PathString8 WithSeparator(Path::PathString8 p) {
    Path::EnsureTrailingSeparator(p);
    return p;
}

bool IsDirectoryPath(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// app/native one level above the folder that holds the program (build/bin, build/tests).
bool BuildTreeResources(Path::PathString8& out) {
    // The program does not move while it runs; every picture a layout loads asks for this folder.
    static const std::string path = [] {
        // readlink adds no terminator, so the string is built from the returned length. If the
        // call fails, the empty string is kept for the rest of the run and the caller uses its
        // fallback.
        char exe[4096];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
        return n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string();
    }();
    if (path.empty()) return false;
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    // Two cuts at the last slash lead to the parent folder: /x/build/bin/game gives /x/build/bin,
    // then /x/build, and the candidate is /x/build/app/native.
    std::string bin = path.substr(0, slash);
    slash = bin.rfind('/');
    if (slash == std::string::npos) return false;
    std::string candidate = bin.substr(0, slash) + "/app/native";
    // Only the program's path is remembered; this check runs on each call, so the folder is
    // noticed even if it appears later.
    if (!IsDirectoryPath(candidate)) return false;
    out = (candidate + "/").c_str();
    return true;
}

}  // namespace

const char* const StorageDirectory::kProbeFileName = "QelmIOWriteTest2011";

bool StorageDirectory::GetAppBundledResourceDirectory(Path::PathString8& out) {
    if (const char* v = Env("QUORVANE_APP_DIR"))
        out = WithSeparator(Path::PathString8(v));
    else if (!BuildTreeResources(out))
        out = "app/native/";
    return true;
}

// The first variable that is set wins, whether or not its folder exists, and nothing is created
// here. QUORVANE_DATA_DIR is taken as the data folder itself, while the other two are parents:
// XDG_DATA_HOME=/x gives /x/quorvane/.
bool StorageDirectory::GetDocumentsDirectory(Path::PathString8& out) {
    if (const char* v = Env("QUORVANE_DATA_DIR")) {
        out = WithSeparator(Path::PathString8(v));
    } else if (const char* xdg = Env("XDG_DATA_HOME")) {
        out = WithSeparator(Path::PathString8(xdg));
        out += "quorvane/";
    } else if (const char* home = Env("HOME")) {
        out = WithSeparator(Path::PathString8(home));
        out += ".local/share/quorvane/";
    } else {
        out = "data/";
    }
    return true;
}

bool StorageDirectory::GetSharedDirectory(Path::PathString8& out) {
    if (const char* v = Env("QUORVANE_SHARED_DIR")) {
        out = WithSeparator(Path::PathString8(v));
    } else {
        GetDocumentsDirectory(out);
        out += "shared/";
    }
    return true;
}

void StorageDirectory::SetDedicatedDirectoryName(const Path::PathString8& name) {
    sDedicatedDirectoryName = name;
    // An empty name stays empty, so that appending it in GetDedicatedDirectory leaves the root
    // unchanged.
    if (!name.empty()) Path::EnsureTrailingSeparator(sDedicatedDirectoryName);
}

Path::PathString8 StorageDirectory::GetDedicatedDirectory(const Path::PathString8& root) {
    Path::PathString8 result(root);
    result += sDedicatedDirectoryName;  // a path join
    return result;
}

// Keeps the pointer, not a copy: the list must outlive every later listing of user-specified
// storage, or be replaced by null first.
void StorageDirectory::SetCustomExternalStorageDirectories(const StorageRootList* roots) {
    sCustomExternalStorageDirectories = roots;
}

// Entries come out as internal, shared, user-specified, whatever the order of the flag bits. A
// failing step ends the listing and leaves the earlier entries in place.
bool StorageDirectory::GetAllStorageList(StorageInfosList& list, unsigned flags) {
    list.clear();
    if ((flags & StorageInfos::kTypeInternal) && !AppendInternalStorageList(list)) return false;
    if ((flags & StorageInfos::kTypePrimaryExternal) && !AppendPrimaryExternalStorageList(list)) return false;
    if ((flags & StorageInfos::kTypeSecondaryExternal) && !AppendSecondaryExternalStorageList(list)) return false;
    if ((flags & StorageInfos::kTypeShared) && !AppendSharedStorageList(list)) return false;
    if ((flags & StorageInfos::kTypeUserSpecified) && !AppendUserSpecifiedStorageList(list)) return false;
    return true;
}

// The state is stated as available without a test; only the presence of the dedicated folder is
// looked up. The root directory stays empty for this type.
bool StorageDirectory::AppendInternalStorageList(StorageInfosList& list) {
    StorageInfos info;
    info.mType = StorageInfos::kTypeInternal;
    info.mAccessibility = StorageInfos::kAccessibilityInternal;
    GetDocumentsDirectory(info.mDedicatedDirectory);
    info.mDedicatedPresent = GetDirectoryPresence(info.mDedicatedDirectory) ? 1 : 0;
    info.mMounted = info.mReadable = info.mWritable = 1;
    list.push_back(info);
    return true;
}

// No removable or external storage on this machine: nothing to add.
bool StorageDirectory::AppendPrimaryExternalStorageList(StorageInfosList&) {
    return true;
}
bool StorageDirectory::AppendSecondaryExternalStorageList(StorageInfosList&) {
    return true;
}

bool StorageDirectory::AppendSharedStorageList(StorageInfosList& list) {
    StorageInfos info;
    info.mType = StorageInfos::kTypeShared;
    info.mAccessibility = StorageInfos::kAccessibilityShared;
    GetSharedDirectory(info.mRootDirectory);
    info.mDedicatedDirectory = GetDedicatedDirectory(info.mRootDirectory);
    info.mDedicatedPresent = GetDirectoryPresence(info.mDedicatedDirectory) ? 1 : 0;
    info.mMounted = info.mReadable = info.mWritable = 1;
    list.push_back(info);
    return true;
}

bool StorageDirectory::AppendUserSpecifiedStorageList(StorageInfosList& list) {
    return AppendMountedStorageList(sCustomExternalStorageDirectories, StorageInfos::kTypeUserSpecified,
                                    StorageInfos::kAccessibilityUserSpecified, list);
}

bool StorageDirectory::AppendMountedStorageList(const StorageRootList* roots, StorageInfos::Type type,
                                                StorageInfos::Accessibility accessibility, StorageInfosList& list) {
    if (!roots) return true;
    for (const auto& root : *roots) {
        // Roots that do not exist are left out rather than listed as unmounted.
        if (!Directory::Exists(root.c_str())) continue;
        StorageInfos info;
        info.mRootDirectory = root;
        info.mDedicatedDirectory = GetDedicatedDirectory(root);
        Path::EnsureTrailingSeparator(Path::Normalize(info.mRootDirectory));
        Path::EnsureTrailingSeparator(Path::Normalize(info.mDedicatedDirectory));
        info.mType = type;
        info.mAccessibility = accessibility;
        info.mMounted = info.mReadable = 1;
        // Unlike the internal and shared entries, these roots are tested by really writing to
        // them.
        info.mWritable = GetDirectoryWritability(info.mRootDirectory);
        info.mDedicatedPresent = GetDirectoryPresence(info.mDedicatedDirectory) ? 1 : 0;
        list.push_back(info);
    }
    return true;
}

// Takes the first writable entry whose dedicated folder exists or can be created. When the result
// is false, out may still hold the last folder tried.
bool StorageDirectory::GetWritableStorageDirectory(unsigned flags, Path::PathString8& out) {
    StorageInfosList list;
    GetAllStorageList(list, flags);
    for (const auto& info : list) {
        // The comparison is with 1 because an unset state is -1, which would otherwise pass as
        // true.
        if (info.mWritable != 1) continue;
        out = info.mDedicatedDirectory;
        if (Directory::EnsureExists(out.c_str())) return true;
    }
    return false;
}

bool StorageDirectory::GetDirectoryPresence(const Path::PathString8& folder) {
    return Directory::Exists(folder.c_str());
}

// Finds out by creating a file and deleting it again, so a file that already bears the probe name
// is lost. With an empty folder the probe is the bare name, in the working directory.
int StorageDirectory::GetDirectoryWritability(const Path::PathString8& folder) {
    Path::PathString8 probe(folder);
    if (!probe.empty()) Path::EnsureTrailingSeparator(probe);
    probe += kProbeFileName;
    FileStream stream(probe.c_str());
    if (!stream.Open(kAccessWrite, kCreateAlways, kShareRead, 0)) return 0;
    stream.Close();
    File::Remove(probe.c_str());
    return 1;
}

}  // namespace IO

namespace Vimble {

IO::Path::PathString8 GetAppBundledResourceDirectory() {
    IO::Path::PathString8 p;
    IO::StorageDirectory::GetAppBundledResourceDirectory(p);
    return p;
}

IO::Path::PathString8 GetAppDataDirectory() {
    IO::Path::PathString8 p;
    IO::StorageDirectory::GetDocumentsDirectory(p);
    return p;
}

int GetExternalStorageState() {
    IO::StorageInfosList list;
    // 22 is 2 + 4 + 16: primary external, secondary external and shared. The two external steps
    // add nothing, so the first entry is the shared one.
    IO::StorageDirectory::GetAllStorageList(list, 22);
    if (list.empty() || list[0].mType == IO::StorageInfos::kTypeInternal) return 0;
    if (list[0].mMounted == 0 || list[0].mReadable == 0) return 1;
    // The results rise with access: 0 for no external entry, 1 for one not mounted or not
    // readable, 2 for read-only, 3 for writable. The shared entry has all three states at 1 and
    // gives 3.
    return list[0].mWritable != 0 ? 3 : 2;
}

IO::Path::PathString8 GetExternalStorageDirectory() {
    IO::StorageInfosList list;
    IO::StorageDirectory::GetAllStorageList(list, 22);
    return list.empty() ? IO::Path::PathString8() : list[0].mRootDirectory;
}

}  // namespace Vimble
}  // namespace Qel
