/*
 * Checks how launch requests become URIs and reach the system object. Uri percent-encodes text and
 * assembles scheme, address and query; it is compared with a table of cases and with Python's
 * quote on random bytes. The launchers are then driven with a system that records each URI, so the
 * finished strings can be compared without starting anything. A counting allocator is read after
 * the objects are gone, which shows that they gave back what they took.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/core/System.h"
#include "platform/launchers/Launchers.h"
#include "platform/launchers/Uri.h"
#include "tests/platform/core/FakeSystem.h"

using namespace Qel::Vimble;

namespace {

// A system object that records what is launched instead of sending it to the navigator.
struct RecordingSystem : System {
    // Overridden as empty, so the recording system sets up no properties from the machine it runs
    // on.
    void InitOsProperties() override {}
    int LaunchUri(const char* uri) override {
        // Stored as a std::string copy, so the text can still be compared after the launcher has
        // rebuilt or released its own.
        uris.push_back(uri);
        return 0;
    }
    std::vector<std::string> uris;
};

}  // namespace

TEST(Uri, EncodeKeepsOnlyTheSafeCharacters) {
    struct Case {
        std::string text, extraSafe, encoded;
    };
    // The NUL case is built with an explicit length of 2, because a plain literal would end at its
    // first byte. The row with "/" shows the second argument exempting a character that is
    // otherwise encoded.
    const Case cases[] = {
        {"a b&c", "", "a%20b%26c"}, {"A-Z_0~9", "", "A-Z_0~9"},          {"\n", "", "%0A"},
        {"\xC3", "", "%C3"},        {"!.~'()*", "", "!.~'()*"},          {"=%?/:#", "", "%3D%25%3F%2F%3A%23"},
        {"a/b c", "/", "a/b%20c"},  {std::string("\0x", 2), "", "%00x"}, {"\xC3\xA9t\xC3\xA9", "", "%C3%A9t%C3%A9"},
    };
    for (const Case& c : cases) EXPECT_EQ(Uri::Encode(c.text, c.extraSafe), c.encoded) << c.text;
    // Bytes above 0x7F are negative where char is signed; the result must still be two digits and
    // not a sign-extended value.
    EXPECT_EQ(Uri::Char2Hex('\xFF'), "FF");
    EXPECT_FALSE(Uri::IsSafeCharacter(' '));
    EXPECT_FALSE(Uri::IsSafeCharacter('\0'));
}

// Python's urllib quote with the same safe set is an independent encoder; compare on random byte strings.
TEST(Uri, EncodeAgreesWithPythonQuote) {
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "python3 is not available";
    std::mt19937 random(12345);
    std::vector<std::string> inputs;
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 0 to 23, so empty strings are among the inputs.
        std::string text(random() % 24, '\0');
        for (char& c : text) c = static_cast<char>(random() % 256);
        inputs.push_back(text);
    }
    std::string hexLines;
    // The inputs can hold newlines and NULs, so they travel as hex with one line per input. An
    // empty input becomes an empty line, and the two sides stay in step.
    for (const std::string& text : inputs) {
        for (unsigned char c : text) {
            // Two hex digits and the terminating NUL.
            char pair[3];
            snprintf(pair, sizeof(pair), "%02x", c);
            hexLines += pair;
        }
        hexLines += "\n";
    }
    char path[] = "/tmp/qv-uri-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, hexLines.data(), hexLines.size()), static_cast<ssize_t>(hexLines.size()));
    close(fd);
    std::string command = std::string(
                              "python3 -c \"import sys, urllib.parse\n"
                              "for line in open(sys.argv[1]):\n"
                              "    print(urllib.parse.quote(bytes.fromhex(line.strip()), safe=\\\"_-!.~'()*\\\"))\" ") +
                          path;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // Ample for one line: 23 bytes encode to at most 69 characters, plus the newline.
    char line[256];
    size_t index = 0, mismatches = 0;
    while (fgets(line, sizeof(line), pipe) && index < inputs.size()) {
        std::string expected(line);
        // For a line holding just the newline, find_last_not_of returns npos, and npos + 1 is 0,
        // so the whole line is erased and an empty expectation remains.
        expected.erase(expected.find_last_not_of("\n") + 1);
        // The count goes up on mismatches alone, and the first four are printed so that a broken
        // encoder does not flood the output.
        if (Uri::Encode(inputs[index], "") != expected && ++mismatches < 5)
            ADD_FAILURE() << "input " << index << ": " << Uri::Encode(inputs[index], "") << " vs " << expected;
        ++index;
    }
    pclose(pipe);
    unlink(path);
    // Without this check a Python process that failed early would leave too few lines, and zero
    // mismatches would look like success.
    EXPECT_EQ(index, inputs.size());
    EXPECT_EQ(mismatches, 0u);
}

TEST(Uri, QueryFieldsAreOrderedByName) {
    // Declared outside the inner block, so that the Uri is destroyed before the live count is
    // read.
    QvTest::CountingAllocator allocator;
    {
        Uri uri;
        uri.Init(nullptr, &allocator);
        uri.SetScheme("mailto");
        uri.SetAddress("a@b.c");
        EXPECT_EQ(uri.BuildUriStr(), "mailto:a@b.c");
        uri.AddQueryField("subject", "s");
        uri.AddQueryField("body", "b");
        // A second value under the same name replaces the first: "s" does not appear in the query
        // below.
        uri.AddQueryField("subject", "t");
        EXPECT_EQ(uri.GetQueryStr(), "body=b&subject=t");
        EXPECT_EQ(uri.BuildUriStr(), "mailto:a@b.c?body=b&subject=t");
        EXPECT_EQ(uri.GetQueryFieldValue("nothing"), "");
        uri.EraseQueryField("body");
        EXPECT_EQ(uri.GetQueryStr(), "subject=t");
    }
    EXPECT_EQ(allocator.live, 0);
}

TEST(Launchers, EmailAndBrowserHandFinishedUrisToTheSystem) {
    RecordingSystem system;
    QvTest::CountingAllocator allocator;
    ModuleInfo emailInfo(0, "EmailLauncher", "email launcher", kModuleTypeIdEmailLauncher, nullptr);
    Module* module = AllocEmailLauncherModule(&allocator, &system, nullptr);
    auto* email = static_cast<EmailLauncher*>(module);
    ASSERT_TRUE(email->Init(&system, &emailInfo, &allocator));

    // The '@' stays as written with false, whereas the subject and body below, set with true, come
    // out percent-encoded.
    email->SetTo("friend@example.org", false);
    EXPECT_EQ(email->BuildUri(), "mailto:friend@example.org");
    // The tell-a-friend e-mail: no address, the body before the subject.
    email->SetTo("", true);
    email->SetSubject("Play Quorvane", true);
    email->SetSubject("Play with me", true);
    email->SetBody("Hi!\nCome & play", true);
    EXPECT_EQ(email->Launch(), 0);
    ASSERT_EQ(system.uris.size(), 1u);
    EXPECT_EQ(system.uris[0], "mailto:?body=Hi!%0ACome%20%26%20play&subject=Play%20with%20me");
    EXPECT_EQ(email->Launch(), 0);
    // Launching does not use up the fields; a second launch sends the same URI again.
    EXPECT_EQ(system.uris[1], system.uris[0]);
    email->SetCc("c@d", false);
    email->SetBcc("e@f", false);
    // Reset also drops the copy addresses set just before, leaving the scheme and its colon.
    email->Reset();
    EXPECT_EQ(email->BuildUri(), "mailto:");
    email->Shutdown();
    // Released through the allocator that the factory was given, which is what brings the live
    // count back to zero.
    SafeDelete(&allocator, module);

    ModuleInfo browserInfo(0, "WebBrowserLauncher", "web browser launcher", kModuleTypeIdWebBrowserLauncher, nullptr);
    Module* browserModule = AllocWebBrowserLauncherModule(&allocator, &system, nullptr);
    auto* browser = static_cast<WebBrowserLauncher*>(browserModule);
    browser->Init(&system, &browserInfo, &allocator);
    EXPECT_EQ(browser->Launch(), 0);
    EXPECT_EQ(browser->Launch("http://example.org/licence?lang=de"), 0);
    // The two e-mail launches took entries 0 and 1. Launching the browser without an argument
    // passes on an empty string.
    EXPECT_EQ(system.uris[2], "");
    EXPECT_EQ(system.uris[3], "http://example.org/licence?lang=de");
    browser->Shutdown();
    SafeDelete(&allocator, browserModule);
    EXPECT_EQ(allocator.live, 0);

    // Without the platform's system object there is nobody to launch: the portable answer.
    QvTest::FakeSystem fake;
    browserModule = AllocWebBrowserLauncherModule(&allocator, &fake, nullptr);
    static_cast<WebBrowserLauncher*>(browserModule)->Init(&fake, &browserInfo, &allocator);
    EXPECT_EQ(static_cast<WebBrowserLauncher*>(browserModule)->Launch("x"), 4);
    SafeDelete(&allocator, browserModule);
}
