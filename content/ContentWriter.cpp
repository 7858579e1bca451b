/*
 * Collects the content writers that register themselves during static initialization, hands them
 * out in name order, and puts files below one root folder. CopyFile reads its source and passes
 * the bytes to WriteFile, so copied and generated files go through the same steps: folders,
 * temporary file, rename. RegisteredWriters returns a copy, so a writer registered later is not in
 * a list already taken.
 */
#include "content/ContentWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "runtime/trace/Log.h"

namespace Quorvane::Content {

namespace {
std::vector<Writer>& Registry() {
    // Built on first call, because registrars in other source files may run before a
    // namespace-level vector here would exist.
    static std::vector<Writer> s_writers;
    return s_writers;
}
}  // namespace

WriterRegistrar::WriterRegistrar(const char* name, WriterFunction write) {
    // Only the name's pointer is kept, so it must stay valid as long as the registry, as a string
    // literal does.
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
    // Folders that already exist are no error, so the error code is tested and not the return
    // value.
    fs::create_directories(target.parent_path(), ec);
    if (ec) {
        Qel::Log::Error("content: cannot make folder %s: %s", target.parent_path().c_str(), ec.message().c_str());
        return false;
    }
    const fs::path temp = target.string() + ".tmp";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file) {
            Qel::Log::Error("content: cannot open %s: %s", temp.c_str(), std::strerror(errno));
            return false;
        }
        file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        // Pushes buffered bytes out now, so that a full disk shows in the test below, before the
        // rename.
        file.flush();
        if (!file) {
            Qel::Log::Error("content: cannot write %s: %s", temp.c_str(), std::strerror(errno));
            fs::remove(temp, ec);
            return false;
        }
    }
    fs::rename(temp, target, ec);
    if (ec) {
        Qel::Log::Error("content: cannot rename %s: %s", temp.c_str(), ec.message().c_str());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

bool Output::CopyFile(const std::string& sourcePath, std::string_view relativePath) const {
    std::ifstream in(sourcePath, std::ios::binary);
    if (!in) {
        Qel::Log::Error("content: cannot read %s: %s", sourcePath.c_str(), std::strerror(errno));
        return false;
    }
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return WriteFile(relativePath, bytes.data(), bytes.size());
}

}  // namespace Quorvane::Content
