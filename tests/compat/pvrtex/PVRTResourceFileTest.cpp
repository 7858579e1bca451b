/*
 * Checks how a resource file is loaded from disk: the static read path is put before the name, the
 * constructor reads the file at once, and the object then answers for its state, size and bytes.
 * The fixture gives each test its own folder to write into and clears the read path afterwards,
 * because that path is shared by all resource files.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "compat/pvrtex/PVRTResourceFile.h"
#include "tests/support/TempFolder.h"

namespace {

class ResourceFile : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(m_folder + "sub"); }
    void TearDown() override { CPVRTResourceFile::SetReadPath(""); }
    // The stream is a temporary, so the file is flushed and closed by the time this returns and
    // can be read at once.
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(m_folder + name, std::ios::binary | std::ios::trunc) << bytes;
    }
    // A folder of each test's own: the tests may run at the same time.
    qv_test::TempFolder m_temp{"qv-pvrtex"};
    // Must stay below m_temp, which it reads: members are initialized in the order they are
    // declared.
    const std::string m_folder = m_temp.path() + "/";
};

TEST_F(ResourceFile, ReadsTheWholeFileBelowTheReadPathWithAZeroAfterIt) {
    // The explicit length keeps the zero inside the data, at which a plain C string would end.
    const std::string bytes("PVR\0data", 8);
    Write("t.pvr", bytes);
    CPVRTResourceFile::SetReadPath(m_folder.c_str());
    EXPECT_STREQ(CPVRTResourceFile::GetReadPath(), m_folder.c_str());
    CPVRTResourceFile file("t.pvr");
    ASSERT_TRUE(file.IsOpen());
    ASSERT_EQ(file.Size(), bytes.size());
    EXPECT_EQ(std::memcmp(file.DataPtr(), bytes.data(), bytes.size()), 0);
    // The extra zero lies just past the data and is not counted by Size().
    EXPECT_EQ(static_cast<const char*>(file.DataPtr())[bytes.size()], 0);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.DataPtr(), nullptr);

    // An empty file still counts as open, so a size of 0 alone does not mean failure.
    Write("empty", "");
    CPVRTResourceFile empty("empty");
    EXPECT_TRUE(empty.IsOpen());
    EXPECT_EQ(empty.Size(), 0u);
}

TEST_F(ResourceFile, AMissingFileOrAFolderStaysClosed) {
    // This file does exist in the test's folder; its bare name fails below only because no read
    // path is set.
    Write("t.pvr", "x");
    // Without the read path the name is taken from the working folder, where it is not.
    for (const std::string& name : {std::string("t.pvr"), m_folder + "missing.pvr", m_folder + "sub"}) {
        CPVRTResourceFile file(name.c_str());
        EXPECT_FALSE(file.IsOpen()) << name;
        EXPECT_EQ(file.DataPtr(), nullptr);
        EXPECT_EQ(file.Size(), 0u);
    }
}

}  // namespace
