// The whole-file reader of the texture tools: the named file, read whole into memory with one zero byte after
// its contents. Names are taken below the read path, which is empty (the working folder) until it is set.
#pragma once

#include <cstddef>
#include <string>

class CPVRTResourceFile {
public:
    // The folder (with its trailing '/') that every later file name is read below.
    static void SetReadPath(const char* path);
    static const char* GetReadPath();

    // Reads the read path followed by fileName. A file that cannot be opened or read whole leaves the object
    // closed, with a line on stderr naming the file.
    explicit CPVRTResourceFile(const char* fileName);
    ~CPVRTResourceFile();
    CPVRTResourceFile(const CPVRTResourceFile&) = delete;
    CPVRTResourceFile& operator=(const CPVRTResourceFile&) = delete;

    // True only when the whole file was read.
    bool IsOpen() const { return m_data != nullptr; }
    // The contents followed by a zero byte, or null when closed.
    const void* DataPtr() const { return m_data; }
    // Bytes of the file (without the zero byte).
    size_t Size() const { return m_size; }
    // Frees the contents; the object is closed afterwards.
    void Close();

private:
    char* m_data = nullptr;
    size_t m_size = 0;
};
