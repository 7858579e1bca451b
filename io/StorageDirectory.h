// The program's folders: the read-only application resources ("app/native/"), the writable data folder
// ("data/") and shared storage ("shared/"), and the list of storage locations with their state.
//
// On Linux the folders are placed as a desktop program's would be:
//   resources  $QUORVANE_APP_DIR, else app/native beside the program's bin/ folder in a build tree, else
//              "app/native/" below the working directory;
//   data       $QUORVANE_DATA_DIR, else $XDG_DATA_HOME/quorvane/, else ~/.local/share/quorvane/;
//   shared     $QUORVANE_SHARED_DIR, else the folder "shared/" inside the data folder.
// Every path handed out ends with '/'.
#pragma once

#include <vector>

#include "io/paths/PathString.h"

namespace Qel {
namespace IO {

struct StorageInfos {
    enum Type : int {
        kTypeInternal = 1,
        kTypePrimaryExternal = 2,
        kTypeSecondaryExternal = 4,
        kTypeUserSpecified = 8,
        kTypeShared = 16,
        kTypeNone = 32,
    };
    enum Accessibility : int {
        kAccessibilityInternal = 0,
        kAccessibilityShared = 1,
        kAccessibilityUserSpecified = 2,
    };

    Type mType = kTypeNone;
    int mMounted = -1;
    int mReadable = -1;
    int mWritable = -1;
    int mDedicatedPresent = -1;
    Accessibility mAccessibility = kAccessibilityUserSpecified;
    Path::PathString8 mDedicatedDirectory;
    Path::PathString8 mRootDirectory;
};

using StorageInfosList = std::vector<StorageInfos>;
using StorageRootList = std::vector<Path::PathString8>;

class StorageDirectory {
public:
    static const char* const kProbeFileName;  // "QelmIOWriteTest2011"

    static bool GetAppBundledResourceDirectory(Path::PathString8& out);
    static bool GetDocumentsDirectory(Path::PathString8& out);
    static bool GetSharedDirectory(Path::PathString8& out);

    static void SetDedicatedDirectoryName(const Path::PathString8& name);
    static Path::PathString8 GetDedicatedDirectory(const Path::PathString8& root);
    // The roots of user-specified storage; null (the default) means none.
    static void SetCustomExternalStorageDirectories(const StorageRootList* roots);

    static bool GetAllStorageList(StorageInfosList& list, unsigned flags);
    static bool AppendInternalStorageList(StorageInfosList& list);
    static bool AppendPrimaryExternalStorageList(StorageInfosList& list);
    static bool AppendSecondaryExternalStorageList(StorageInfosList& list);
    static bool AppendSharedStorageList(StorageInfosList& list);
    static bool AppendUserSpecifiedStorageList(StorageInfosList& list);
    static bool AppendMountedStorageList(const StorageRootList* roots, StorageInfos::Type type,
                                         StorageInfos::Accessibility accessibility, StorageInfosList& list);
    static bool GetWritableStorageDirectory(unsigned flags, Path::PathString8& out);
    static bool GetDirectoryPresence(const Path::PathString8& folder);
    static int GetDirectoryWritability(const Path::PathString8& folder);
};

}  // namespace IO

namespace Vimble {
Qel::IO::Path::PathString8 GetAppBundledResourceDirectory();
Qel::IO::Path::PathString8 GetAppDataDirectory();
int GetExternalStorageState();
Qel::IO::Path::PathString8 GetExternalStorageDirectory();
}  // namespace Vimble

}  // namespace Qel
