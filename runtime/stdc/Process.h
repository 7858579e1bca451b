// The process and its environment. This system runs sandboxed with no access to other programs, the shell or
// the environment, so every operation gives a fixed answer that callers read as "unavailable", and touches
// nothing outside the process.
#pragma once

#include <cstdint>

namespace Qel::StdC {

// An empty text; 0.
int GetCurrentProcessPath(char* pPath);
int GetCurrentProcessPath(char16_t* pPath);
int GetCurrentProcessDirectory(char* pDirectory);
int GetCurrentProcessDirectory(char16_t* pDirectory);

// The 8-bit form writes nothing; the 16-bit form writes an empty text when the capacity allows. 0.
uint32_t GetEnvironmentVar(const char* pName, char* pValue, uint32_t nValueCapacity);
uint32_t GetEnvironmentVar(const char16_t* pName, char16_t* pValue, uint32_t nValueCapacity);
bool SetEnvironmentVar(const char* pName, const char* pValue);          // false
bool SetEnvironmentVar(const char16_t* pName, const char16_t* pValue);  // false

int Spawn(const char* pPath, const char* const* pArgv, bool bWait);          // -1
int Spawn(const char16_t* pPath, const char16_t* const* pArgv, bool bWait);  // -1
int ExecuteShellCommand(const char* pCommand);                               // 0
int ExecuteShellCommand(const char16_t* pCommand);                           // 0

// False; the path buffer is left as it was.
bool SearchEnvironmentPath(const char* pFileName, char* pPath, const char* pEnvironmentVar = nullptr);
bool SearchEnvironmentPath(const char16_t* pFileName, char16_t* pPath, const char16_t* pEnvironmentVar = nullptr);

bool OpenFile(const char* pPath);      // false
bool OpenFile(const char16_t* pPath);  // false

}  // namespace Qel::StdC
