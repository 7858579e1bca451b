// Shared helpers of the I/O tests: a temporary folder per test and small file helpers.
#pragma once

#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace qvtest {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it when the object goes.
class TempDir : public qv_test::TempFolder {
public:
    TempDir() : TempFolder("qv-io") {}
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
std::u16string U16(const std::string& utf8);
std::string U8(const std::u16string& utf16);
// 32-bit text (terminated) from UTF-8.
std::vector<unsigned int> U32(const std::string& utf8);
// Runs a shell command and returns its standard output.
std::string Shell(const std::string& command);

}  // namespace qvtest
