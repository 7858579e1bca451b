#pragma once
// The default content pack is written by a set of independent writers, one per content format. Each writer
// registers itself with QV_CONTENT_WRITER in its own source file; the tool runs them all in name order, so the
// pack is the same bytes on every run.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Quorvane::Content {

class Output {
public:
    explicit Output(std::string root) : m_root(std::move(root)) {}

    const std::string& Root() const { return m_root; }

    // Writes a whole file below the root (making its folders), through a temporary name and a rename, so a
    // failed run never leaves a half-written file. Returns false and logs on failure.
    bool WriteFile(std::string_view relativePath, const void* data, size_t size) const;
    bool WriteFile(std::string_view relativePath, const std::vector<unsigned char>& bytes) const {
        return WriteFile(relativePath, bytes.data(), bytes.size());
    }
    bool WriteText(std::string_view relativePath, std::string_view text) const {
        return WriteFile(relativePath, text.data(), text.size());
    }
    // Copies a file from the machine (a font, say) into the pack.
    bool CopyFile(const std::string& sourcePath, std::string_view relativePath) const;

    std::string PathOf(std::string_view relativePath) const;

private:
    std::string m_root;
};

using WriterFunction = bool (*)(const Output& out);

struct Writer {
    const char* name;
    WriterFunction write;
};

// Every registered writer, sorted by name.
std::vector<Writer> RegisteredWriters();

struct WriterRegistrar {
    WriterRegistrar(const char* name, WriterFunction write);
};

}  // namespace Quorvane::Content

#define QV_CONTENT_WRITER_CAT2(a, b) a##b
#define QV_CONTENT_WRITER_CAT(a, b) QV_CONTENT_WRITER_CAT2(a, b)
#define QV_CONTENT_WRITER(name, function) \
    static ::Quorvane::Content::WriterRegistrar QV_CONTENT_WRITER_CAT(s_contentWriter, __LINE__)(name, function)
