/*
 * Keeps each test's engine core and files apart from the next test's. SetUp copies the folder path
 * out of m_temp before anything uses it and resets the core; TearDown resets the core again,
 * before m_temp is destroyed with the fixture. Names given to the helpers are relative to that
 * folder: path() joins them, the text form of write() and package() both end in the byte form of
 * write(), and text() turns what the engine hands back into a comparable string.
 */
#pragma once
// A fresh temporary folder per test, with helpers to write files and packages into it, and a file manager and
// resource manager that start and end with the test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "content/packages/PackageWriter.h"
#include "engine/core/PxCoreReset.h"
#include "engine/core/PxFileManager.h"
#include "engine/core/PxResourceManager.h"
#include "tests/support/TempFolder.h"

class EngineFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = m_temp.path();
        ASSERT_FALSE(m_dir.empty());
        pellix::PxResetCoreForTests();
    }
    void TearDown() override { pellix::PxResetCoreForTests(); }

    std::string path(const std::string& relative) const { return m_dir + "/" + relative; }

    void write(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        const std::filesystem::path target = path(relative);
        std::filesystem::create_directories(target.parent_path());
        FILE* f = std::fopen(target.c_str(), "wb");
        ASSERT_NE(f, nullptr) << target;
        // An empty vector may have a null data(), so the write is skipped; the file is still
        // created, with no bytes.
        if (!bytes.empty()) {
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
        }
        std::fclose(f);
    }
    void write(const std::string& relative, const std::string& text) const {
        write(relative, std::vector<uint8_t>(text.begin(), text.end()));
    }

    // A package of (name, text) entries, written at relative; its bytes are returned too.
    std::vector<uint8_t> package(const std::string& relative,
                                 const std::vector<std::pair<std::string, std::string>>& entries,
                                 Quorvane::Content::Packages::PackageOptions options = {}, bool compress = true) {
        std::vector<Quorvane::Content::Packages::PackageEntry> list;
        for (const auto& [name, text] : entries)
            list.push_back({name, std::vector<uint8_t>(text.begin(), text.end()), compress});
        std::vector<uint8_t> bytes;
        // A non-fatal check, because the fatal ones can't be used in a function that returns a
        // value. After a failure the bytes made so far are still written and returned.
        EXPECT_TRUE(Quorvane::Content::Packages::writePackage(list, options, bytes));
        write(relative, bytes);
        return bytes;
    }

    static std::string text(const unsigned char* data, uint32_t size) {
        // Null gives "<null>" and a non-null pointer with size 0 gives an empty string, so a test
        // can tell a file not found from an empty one.
        return data ? std::string(reinterpret_cast<const char*>(data), size) : std::string("<null>");
    }

    std::string m_dir;
    qv_test::TempFolder m_temp{"qv-engine-files"};
};
