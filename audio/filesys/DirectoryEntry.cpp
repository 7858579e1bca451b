/*
 * Lists the entries of a directory that match a pattern, one at a time, through a driver's search.
 * OpenDirectory sends a relative name along the search path and any other name to its own device,
 * and stores the first match. GetNextFile replaces that match until the driver has no more. The
 * search stays open until End, which the destructor and a new OpenDirectory both call.
 */
#include "audio/filesys/DirectoryEntry.h"

#include <cstdio>
#include <cstring>

#include "audio/filesys/Device.h"
#include "audio/filesys/Directory.h"
#include "audio/filesys/Manager.h"

namespace vx::core::filesys {

namespace {

// The search texts of a listing: false when one does not fit 255 characters, which would list another folder.
template <class... Parts>
bool Format(char (&out)[256], const char* format, Parts... parts) {
    // snprintf returns the full length even when it cuts the text: 255 fits with its terminator,
    // 256 does not.
    const int n = std::snprintf(out, sizeof(out), format, parts...);
    return n >= 0 && n < static_cast<int>(sizeof(out));
}

}  // namespace

DirectoryEntry::DirectoryEntry() = default;

DirectoryEntry::DirectoryEntry(const char* directory, const char* pattern) {
    OpenDirectory(directory, pattern);
}

DirectoryEntry::~DirectoryEntry() {
    End();
}

// The search goes back to the driver that began it. Clearing both pointers makes a second call
// harmless.
void DirectoryEntry::End() {
    if (mpSearch && mpDriver) mpDriver->FindEnd(mpSearch);
    mpSearch = nullptr;
    mpDriver = nullptr;
    mbValid = false;
}

void DirectoryEntry::OpenDirectory(const char* directory, const char* pattern) {
    End();
    if (!directory || std::strcmp(directory, ".") == 0) directory = "";
    // Device::GetInstance takes a leading "./" for a path on a device, so it is stripped to have
    // the search path used.
    if (directory[0] == '.' && (directory[1] == '/' || directory[1] == '\\')) directory += 2;
    if (!pattern) pattern = "*";
    Manager* m = Manager::GetInstance();
    Device* device = Device::GetInstance(directory, nullptr);
    if (!m || !device) return;
    char text[256] = {};
    void* search = nullptr;
    DeviceDriver* driver = nullptr;
    if (device == m->GetNullDevice()) {
        // Held during the whole walk, driver calls included, so that the list stays as it is.
        Qel::Thread::AutoMutex lock(m->GetSearchPathMutex());
        // The first folder with a match wins; the listings of several folders are not merged.
        for (const Manager::SearchPathInfo* info = m->GetSearchPathList().Front(); info && !search;
             info = List<Manager::SearchPathInfo>::Next(info)) {
            Device* d = info->GetDevice();
            if (!d || d == m->GetNullDevice() || !d->GetDriver()) continue;
            const char* p = info->GetPath();
            bool fits;
            if (!directory[0]) {
                fits = Format(text, "%s/%s", p, pattern);
            } else if (directory[0] == '/' || directory[0] == '\\') {
                const char* colon = std::strchr(p, ':');
                const int keep = colon ? static_cast<int>(colon - p) + 1 : static_cast<int>(std::strlen(p));
                fits = Format(text, "%.*s%s/%s", keep, p, directory, pattern);
            } else {
                fits = Format(text, "%s/%s/%s", p, directory, pattern);
            }
            if (!fits) continue;
            search = d->GetDriver()->FindBegin(text, &mFindData);
            if (search) driver = d->GetDriver();
        }
    } else if (DeviceDriver* d = device->GetDriver()) {
        const size_t length = std::strlen(directory);
        const bool endsWithSeparator = length > 0 && (directory[length - 1] == '/' || directory[length - 1] == '\\');
        if (!Format(text, endsWithSeparator ? "%s%s" : "%s/%s", directory, pattern)) return;
        search = d->FindBegin(text, &mFindData);
        if (search) driver = d;
    }
    if (!search) return;
    mpSearch = search;
    mpDriver = driver;
    mbValid = true;
    GetDirectory(text, mDirectoryPath);
}

void DirectoryEntry::GetNextFile() {
    mbValid = mpSearch && mpDriver && mpDriver->FindNext(mpSearch, &mFindData);
}

// out needs room for the directory part, the name and a terminator. Once the listing has run out,
// the result is null and out is untouched.
char* DirectoryEntry::GetPath(char* out) const {
    if (!mbValid) return nullptr;
    std::strcpy(out, mDirectoryPath);
    std::strcat(out, mFindData.name);
    return out;
}

}  // namespace vx::core::filesys
