#include "runtime/stdc/Process.h"

namespace Qel::StdC {

int GetCurrentProcessPath(char* pPath) {
    pPath[0] = 0;
    return 0;
}
int GetCurrentProcessPath(char16_t* pPath) {
    pPath[0] = 0;
    return 0;
}
int GetCurrentProcessDirectory(char* pDirectory) {
    pDirectory[0] = 0;
    return 0;
}
int GetCurrentProcessDirectory(char16_t* pDirectory) {
    pDirectory[0] = 0;
    return 0;
}

// The library reads no environment, starts no programs, runs no shell commands and opens no files with other
// programs: every request is refused or answers nothing.
uint32_t GetEnvironmentVar(const char*, char*, uint32_t) {
    return 0;
}
uint32_t GetEnvironmentVar(const char16_t*, char16_t* pValue, uint32_t nValueCapacity) {
    if (nValueCapacity > 0) pValue[0] = 0;
    return 0;
}

bool SetEnvironmentVar(const char*, const char*) {
    return false;
}
bool SetEnvironmentVar(const char16_t*, const char16_t*) {
    return false;
}

int Spawn(const char*, const char* const*, bool) {
    return -1;
}
int Spawn(const char16_t*, const char16_t* const*, bool) {
    return -1;
}
int ExecuteShellCommand(const char*) {
    return 0;
}
int ExecuteShellCommand(const char16_t*) {
    return 0;
}

bool SearchEnvironmentPath(const char*, char*, const char*) {
    return false;
}
bool SearchEnvironmentPath(const char16_t*, char16_t*, const char16_t*) {
    return false;
}

bool OpenFile(const char*) {
    return false;
}
bool OpenFile(const char16_t*) {
    return false;
}

}  // namespace Qel::StdC
