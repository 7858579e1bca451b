// The reader's input layer: decoders, encoding detection, line folding and counting, the input chain, the token
// buffer and the reader's allocations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "io/streams/MemoryStream.h"
#include "io/xml/XmlReader.h"
#include "tests/io/common/FaultStream.h"
#include "tests/io/xml/XmlTestSupport.h"

using Qel::XML::XmlReader;
using qvxml::Nodes;

namespace {

// Sees the look-ahead character by character, with its position.
class CharProbe : public XmlReader {
public:
    // mValue is a character or, below zero, the end or a decoding error; line and column are both
    // -1 when there is no position stream.
    struct Char {
        int32_t mValue;
        int mLine, mColumn;
    };
    // The push already loads the first character into mChar, so the loop records before it calls
    // ReadChar. The closing negative value is recorded too: "ab" gives three entries. A refused
    // push gives an empty vector.
    std::vector<Char> Chars(const std::string& bytes, ReadEncoding encoding) {
        std::vector<Char> out;
        if (!PushInputBuffer(bytes.data(), bytes.size(), encoding, "probe")) return out;
        for (;;) {
            const InputStream* s = mpPositionStream;
            out.push_back({mChar, s ? s->mLine : -1, s ? s->mColumn : -1});
            // The loop's only way out. Errors stop it as the end does, so E2 28 A1 gives -4 alone,
            // without the 28.
            if (mChar < 0) return out;
            ReadChar();
        }
    }
    std::vector<int32_t> Values(const std::string& bytes, ReadEncoding encoding) {
        std::vector<int32_t> v;
        for (const Char& c : Chars(bytes, encoding)) v.push_back(c.mValue);
        return v;
    }
};

// Hands out at most a few bytes per read, as a pipe or a socket may.
class TrickleStream : public qvtest::FaultStream {
public:
    explicit TrickleStream(Qel::IO::size_type most) : mMost(most) {}
    Qel::IO::size_type Read(void* data, Qel::IO::size_type size) override {
        // Lowers only the size asked for and leaves the reading to the base: with a limit of 3, a
        // request for 64 bytes becomes one for 3.
        return FaultStream::Read(data, size < mMost ? size : mMost);
    }
    Qel::IO::size_type mMost;
};

TEST(XmlReaderInput, DecodersTable) {
    struct Case {
        const char* name;
        std::string bytes;
        XmlReader::ReadEncoding encoding;
        std::vector<int32_t> chars;  // ends with -1 (end), -3 (incomplete) or -4 (invalid)
    };
    // Bytes holding a zero are given with their length, since a string built from a bare literal
    // stops at the first zero. The UTF-16 pair has the units D83D and DE00: 10000 + (3D << 10) +
    // 200, in hexadecimal, is 1F600. Among the refused, C0 80 spells 0 in two bytes, ED A0 80 is
    // D800 and F4 90 80 80 is 110000.
    const Case cases[] = {
        {"ascii and two-byte", "a\xC3\xA9", XmlReader::kReadEncodingUTF8, {'a', 0xE9, -1}},
        {"four-byte", "\xF0\x9F\x98\x80", XmlReader::kReadEncodingUTF8, {0x1F600, -1}},
        {"mark read as a character when the encoding is given",
         "\xEF\xBB\xBFx",
         XmlReader::kReadEncodingUTF8,
         {0xFEFF, 'x', -1}},
        {"mark skipped when detected", "\xEF\xBB\xBFxy", XmlReader::kReadEncodingUnknown, {'x', 'y', -1}},
        {"overlong", "\xC0\x80", XmlReader::kReadEncodingUTF8, {-4}},
        // An encoded surrogate is no character.
        {"encoded surrogate", "\xED\xA0\x80", XmlReader::kReadEncodingUTF8, {-4}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", XmlReader::kReadEncodingUTF8, {-4}},
        {"lead byte F5", "\xF5\x80\x80\x80", XmlReader::kReadEncodingUTF8, {-4}},
        {"lone continuation", "a\x80", XmlReader::kReadEncodingUTF8, {'a', -4}},
        {"bad continuation", "\xE2\x28\xA1", XmlReader::kReadEncodingUTF8, {-4}},
        {"cut by the end", "\xE2\x82", XmlReader::kReadEncodingUTF8, {-3}},
        {"UTF-16LE pair", std::string("\x3D\xD8\x00\xDE", 4), XmlReader::kReadEncodingUTF16LE, {0x1F600, -1}},
        {"UTF-16BE pair", std::string("\xD8\x3D\xDE\x00", 4), XmlReader::kReadEncodingUTF16BE, {0x1F600, -1}},
        {"UTF-16LE text", std::string("a\0\xE9\0", 4), XmlReader::kReadEncodingUTF16LE, {'a', 0xE9, -1}},
        {"lone low surrogate", std::string("\x00\xDC", 2), XmlReader::kReadEncodingUTF16LE, {-4}},
        {"high surrogate at the end", std::string("\x3D\xD8", 2), XmlReader::kReadEncodingUTF16LE, {-3}},
        // A high surrogate must not swallow the character after it.
        {"high surrogate before a letter", std::string("\x3D\xD8\x41\x00", 4), XmlReader::kReadEncodingUTF16LE, {-4}},
        {"odd byte at the end", std::string("a\0b", 3), XmlReader::kReadEncodingUTF16LE, {'a', -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new reader, because a failure stays recorded in the one that met it.
        CharProbe probe;
        EXPECT_EQ(probe.Values(c.bytes, c.encoding), c.chars);
    }
}

TEST(XmlReaderInput, DecodingErrorsAreRecorded) {
    struct Case {
        std::string bytes;
        uint32_t code;
    };
    // The last document marks the other side of the limit: 7F, U+0085 and U+FFFD, the neighbour of
    // the refused U+FFFE, read without an error. The lengths count bytes: 18 is a two-byte mark
    // and eight units of two.
    const Case cases[] = {
        {"<a>\xC0\x80</a>", XmlReader::kErrorInvalidEncodedChar},
        {"<a>\xE2\x82", XmlReader::kErrorIncompleteEncodedChar},
        {"<a b='\xED\xA0\x80'/>", XmlReader::kErrorInvalidEncodedChar},
        // Characters no document may hold, written out: control characters but tab, line feed and carriage
        // return, and U+FFFE and U+FFFF, in every place characters stand.
        {std::string("<a>x\0y</a>", 10), XmlReader::kErrorInvalidEncodedChar},
        {"<a>\x01</a>", XmlReader::kErrorInvalidEncodedChar},
        {"<a>x\x08</a>", XmlReader::kErrorInvalidEncodedChar},
        {"<a>\x0B</a>", XmlReader::kErrorInvalidEncodedChar},
        {"<a b='\x0C'/>", XmlReader::kErrorInvalidEncodedChar},
        {"<a b=\"x\x1F\"/>", XmlReader::kErrorInvalidEncodedChar},
        {"<a><!-- \x02 --></a>", XmlReader::kErrorInvalidEncodedChar},
        {"<a><![CDATA[\x1B]]></a>", XmlReader::kErrorInvalidEncodedChar},
        {"<a><?pi \x07?></a>", XmlReader::kErrorInvalidEncodedChar},
        {"<a>\xEF\xBF\xBE</a>", XmlReader::kErrorInvalidEncodedChar},
        {"<a b='\xEF\xBF\xBF'/>", XmlReader::kErrorInvalidEncodedChar},
        {std::string("\xFF\xFE<\0a\0>\0\xFF\xFF<\0/\0a\0>\0", 18), XmlReader::kErrorInvalidEncodedChar},
        {"<a b='\t\r\n'>\t\r\n\x7F\xC2\x85\xEF\xBF\xBD</a>", XmlReader::kSuccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(qvxml::ReadToEnd(c.bytes).mCode, c.code);
        // Works in both directions: libxml2 has to accept a document exactly when the reader
        // succeeds. Documents that only the reader takes, such as one with several roots, do not
        // fit this table.
        EXPECT_EQ(qvxml::LibxmlAccepts(c.bytes), c.code == XmlReader::kSuccess) << "libxml2 judges otherwise";
    }
}

TEST(XmlReaderInput, DetectionTable) {
    struct Case {
        std::string bytes;
        XmlReader::ReadEncoding encoding;
        int skipped;
    };
    // Only a mark is skipped. The start of "<?xml", or a "<" with its zero byte, decides the
    // encoding too but is still to be read, hence 0. A zero before the "<" means big-endian, one
    // after it little-endian. With neither sign, "abc" is taken as UTF-8 while the shorter "ab"
    // stays unknown.
    const Case cases[] = {
        {"\xEF\xBB\xBF<a/>", XmlReader::kReadEncodingUTF8, 3},
        {"<?xml", XmlReader::kReadEncodingUTF8, 0},
        {"\xFE\xFF", XmlReader::kReadEncodingUTF16BE, 2},
        {std::string("\0<\0?", 4), XmlReader::kReadEncodingUTF16BE, 0},
        {"\xFF\xFE", XmlReader::kReadEncodingUTF16LE, 2},
        {std::string("<\0?\0", 4), XmlReader::kReadEncodingUTF16LE, 0},
        {std::string("\0<", 2), XmlReader::kReadEncodingUTF16BE, 0},
        {std::string("<\0", 2), XmlReader::kReadEncodingUTF16LE, 0},
        {"abc", XmlReader::kReadEncodingUTF8, 0},
        {"ab", XmlReader::kReadEncodingUnknown, 0},
        {"\xC3\xA9x", XmlReader::kReadEncodingUnknown, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        const uint8_t* begin = reinterpret_cast<const uint8_t*>(c.bytes.data());
        // DetectEncoding moves this pointer past a mark; begin keeps the start, so the difference
        // is the number of bytes skipped.
        const uint8_t* p = begin;
        EXPECT_EQ(XmlReader::DetectEncoding(p, begin + c.bytes.size()), c.encoding);
        EXPECT_EQ(p - begin, c.skipped);
    }
}

TEST(XmlReaderInput, UndetectableStreamIsRefusedButBufferFallsBack) {
    qvtest::FaultStream stream;
    stream.SetContents("ab");
    XmlReader reader;
    EXPECT_FALSE(reader.PushInputStream(&stream, XmlReader::kReadEncodingUnknown));
    EXPECT_EQ(reader.GetResultCode(), XmlReader::kErrorUnknownEncoding);

    // On an empty chain a buffer falls back to UTF-8; above a UTF-16 stream, to UTF-16.
    EXPECT_EQ(Nodes("ab"), "T[ab]");
    XmlReader chained;
    const std::string low("<\0r\0>\0", 6);
    // The "<" with a zero after it gives this buffer away as UTF-16. The one pushed next, "x" and
    // a zero, has no "<" to go by and takes over the encoding from here.
    ASSERT_TRUE(chained.PushInputBuffer(low.data(), low.size(), XmlReader::kReadEncodingUnknown));
    const std::string high("x\0", 2);
    ASSERT_TRUE(chained.PushInputBuffer(high.data(), high.size(), XmlReader::kReadEncodingUnknown));
    // The stream below goes on where it was once the one pushed over it has ended.
    EXPECT_EQ(qvxml::Describe(chained), "T[x] <r>");
    // The reader has met no error up to here, so the code checked next can only come from this
    // push.
    EXPECT_FALSE(chained.PushInputBuffer("x", 1, static_cast<XmlReader::ReadEncoding>(4)));
    EXPECT_EQ(chained.GetResultCode(), XmlReader::kErrorUnknownEncoding);
}

TEST(XmlReaderInput, LineBreaksFoldToLineFeedsAndAreCounted) {
    CharProbe probe;
    const auto chars = probe.Chars("a\r\nb\rc\nd", XmlReader::kReadEncodingUTF8);
    std::string text;
    for (const auto& c : chars)
        if (c.mValue >= 0) text += static_cast<char>(c.mValue);
    EXPECT_EQ(text, "a\nb\nc\nd");
    // Seven folded characters and the closing value make eight; CR LF is one character and one
    // line, which puts b at index 2. Asserted, because the indexes below would read past a shorter
    // vector.
    ASSERT_EQ(chars.size(), 8u);
    EXPECT_EQ(chars[2].mLine, 1);  // b
    EXPECT_EQ(chars[2].mColumn, 0);
    EXPECT_EQ(chars[6].mLine, 3);  // d
    EXPECT_EQ(chars[6].mColumn, 0);

    // Node positions follow, in UTF-16 as in UTF-8.
    const std::string doc = "<r>\r\n  <a/>\r<b/>\n\r\n<c/></r>";
    for (const char* encoding : {"UTF-8", "UTF-16LE", "UTF-16BE"}) {
        SCOPED_TRACE(encoding);
        const std::string bytes = qvxml::Iconv(doc, "UTF-8", encoding);
        XmlReader r;
        // Index 4 is '8' only in "UTF-8", and index 6 is the 'L' or 'B' of the byte order. The
        // bytes carry no mark, which would be read as a character when the encoding is given.
        r.PushInputBuffer(bytes.data(), bytes.size(),
                          encoding[4] == '8'   ? XmlReader::kReadEncodingUTF8
                          : encoding[6] == 'L' ? XmlReader::kReadEncodingUTF16LE
                                               : XmlReader::kReadEncodingUTF16BE);
        std::string where;
        while (r.Read())
            if (r.GetNodeType() == XmlReader::kElement)
                where += std::string(r.GetName()) + ":" + std::to_string(r.GetLineNumber()) + "," +
                         std::to_string(r.GetColumnNumber()) + " ";
        EXPECT_EQ(where, "r:0,0 a:1,2 b:2,0 c:4,0 ");
    }
}

// Nothing is read between the pushes, so sixteen buffers are open at once. The seventeenth push is
// refused although an append at the limit still goes through.
TEST(XmlReaderInput, SixteenPushedStreamsAndNoMore) {
    XmlReader reader;
    for (int i = 0; i < 16; ++i) ASSERT_TRUE(reader.PushInputBuffer("x", 1, XmlReader::kReadEncodingUTF8));
    EXPECT_EQ(reader.GetResultCode(), XmlReader::kSuccess);
    // Appended buffers do not count.
    EXPECT_TRUE(reader.AppendInputBuffer("y", 1, XmlReader::kReadEncodingUTF8));
    EXPECT_FALSE(reader.PushInputBuffer("x", 1, XmlReader::kReadEncodingUTF8));
    EXPECT_EQ(reader.GetResultCode(), XmlReader::kErrorRecursionDepth);
}

// The pushed head goes in front of the tail that was appended before it, and the second append
// goes behind both. An element may start in one buffer and end in another, as r does.
TEST(XmlReaderInput, ChainReadsTopFirstThenAppended) {
    XmlReader reader;
    ASSERT_TRUE(reader.AppendInputBuffer("</r>", 4, XmlReader::kReadEncodingUTF8, "tail.xml"));
    ASSERT_TRUE(reader.PushInputBuffer("<r>mid", 6, XmlReader::kReadEncodingUTF8, "head.xml"));
    ASSERT_TRUE(reader.AppendInputBuffer("<x/>", 4, XmlReader::kReadEncodingUTF8));
    EXPECT_STREQ(reader.GetSourcePath(), "head.xml");
    EXPECT_EQ(qvxml::Describe(reader), "<r> T[mid] </r> <x/>");
    EXPECT_EQ(reader.GetSourcePath(), nullptr);
}

TEST(XmlReaderInput, ResultStrings) {
    EXPECT_STREQ(GetXmlReaderResultString(XmlReader::kSuccess), "success");
    // kErrorInternal has no text of its own and shares the fallback with a number such as 5.
    EXPECT_STREQ(GetXmlReaderResultString(XmlReader::kErrorInternal), "unknown error");
    EXPECT_STREQ(GetXmlReaderResultString(static_cast<XmlReader::ResultCode>(5)), "unknown error");
    EXPECT_STREQ(GetXmlReaderResultString(XmlReader::kErrorUndefinedEntity), "undefined entity");
    EXPECT_STREQ(GetXmlReaderResultString(XmlReader::kErrorIncompleteProcessingInstruction),
                 "incomplete processing instruction");
}

// Streams are read through a small buffer, so characters and markup straddle every refill.
TEST(XmlReaderInput, StreamsGiveTheSameNodesAsBuffers) {
    const std::string doc =
        "<?xml version='1.0'?><r a='caf\xC3\xA9'>\xE2\x82\xAC\xF0\x9F\x98\x80 text &amp; more<!--c-->"
        "<![CDATA[x]]y]]><p:q xmlns:p='u'>\r\n\xE6\x9D\xB1</p:q></r>";
    const std::string expected = Nodes(doc, 0x13);
    for (const char* encoding : {"UTF-8", "UTF-16LE", "UTF-16BE"}) {
        // The mark is written as UTF-8 bytes and becomes FF FE or FE FF in the conversion. It must
        // not show up in the nodes, since expected was read from a document without one.
        const std::string bytes = (encoding[4] == '8' ? "" : "\xEF\xBB\xBF") + doc;
        const std::string encoded = qvxml::Iconv(bytes, "UTF-8", encoding);
        // Four bytes hold the longest character, a four-byte UTF-8 sequence or a surrogate pair.
        // With 5 and 7 the buffer's end cuts a UTF-16 unit in half.
        for (int buffer : {4, 5, 6, 7, 64}) {
            // A short read is not the end of the input: with one byte per read, even the detection
            // needs several reads.
            for (Qel::IO::size_type most : {1u, 3u, 1000u}) {
                SCOPED_TRACE(std::string(encoding) + " buffer " + std::to_string(buffer) + " reads of " +
                             std::to_string(most));
                TrickleStream stream(most);
                stream.SetContents(encoded);
                XmlReader reader;
                reader.SetOptions(0x13);
                ASSERT_TRUE(reader.PushInputStream(&stream, XmlReader::kReadEncodingUnknown, "s", buffer));
                EXPECT_EQ(qvxml::Describe(reader), expected);
            }
        }
    }
}

TEST(XmlReaderInput, FailedStreamReadEndsTheInput) {
    qvtest::FaultStream stream;
    stream.SetContents("<r>abc</r>");
    XmlReader reader;
    ASSERT_TRUE(reader.PushInputStream(&stream, XmlReader::kReadEncodingUTF8, nullptr, 4));
    // Set after the push, which has already filled the four-byte buffer with the start tag and the
    // "a". The next refill fails and counts as the end: the text closes with what it has, and no
    // "!" with a code follows.
    stream.mFailReads = true;
    EXPECT_EQ(qvxml::Describe(reader), "<r> T[a]");
}

// Tokens outgrow small blocks; texts finished earlier in the node stay valid, entity names crossing a block end
// are looked up whole, and every block size gives the same nodes.
TEST(XmlReaderInput, TokenBufferBlockSizes) {
    std::string longName(300, 'n');
    std::string doc = "<r " + longName + "='" + std::string(500, 'v') + "' b='&lt;" + std::string(70, 'w') + "&amp;'>" +
                      std::string(90, 't') + "&quot;&#x1F600;" + std::string(200, 'u') + "&lt;<" + longName + "/></r>";
    const std::string expected = Nodes(doc);
    // The reference comes from the same reader, so a reading cut short could agree with itself.
    // Finding the long value rules out a stop before the attribute's end.
    ASSERT_NE(expected.find(std::string(500, 'v')), std::string::npos);
    for (unsigned block = 1; block <= 80; ++block) {
        SCOPED_TRACE(block);
        XmlReader reader(nullptr, block);
        reader.PushInputBuffer(doc.data(), doc.size(), XmlReader::kReadEncodingUTF8);
        EXPECT_EQ(qvxml::Describe(reader), expected);
    }
}

TEST(XmlReaderInput, EveryAllocationGoesBackAndTagsAreNamed) {
    // Declared outside the inner block, so that it outlives the reader and can be counted after
    // the destructor.
    qvxml::TestAllocator allocator;
    qvtest::FaultStream stream;
    stream.SetContents("<r xmlns='u' a='1'>" + std::string(5000, 't') + "</r>");
    {
        XmlReader reader(&allocator, 0);
        reader.AddNamespaceAlias("u", "q", true);
        reader.DefineEntity("e", "v");
        ASSERT_TRUE(reader.PushInputStream(&stream, XmlReader::kReadEncodingUnknown));
        EXPECT_TRUE(qvxml::Describe(reader) == "<q:r q:a=1> T[" + std::string(5000, 't') + "] </q:r>");
        // The builder of a document may leave the reader without an allocator before destroying it.
        reader.SetAllocator(nullptr);
    }
    // Holds although the reader has lost its allocator by then: memory goes back to the allocator
    // it was taken from, not to the one set last.
    EXPECT_EQ(allocator.mLive, 0);
    for (const char* tag :
         {"QelXml/XmlReader/InputStream", "QelXml/XmlReader/InputStream/Buffer", "QelXml/XmlTokenBuffer",
          "QelXml/XmlReader/NSAlias", "QelXml/XmlReader/NSDeclaration", "QelXml/XmlReader/StrDup"}) {
        SCOPED_TRACE(tag);
        EXPECT_NE(std::find(allocator.mNames.begin(), allocator.mNames.end(), tag), allocator.mNames.end());
    }
}

// Every allocation may fail: reading ends with out of memory or completes, and nothing leaks.
TEST(XmlReaderInput, RefusedAllocations) {
    const std::string doc = "<r xmlns:p='u' a='1'>&e;<p:c/>" + std::string(9000, 't') + "</r>";
    XmlReader reference;
    reference.DefineEntity("e", "v");
    reference.PushInputBuffer(doc.data(), doc.size(), XmlReader::kReadEncodingUTF8);
    const std::string expected = qvxml::Describe(reference);
    bool completed = false;
    // Each round allows one allocation more, so the refusal moves on through the reader's work
    // until a round gets by without one.
    for (long budget = 0; !completed; ++budget) {
        SCOPED_TRACE(budget);
        // Without this bound a reader that fails at any budget would be tried again without end.
        ASSERT_LT(budget, 200);
        qvxml::TestAllocator allocator;
        allocator.mBudget = budget;
        {
            XmlReader reader(&allocator, 0);
            // If this call is refused, the reference in the document has no entity to name. The
            // code must still be out of memory, not undefined entity, so the first failure has to
            // stay.
            reader.DefineEntity("e", "v");
            reader.PushInputBuffer(doc.data(), doc.size(), XmlReader::kReadEncodingUTF8, nullptr, true);
            const std::string got = qvxml::Describe(reader);
            // Success counts only together with the full node list, which catches a refusal that
            // was swallowed and cost a node. Read here because the reader is gone after the block.
            completed = reader.GetResultCode() == XmlReader::kSuccess;
            if (completed)
                EXPECT_EQ(got, expected);
            else
                EXPECT_EQ(reader.GetResultCode(), XmlReader::kErrorOutOfMemory) << got;
        }
        EXPECT_EQ(allocator.mLive, 0);
    }
}

TEST(XmlReaderInput, ResetReadsAnotherDocumentAndKeepsOptions) {
    XmlReader reader;
    reader.SetOptions(XmlReader::kReportComments);
    reader.DefineEntity("e", "v");
    reader.PushInputBuffer("<a>&e;", 6, XmlReader::kReadEncodingUTF8);
    EXPECT_EQ(qvxml::Describe(reader), "<a> T[v]");
    reader.Reset();
    EXPECT_EQ(reader.GetOptions(), XmlReader::kReportComments);
    // The comment node shows the kept option at work, not just its stored value.
    reader.PushInputBuffer("<b><!--c-->&e;</b>", 18, XmlReader::kReadEncodingUTF8);
    // Defined entities go with Reset.
    EXPECT_EQ(qvxml::Describe(reader), "<b> #[c] !2A7C000B");
}

}  // namespace
