#pragma once
// A folder of the test's own below the temporary folder ($TMPDIR or /tmp), removed with what it holds when the
// object goes. Needs no test framework, so fuzz targets use it too: a folder that cannot be made throws, which
// fails a test (and ends a fuzz run) rather than letting it write beside the folder.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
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
        if (!::mkdtemp(buffer.data()))
            throw std::runtime_error("cannot make a temporary folder " + pattern + ": " + std::strerror(errno));
        m_path = buffer.data();
    }
    ~TempFolder() {
        MakeRemovable(m_path);
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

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
    // Tests make folders that their owner may not read or write: give them back first, without following links.
    static void MakeRemovable(const std::filesystem::path& folder) {
        namespace fs = std::filesystem;
        std::error_code error;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
        for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->is_directory(error) && !it->is_symlink(error)) MakeRemovable(it->path());
    }

    std::string m_path;
};

}  // namespace qv_test
