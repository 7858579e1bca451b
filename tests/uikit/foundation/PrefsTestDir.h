#pragma once
// Every test runs in a fresh working folder whose "data" folder is the store's data folder (QUORVANE_DATA_DIR), so
// "data/PrefCurApp.bin" is its own. The store is dropped at the end of each test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "uikit/foundation/CFPreferences.h"

class PrefsTestDir : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        m_oldCwd = cwd;
        ASSERT_EQ(chdir(m_dir.c_str()), 0);
        const char* old = getenv("QUORVANE_DATA_DIR");
        m_hadDataDir = old != nullptr;
        if (old) m_oldDataDir = old;
        setenv("QUORVANE_DATA_DIR", (m_dir + "/data").c_str(), 1);
        shutdown_CPreferences();
    }
    void TearDown() override {
        shutdown_CPreferences();
        if (m_hadDataDir)
            setenv("QUORVANE_DATA_DIR", m_oldDataDir.c_str(), 1);
        else
            unsetenv("QUORVANE_DATA_DIR");
        EXPECT_EQ(chdir(m_oldCwd.c_str()), 0);
    }
    static std::vector<unsigned char> fileBytes(const char* path = "data/PrefCurApp.bin") {
        std::ifstream in(path, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }
    static void writeFile(const std::vector<unsigned char>& bytes, const char* path = "data/PrefCurApp.bin") {
        (void)std::system("mkdir -p data");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Restart: the store is dropped without writing and read again from the file.
    static void restart() { shutdown_CPreferences(); }

    qv_test::TempFolder m_folder{"qv-prefs"};
    const std::string& m_dir = m_folder.path();
    std::string m_oldCwd, m_oldDataDir;
    bool m_hadDataDir = false;
};

namespace prefs_test {

inline void setData(const std::string& key, const std::string& bytes) {
    CFStringRef name = CFStringCreateWithCString(nullptr, key.c_str(), 0);
    CFDataRef value = CFDataCreateWithBytesNoCopy(nullptr, reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  long(bytes.size()), nullptr);
    CFPreferencesSetAppValueData(name, value, kCFPreferencesCurrentApplication);
    CFRelease(value);
    CFRelease(name);
}

inline void erase(const std::string& key) {
    CFStringRef name = CFStringCreateWithCString(nullptr, key.c_str(), 0);
    CFPreferencesSetAppValueData(name, nullptr, kCFPreferencesCurrentApplication);
    CFRelease(name);
}

// The bytes of a data value, or "absent".
inline std::string get(const std::string& key) {
    CFStringRef name = CFStringCreateWithCString(nullptr, key.c_str(), 0);
    CFTypeRef v = CFPreferencesCopyAppValue(name, kCFPreferencesCurrentApplication);
    CFRelease(name);
    std::string out = "absent";
    if (auto* d = Kestrin::dobj_cast<Kestrin::dData>(v))
        out = std::string(static_cast<const char*>(d->bytes()), d->length());
    CFRelease(v);
    return out;
}

// The file the store would write now.
inline std::vector<unsigned char> image() {
    CPreferencesHolder::FileImage file;
    if (!preferences()->serialize(file)) return {};
    return std::vector<unsigned char>(file.bytes.get(), file.bytes.get() + file.length);
}

}  // namespace prefs_test
