// File queries: whether a file exists, its size and location, the name behind an open handle. Each opens the
// file read-only for a moment, along the same device selection and search path as an asynchronous open, on the
// calling thread (not through a device queue). Clients that need several facts keep a Handle or use
// GetLocationAndSize.
#pragma once

#include <cstdint>

namespace vx::core::filesys {

class Handle;

bool Exists(const char* path);
uint64_t GetSize(const char* path);
bool GetLocationAndSize(const char* path, uint64_t* location, uint64_t* size);
uint64_t GetSize(const Handle* handle);
uint64_t GetLocation(const Handle* handle);
// False when the name and its terminator do not fit the buffer.
bool GetNameFromHandle(const Handle* handle, char* buffer, unsigned size);

}  // namespace vx::core::filesys
