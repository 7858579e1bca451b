/*
 * Reads and writes whole files as raw bytes, converts text between UTF-8, 16-bit and 32-bit units,
 * and captures what a shell command prints. Each converter calls Text::Convert twice, first with a
 * null buffer to learn the length, then to fill a buffer of that size. A file or command that
 * cannot be opened gives an empty string.
 */
#include "tests/io/common/TestSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "io/paths/TextConvert.h"

namespace qvtest {

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::u16string U16(const std::string& utf8) {
    int n = Qel::IO::Text::Convert(static_cast<char16_t*>(nullptr), 0, utf8.c_str());
    // A negative count, the sign of a failed conversion, becomes an empty string.
    std::u16string s(static_cast<size_t>(n < 0 ? 0 : n), u'\0');
    Qel::IO::Text::Convert(s.data(), s.size() + 1, utf8.c_str());
    return s;
}

std::string U8(const std::u16string& utf16) {
    int n = Qel::IO::Text::Convert(static_cast<char*>(nullptr), 0, utf16.c_str());
    std::string s(static_cast<size_t>(n), '\0');
    Qel::IO::Text::Convert(s.data(), s.size() + 1, utf16.c_str());
    return s;
}

std::vector<unsigned int> U32(const std::string& utf8) {
    int n = Qel::IO::Text::Convert(static_cast<unsigned int*>(nullptr), 0, utf8.c_str());
    // The extra element keeps the terminating zero inside the vector, so data() can serve as a
    // path.
    std::vector<unsigned int> v(static_cast<size_t>(n < 0 ? 0 : n) + 1, 0);
    Qel::IO::Text::Convert(v.data(), v.size(), utf8.c_str());
    return v;
}

std::string Shell(const std::string& command) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

}  // namespace qvtest
