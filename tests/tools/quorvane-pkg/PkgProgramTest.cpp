// The quorvane-pkg program: pack, list and verify, its CRC lines, a damaged package and its usage messages.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/ProgramRunner.h"
#include "tests/support/TempFolder.h"

namespace {

class PkgProgram : public ::testing::Test {
protected:
    using Run = qv_test::ProgramRun;

    Run run(const std::string& args) { return qv_test::RunProgram("quorvane-pkg", args); }
    // The assertion is fatal only to this helper: it records the failure and returns, and the
    // calling test goes on.
    void write(const std::string& relative, const std::string& text) { ASSERT_TRUE(m_folder.Write(relative, text)); }

    qv_test::TempFolder m_folder{"qv-pkg"};
    // Copied from m_folder, so it has to be declared after it.
    const std::string m_dir = m_folder.path();
};

// The CRC line's value, or "" when the line is missing.
std::string crcLine(const std::string& out, const std::string& label) {
    const size_t at = out.find("\t" + label + " CRC:  ");
    if (at == std::string::npos) return "";
    // Skips the tab, the label and the 7 characters of " CRC:  ", which is the label's length plus
    // 8. For "Expected" the value starts 16 characters after the tab.
    const size_t start = at + label.size() + 8;
    // If no newline follows, the length becomes huge and substr cuts it at the end of the text.
    return out.substr(start, out.find('\n', start) - start);
}

}  // namespace

TEST_F(PkgProgram, VerifiesTheBuildsPackagesAndRefusesADamagedCopy) {
    for (const char* name : {"r03.sca", "r04.sca"}) {
        SCOPED_TRACE(name);
        const std::string path = qv_test::BinaryDir() + "/app/native/" + name;
        const Run good = run("verify '" + path + "'");
        EXPECT_EQ(good.status, 0) << good.out << good.err;
        EXPECT_NE(good.out.find("Satchel package CRC result:\n"), std::string::npos);
        // Needed before the comparison below: two missing lines would both give "" and count as
        // equal.
        EXPECT_FALSE(crcLine(good.out, "Expected").empty());
        EXPECT_EQ(crcLine(good.out, "Expected"), crcLine(good.out, "Actual"));

        std::string bytes = qv_test::TempFolder::ReadFile(path);
        ASSERT_GT(bytes.size(), 100u);
        // Flips one bit in the middle of the file. The size stays the same, so the damage does not
        // show as a truncated file.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
        // The damaged bytes go into the test's folder; the build's package is left as it is.
        write("flipped.sca", bytes);
        const Run bad = run("verify '" + m_dir + "/flipped.sca'");
        EXPECT_EQ(bad.status, 1);
        EXPECT_NE(bad.err.find("ERROR:  CRC mismatch!\n"), std::string::npos) << bad.err;  // the log goes to stderr
        EXPECT_NE(crcLine(bad.out, "Expected"), crcLine(bad.out, "Actual"));
    }
}

TEST_F(PkgProgram, PacksAFolderThatListsAndVerifies) {
    // 500 equal letters compress well, while the other two files have only 5 and 3 bytes. The
    // listing check below depends on that difference.
    write("in/strings/strings_enUS.dat", std::string(500, 's'));
    write("in/a.txt", "alpha");
    write("in/sub/b.bin", std::string("\x01\x02\x03", 3));
    struct Case {
        std::string options;
        int verifyStatus;
        const char* listHeader;
    } cases[] = {
        {"", 0, "version 2, 3 entries, with CRC"},
        {"--store", 0, "version 2, 3 entries, with CRC"},
        // Without a CRC there is nothing to check but that every entry reads back.
        {"--no-crc", 0, "version 2, 3 entries, no CRC"},
        {"--version 1", 0, "version 1, 3 entries, no CRC"},
    };
    // Each row packs to the same out.sca, so a later pack also has to replace an existing package.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string out = m_dir + "/out.sca";
        const Run packed = run("pack '" + m_dir + "/in' '" + out + "' " + c.options);
        // Fatal, since list and verify would otherwise look at the package of the row before.
        ASSERT_EQ(packed.status, 0) << packed.err;
        const Run listed = run("list '" + out + "'");
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_NE(listed.out.find(c.listHeader), std::string::npos) << listed.out;
        // Names relative to the folder, in byte order; only the long run of one letter is compressed.
        const size_t a = listed.out.find("  a.txt\n"), s = listed.out.find("  strings/strings_enUS.dat\n"),
                     b = listed.out.find("  sub/b.bin\n");
        // Byte order puts "strings" before "sub", as 't' comes before 'u' in the second place
        // after the equal 's'.
        EXPECT_TRUE(a != std::string::npos && a < s && s < b) << listed.out;
        const bool store = c.options == "--store";
        // "zlib" is padded to the six characters of "stored", so one pattern serves both. The 500
        // is the original size of the strings file, also when it is compressed.
        EXPECT_NE(listed.out.find(std::string(store ? "stored" : "zlib  ") + "        500"), std::string::npos)
            << listed.out;
        const Run verified = run("verify '" + out + "'");
        EXPECT_EQ(verified.status, c.verifyStatus) << verified.out << verified.err;
        EXPECT_NE(verified.out.find("3 entries read back\n"), std::string::npos) << verified.out;
        // Compares two yes-or-no answers: the note must appear for packages whose header says "no
        // CRC", and must be absent for the others.
        EXPECT_EQ(verified.out.find("no CRC to check") != std::string::npos,
                  std::string(c.listHeader).find("no CRC") != std::string::npos)
            << verified.out;
    }
    // A package without a CRC whose entry is damaged still fails.
    write("in/a.txt", std::string(300, 'a'));
    const std::string damaged = m_dir + "/damaged.sca";
    // Packed without a CRC, so only reading the entries back can reveal the damage.
    ASSERT_EQ(run("pack '" + m_dir + "/in' '" + damaged + "' --no-crc").status, 0);
    std::string bytes = qv_test::TempFolder::ReadFile(damaged);
    // XOR with a value other than zero changes the byte whatever it was, so the copy is sure to
    // differ.
    bytes[bytes.size() - 20] = char(bytes[bytes.size() - 20] ^ 0x55);  // inside the last compressed entry
    // Overwrites the package just made, under the same path that verify is given next.
    write("damaged.sca", bytes);
    const Run bad = run("verify '" + damaged + "'");
    EXPECT_EQ(bad.status, 1) << bad.out;
    // The successful packs above must not leave their temporary file beside the package.
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/out.sca.tmp"));
}

TEST_F(PkgProgram, UsageAndFailures) {
    const Run help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: quorvane-pkg pack DIR OUT"), std::string::npos);
    struct Case {
        std::string args;
        // 2 when the command line itself is wrong, 1 when the command is well formed but its
        // folder or package cannot be used.
        int status;
        const char* message;
    } cases[] = {
        {"", 2, "usage:"},
        {"unpack x", 2, "unknown command unpack"},
        {"pack onlyone", 2, "pack takes a folder and a package name"},
        {"pack a b --version 3", 2, "--version takes 1 or 2, not 3"},
        {"pack a b --fast", 2, "unknown option --fast"},
        {"list", 2, "list takes one package"},
        {"pack /nonexistent-folder x.sca", 1, "is not a folder"},
        {"list /nonexistent.sca", 1, "is not a package the game can read"},
        {"verify /nonexistent.sca", 1, "because the file could not be opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const Run r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        // Both streams are joined because this test fixes the wording and the status, not the
        // stream a message goes to.
        EXPECT_NE((r.err + r.out).find(c.message), std::string::npos) << r.err << r.out;
    }
}
