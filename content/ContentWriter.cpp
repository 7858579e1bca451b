#include "content/ContentWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace Quorvane::Content {

namespace {
std::vector<Writer>& Registry() {
    static std::vector<Writer> s_writers;
    return s_writers;
}
}  // namespace

WriterRegistrar::WriterRegistrar(const char* name, WriterFunction write) {
    Registry().push_back({name, write});
}

std::vector<Writer> RegisteredWriters() {
    std::vector<Writer> writers = Registry();
    std::sort(writers.begin(), writers.end(),
              [](const Writer& a, const Writer& b) { return std::strcmp(a.name, b.name) < 0; });
    return writers;
}

std::string Output::PathOf(std::string_view relativePath) const {
    return (std::filesystem::path(m_root) / std::filesystem::path(relativePath)).string();
}

bool Output::WriteFile(std::string_view relativePath, const void* data, size_t size) const {
    namespace fs = std::filesystem;
    const fs::path target = PathOf(relativePath);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        std::fprintf(stderr, "content: cannot make folder %s: %s\n", target.parent_path().c_str(),
                     ec.message().c_str());
        return false;
    }
    const fs::path temp = target.string() + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) {
            std::fprintf(stderr, "content: cannot open %s: %s\n", temp.c_str(), std::strerror(errno));
            return false;
        }
        file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        file.flush();
        if (!file) {
            std::fprintf(stderr, "content: cannot write %s: %s\n", temp.c_str(), std::strerror(errno));
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        std::fprintf(stderr, "content: cannot rename %s: %s\n", temp.c_str(), ec.message().c_str());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool Output::CopyFile(const std::string& sourcePath, std::string_view relativePath) const {
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "content: cannot read %s: %s\n", sourcePath.c_str(), std::strerror(errno));
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return WriteFile(relativePath, bytes.data(), bytes.size());
}

}  // namespace Quorvane::Content
