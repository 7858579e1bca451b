#pragma once
// A folder of the test's own below the temporary folder ($TMPDIR or /tmp), removed with what it holds when the
// object goes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace qv_test {

class TempFolder {
public:
    // The folder's name starts with the prefix (letters, digits and '-').
    explicit TempFolder(const std::string& prefix = "qv-test") {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()))
            m_path = buffer.data();
        else
            ADD_FAILURE() << "cannot make a temporary folder " << pattern;
    }
    ~TempFolder() {
        if (m_path.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Empty when the folder could not be made (the test has failed then).
    const std::string& path() const { return m_path; }
    // A path below the folder.
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

    // Writes the bytes to a file below the folder, making the folders on the way; false when it cannot.
    bool Write(const std::string& relative, const std::string& bytes) const {
        const std::filesystem::path file = *this / relative;
        std::error_code error;
        std::filesystem::create_directories(file.parent_path(), error);
        std::ofstream out(file, std::ios::binary);
        out << bytes;
        return bool(out);
    }
    // The bytes of a file below the folder, or of any path when it starts with '/'; "" when it cannot be read.
    std::string Read(const std::string& relative) const {
        return ReadFile(relative[0] == '/' ? relative : *this / relative);
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string m_path;
};

}  // namespace qv_test
