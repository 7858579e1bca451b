// A path held in fixed storage of 2048 UTF-16 units, whose drive, directory, file name and extension can be
// read, replaced, trimmed and compared. It owns no heap memory and is copied as a plain value.
#pragma once

#include <cstddef>

#include "io/paths/LegacyPath.h"

namespace Qel {
namespace IO {

class FilePath {
public:
    enum PathPos : int {
        kPathPosDrive = 0,
        kPathPosDirectory = 1,
        kPathPosFileName = 2,
        kPathPosExtension = 3,
        kPathPosEnd = 4,
    };
    static constexpr size_t kMaxPathLength = 2048;

    FilePath() { mPath[0] = 0; }
    explicit FilePath(const char16_t* path) {
        mPath[0] = 0;
        SetPath(path);
    }
    FilePath(const char16_t* drive, const char16_t* directory, const char16_t* fileName, const char16_t* extension) {
        mPath[0] = 0;
        SetPath(drive, directory, fileName, extension);
    }

    const char16_t* GetPath() const { return mPath; }
    const char16_t* GetFileNameAndExtension() const { return Position(kPathPosFileName); }
    const char16_t* GetExtension() const { return Position(kPathPosExtension); }

    size_t GetDrive(char16_t* buffer, size_t capacity) const { return Copy(0, 1, buffer, capacity); }
    size_t GetDirectory(char16_t* buffer, size_t capacity) const { return Copy(1, 2, buffer, capacity); }
    size_t GetFileName(char16_t* buffer, size_t capacity) const { return Copy(2, 3, buffer, capacity); }
    size_t GetExtension(char16_t* buffer, size_t capacity) const { return Copy(3, 4, buffer, capacity); }
    size_t GetPath(char16_t* buffer, size_t capacity) const { return Copy(0, 4, buffer, capacity); }
    size_t GetFileNameAndExtension(char16_t* buffer, size_t capacity) const { return Copy(2, 4, buffer, capacity); }
    size_t GetDriveAndDirectory(char16_t* buffer, size_t capacity) const { return Copy(0, 2, buffer, capacity); }

    bool SetDrive(const char16_t* text, bool split = false) { return ReplacePathComponent(0, 1, text, split); }
    bool SetDirectory(const char16_t* text, bool split = false) { return ReplacePathComponent(1, 2, text, split); }
    bool SetFileName(const char16_t* text, bool split = false) { return ReplacePathComponent(2, 3, text, split); }
    bool SetExtension(const char16_t* text, bool split = false) { return ReplacePathComponent(3, 4, text, split); }
    bool SetDriveAndDirectory(const char16_t* text, bool split = false) {
        return ReplacePathComponent(0, 2, text, split);
    }
    bool SetFileNameAndExtension(const char16_t* text, bool split = false) {
        return ReplacePathComponent(2, 4, text, split);
    }
    bool SetPath(const char16_t* path);
    bool SetPath(const char16_t* drive, const char16_t* directory, const char16_t* fileName, const char16_t* extension);

    void TrimToDriveAndDirectory();
    void TrimToRoot();
    bool RemoveLastDirectory();
    bool AppendDirectory(const char16_t* text);
    void Clear() { mPath[0] = 0; }

    int CompareDrive(const FilePath& other, FileSystem fs = 1) const { return Compare(other, 0, 1, false, fs); }
    int CompareDirectory(const FilePath& other, FileSystem fs = 1) const { return Compare(other, 1, 2, false, fs); }
    int CompareFileName(const FilePath& other, FileSystem fs = 1) const { return Compare(other, 2, 3, false, fs); }
    int CompareExtension(const FilePath& other, FileSystem fs = 1) const { return Compare(other, 3, 4, false, fs); }
    int ComparePath(const FilePath& other, bool partByPart = false, FileSystem fs = 1) const {
        return Compare(other, 0, 4, partByPart, fs);
    }
    int CompareDriveAndDirectory(const FilePath& other, bool partByPart = false, FileSystem fs = 1) const {
        return Compare(other, 0, 2, partByPart, fs);
    }
    int CompareFileNameAndExtension(const FilePath& other, bool partByPart = false, FileSystem fs = 1) const {
        return Compare(other, 2, 4, partByPart, fs);
    }

    // Positive when the first range orders lower; '/' orders above every other unit. Past the end of the
    // shorter range a 0 unit is compared.
    static int CompareSubstrings(const char16_t* begin1, const char16_t* end1, const char16_t* begin2,
                                 const char16_t* end2, FileSystem fs);
    static int CompareSubstrings(int first, int last, const FilePath& a, const FilePath& b, FileSystem fs,
                                 bool partByPart);
    // Copies [begin, end) when it fits with its terminator; returns the range's length either way.
    static size_t SafeSubstringCopy(const char16_t* begin, const char16_t* end, char16_t* destination, size_t capacity);
    bool SafeReplace(const char16_t* rangeBegin, const char16_t* rangeEnd, const char16_t* textBegin,
                     const char16_t* textEnd, char16_t prefix, char16_t suffix);
    bool ReplacePathComponent(int first, int last, const char16_t* text, bool split);

private:
    static void Split(const char16_t* path, const char16_t* (&positions)[5]);
    const char16_t* Position(int which) const {
        const char16_t* p[5];
        Split(mPath, p);
        return p[which];
    }
    size_t Copy(int first, int last, char16_t* buffer, size_t capacity) const {
        const char16_t* p[5];
        Split(mPath, p);
        return SafeSubstringCopy(p[first], p[last], buffer, capacity);
    }
    int Compare(const FilePath& other, int first, int last, bool partByPart, FileSystem fs) const {
        return CompareSubstrings(first, last, *this, other, fs, partByPart);
    }

    char16_t mPath[kMaxPathLength];
};

}  // namespace IO
}  // namespace Qel
