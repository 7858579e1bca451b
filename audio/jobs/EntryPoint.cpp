/*
 * Builds a job's entry point by laying down defaults first and then passing name and code through
 * the setters, which reduce every form of code to one untyped word plus a flag telling whether the
 * function takes a context.
 */
#include "audio/jobs/EntryPoint.h"

#include <cstdint>

namespace Qel::Jobs {

void EntryPoint::SetDefaults() {
    mName[0] = 0;
    mPriority = kJobPriorityNormal;
    mAffinity = kJobAffinityAll;
    mbBreakOnEntry = false;
    mbWantsContext = false;
    mpCode = nullptr;
}

EntryPoint::EntryPoint() {
    SetDefaults();
}

EntryPoint::EntryPoint(int code) {
    SetDefaults();
    SetCode(code);
}

EntryPoint::EntryPoint(JobEnvironment environment, const void* code, int size) {
    SetDefaults();
    SetCode(environment, code, size);
}

EntryPoint::EntryPoint(LocalJobWithContextFunction code) {
    SetDefaults();
    SetCode(code);
}

EntryPoint::EntryPoint(LocalJobFunction code) {
    SetDefaults();
    SetCode(code);
}

EntryPoint::EntryPoint(const char* name, LocalJobWithContextFunction code) {
    SetDefaults();
    SetName(name);
    SetCode(code);
}

EntryPoint::EntryPoint(const char* name, LocalJobFunction code) {
    SetDefaults();
    SetName(name);
    SetCode(code);
}

EntryPoint::EntryPoint(const char* name, JobEnvironment environment, const void* code, int size) {
    SetDefaults();
    SetName(name);
    SetCode(environment, code, size);
}

// Leaves mbWantsContext alone, so a raw address is taken in whichever form was set before; right
// after the defaults that is the form without a context.
void EntryPoint::SetCode(JobEnvironment environment, const void* code, int) {
    if (environment == kJobEnvironmentLocal) mpCode = code;
}

void EntryPoint::SetCode(LocalJobWithContextFunction code) {
    SetCode(kJobEnvironmentLocal, reinterpret_cast<const void*>(code), 0);
    mbWantsContext = true;
}

void EntryPoint::SetCode(LocalJobFunction code) {
    SetCode(kJobEnvironmentLocal, reinterpret_cast<const void*>(code), 0);
    mbWantsContext = false;
}

void EntryPoint::SetCode(int code) {
    // Widening through intptr_t keeps the sign: -1 becomes a word with all bits set.
    mpCode = reinterpret_cast<const void*>(static_cast<intptr_t>(code));
    mbWantsContext = false;
}

void EntryPoint::SetName(const char* name) {
    if (!name) {
        mName[0] = 0;
        return;
    }
    int n = 0;
    while (n < 16 && name[n] != 0) {
        mName[n] = name[n];
        ++n;
    }
    // The loop may fill all 16 bytes, and the terminator then replaces the last: "abc" ends at
    // index 3, while a 20-character name leaves n at 16 and ends at index 15.
    mName[n < 15 ? n : 15] = 0;
}

}  // namespace Qel::Jobs
