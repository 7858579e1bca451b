// Directory operations on the calling thread, straight on the drivers: create (optionally with the missing
// parents), remove (optionally with the contents: subdirectories recursively, files with bit 1; symbolic links
// are unlinked, never followed), test, delete a file; and the small path chores of listing and of the POSIX
// driver.
#pragma once

namespace vx::core::filesys {

enum : unsigned {
    kCreateParents = 1,   // CreateDirectory
    kRemoveContents = 1,  // RemoveDirectory: subdirectories first
    kRemoveFiles = 2,     // RemoveDirectory with kRemoveContents: files too; without it a file fails the removal
};

bool CreateDirectory(const char* path, unsigned flags);
bool RemoveDirectory(const char* path, unsigned flags);
bool DirectoryExists(const char* path);
// Relative paths are taken from the working directory, not the search path.
bool Delete(const char* path);

// Copies text into out with every "\" as "/" (out holds strlen(text) + 1 bytes); a null text converts out in place.
char* ReplaceSlashes(char* out, const char* text);
const char* FindLastSeparator(const char* text);
// After the last separator; null when there is none.
const char* FindFileName(const char* text);
// text up to and including its last separator (out holds strlen(text) + 1 bytes); "" without one.
void GetDirectory(const char* text, char* out);

}  // namespace vx::core::filesys
