#pragma once
// Every test runs in a fresh working folder, so the store's "data/PrefCurApp.bin" is its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "uikit/foundation/CFPreferences.h"

class PrefsTestDir : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/qv-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        m_oldCwd = cwd;
        ASSERT_EQ(chdir(m_dir.c_str()), 0);
        shutdown_CPreferences();
    }
    void TearDown() override {
        shutdown_CPreferences();
        EXPECT_EQ(chdir(m_oldCwd.c_str()), 0);
        std::string cmd = "rm -rf '" + m_dir + "'";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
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

    std::string m_dir, m_oldCwd;
};
