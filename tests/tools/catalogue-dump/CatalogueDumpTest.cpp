/*
 * Runs the catalogue-dump program as a child process and checks its exit status, its listing and
 * its error text. The fixture finds the program and the default pack under the build folder and
 * gives the running test a scratch folder, where the captured streams and damaged pack copies go.
 * A test picks a folder, passes it to the run helper, which goes through the shell, and compares
 * the texts read back. The build's own pack is only read; damage is done to copies.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string readAll(const fs::path& path) {
    std::string text;
    // A file that cannot be opened gives an empty string, the same as an empty file.
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

class CatalogueDump : public ::testing::Test {
protected:
    void SetUp() override {
        const char* build = std::getenv("QV_BINARY_DIR");
        // The skip leaves SetUp early and the test body does not run, but TearDown still does,
        // with scratch empty.
        if (!build) GTEST_SKIP() << "run through ctest";
        program = fs::path(build) / "bin/catalogue-dump";
        pack = fs::path(build) / "app/native/Quorvane";
        const char* data = std::getenv("QUORVANE_DATA_DIR");
        // Test name and process id keep tests that run at the same time out of each other's
        // folders.
        scratch = fs::path(data ? data : "/tmp") /
                  ("catalogue-dump-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                   "-" + std::to_string(getpid()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload reports a failed removal through its argument instead of
        // throwing out of TearDown.
        if (!scratch.empty()) fs::remove_all(scratch, ignored);
    }
    Outcome run(const fs::path& folder) const {
        const fs::path out = scratch / "out", err = scratch / "err";
        const std::string command =
            "'" + program.string() + "' '" + folder.string() + "' >'" + out.string() + "' 2>'" + err.string() + "'";
        Outcome r;
        const int status = std::system(command.c_str());
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readAll(out);
        r.err = readAll(err);
        return r;
    }
    // A copy of the default pack with one file cut to its first three bytes.
    fs::path cutCopy(const std::string& file) const {
        const fs::path copy = scratch / "Quorvane";
        // Without an overwrite option the copy fails on files that already exist, so a caller must
        // remove the last copy before asking for another.
        fs::copy(pack, copy, fs::copy_options::recursive);
        fs::resize_file(copy / file, 3);
        return copy;
    }
    fs::path program, pack, scratch;
};

TEST_F(CatalogueDump, TheDefaultPackHoldsTheClassicContent) {
    const Outcome r = run(pack);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "set 1 EA3F59D8\n"
              "token 8 350D8A5C 414DD11B 48097F82 526A442F 8CCAC289 B74D81E4 B75C0EFB CAAEB198\n"
              "environment 5 4F0DFAFC 19575D7A 327A0EB9 79443D5E 0433C91B\n"
              "rules 1 6246AD7F\n"
              "ui 1 3C1D7A52\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(CatalogueDump, ACutFileIsNamedAndItsItemLeftOut) {
    struct Case {
        std::string file;
        std::string line;  // the line of the listing without the item
    };
    const Case cases[] = {
        {"content_full_zerirad/classic/tokens/cat/listing.bin",
         "token 7 414DD11B 48097F82 526A442F 8CCAC289 B74D81E4 B75C0EFB CAAEB198\n"},
        {"content_full_zerirad/classic/boards/2_glacier/pack.bin",
         "environment 4 4F0DFAFC 19575D7A 79443D5E 0433C91B\n"},
        {"content_full_zerirad/classic/pack.bin", "set 0\n"},
        {"content_full_zerirad/classic/rules/pack.bin", "rules 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const Outcome r = run(cutCopy(c.file));
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        // The ui line must survive each cut, so one bad file may not end the listing early.
        EXPECT_NE(r.out.find("ui 1 3C1D7A52\n"), std::string::npos) << r.out;
        fs::remove_all(scratch / "Quorvane");
    }
}

TEST_F(CatalogueDump, AFolderWithoutContentSaysSo) {
    fs::create_directories(scratch / "empty/content");
    const Outcome r = run(scratch / "empty");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("empty: no content found"), std::string::npos) << r.err;
}

TEST_F(CatalogueDump, AFolderThatCannotBeReadIsNamed) {
    const Outcome r = run(scratch / "missing");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("missing: No such file or directory"), std::string::npos) << r.err;
}

}  // namespace
