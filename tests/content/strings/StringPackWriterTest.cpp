// The string-pack writer against the engine's string table, and its UTF-8 conversion against iconv.

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "content/strings/StringPackWriter.h"
#include "engine/core/PxDictionary.h"
#include "tests/support/LogCapture.h"

using Quorvane::Content::Strings::utf16FromUtf8;
using Quorvane::Content::Strings::writeStringPack;

namespace {

// Gives the expected UTF-16 independently of the writer's own conversion. A UTF-8 byte yields at
// most two bytes of UTF-16, so twice the input is enough room: "Go" fills 4 of its 8 bytes.
std::u16string viaIconv(const std::string& utf8) {
    iconv_t cd = iconv_open("UTF-16LE", "UTF-8");
    std::string in = utf8;
    std::vector<char> out(in.size() * 2 + 4);
    char* ip = in.data();
    char* op = out.data();
    size_t il = in.size(), ol = out.size();
    const size_t result = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    // A fatal ASSERT can't be used in a function that returns a value, so a failed conversion is
    // recorded and the units made so far are still returned.
    EXPECT_NE(result, size_t(-1));
    std::u16string s;
    // The low byte comes first, and uint8_t stops a signed char from extending its sign: A3 00
    // becomes 0x00A3.
    for (char* p = out.data(); p + 1 < op; p += 2) s.push_back(char16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8));
    return s;
}

}  // namespace

TEST(StringPackWriter, TextsReadBackThroughTheStringTable) {
    // Literals are split after some escapes because \x takes every hex digit that follows: the
    // "200" or the "e" would otherwise join the byte before it.
    const std::vector<std::string> texts = {
        "Go",
        "",
        "\xC2\xA3"
        "200 and \xC2\xA4"
        "50",
        "\xC3\xA9t\xC3\xA9 | Stra\xC3\x9F"
        "e",
        "\xE6\x9D\xB1\xE4\xBA\xAC \xED\x95\x9C\xEA\xB5\xAD",
        "\xE2\x82\xAC\xE2\x97\x8F",
    };
    std::vector<std::pair<uint32_t, std::u16string>> strings;
    for (size_t i = 0; i < texts.size(); ++i) {
        // The conversion agrees with the C library's on text inside the Basic Multilingual Plane.
        EXPECT_EQ(utf16FromUtf8(texts[i]), viaIconv(texts[i])) << texts[i];
        // Gives each text its own id: 0x1007, 0x2007, up to 0x6007.
        strings.emplace_back(0x1000u * uint32_t(i + 1) + 7, utf16FromUtf8(texts[i]));
    }
    std::vector<uint8_t> pack;
    ASSERT_TRUE(writeStringPack(strings, pack));
    EXPECT_EQ(pack[0], 5);  // version 5
    EXPECT_EQ(pack[1], 1);  // little-endian
    pellix::PxDictionary table;
    ASSERT_NE(table.addStrings(pack.data(), pack.size()), pellix::PxDictionary::kPackRefused);
    EXPECT_EQ(table.getNumStrings(), texts.size());
    for (const auto& [id, text] : strings) {
        const char16_t* found = table.getString(id);
        // Must stop the test here, as building a u16string from a null pointer is undefined.
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(std::u16string(found), text);  // a little-endian pack keeps its pound signs
    }
}

TEST(StringPackWriter, RefusesWhatATableCannotHold) {
    // The embedded zero needs the explicit length of 3, or the string would end at "a". 65536
    // texts is the first count past sixteen bits.
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, std::u16string>> strings;
    } cases[] = {
        {"U+A300, which the reader alters", {{1, u"ok"}, {2, u"a\uA300b"}}},
        {"U+0000, which would end the text", {{1, std::u16string(u"a\0b", 3)}}},
        {"more than 65535 texts", std::vector<std::pair<uint32_t, std::u16string>>(65536, {1, u"x"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The marker byte shows that a refusal leaves the caller's vector untouched.
        std::vector<uint8_t> out = {42};
        // Restarted for each case, so every refusal has to log a message of its own.
        qv_test::StartLogCapture();
        EXPECT_FALSE(writeStringPack(c.strings, out));
        EXPECT_FALSE(qv_test::TakeLogCapture().empty());
        EXPECT_EQ(out, std::vector<uint8_t>{42});
    }
    std::vector<uint8_t> out;
    EXPECT_TRUE(writeStringPack({{1, u"\uA2FF\uA301"}}, out));  // its neighbours are fine
    // No texts at all is still a valid pack, and the table below has to accept it.
    EXPECT_TRUE(writeStringPack({}, out));
    pellix::PxDictionary table;
    EXPECT_NE(table.addStrings(out.data(), out.size()), pellix::PxDictionary::kPackRefused);
}
