// The writer: layout, escaping, sections and failures; random documents in the five encodings checked by
// xmllint, compared with iconv's conversion of the UTF-8 output and read back by the reader.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "io/xml/XmlDom.h"
#include "io/xml/XmlDomReader.h"
#include "io/xml/XmlReader.h"
#include "io/xml/XmlWriter.h"
#include "tests/io/common/FaultStream.h"
#include "tests/io/common/TestSupport.h"
#include "tests/io/xml/XmlTestSupport.h"

using namespace Qel::XML;

namespace {

// The stream is declared before the writer, so it is constructed first and destroyed last; the
// writer holds a reference to it until its own destructor has run.
struct Output {
    qvtest::FaultStream stream;
    XmlWriter writer;
    explicit Output(bool indent = false, WriteEncoding encoding = kWriteEncodingUTF8) : writer(indent, encoding) {
        writer.SetOutputStream(&stream, indent);
    }
    std::string Text() const { return stream.Contents(); }
};

TEST(XmlWriter, IndentsNestedElements) {
    Output o(true);
    EXPECT_TRUE(o.writer.BeginElement("a"));
    EXPECT_TRUE(o.writer.BeginElement("b"));
    EXPECT_TRUE(o.writer.EndElement("b"));
    EXPECT_TRUE(o.writer.EndElement("a"));
    // An element closed without content collapses to an empty tag. The defaults seen here are two
    // spaces per level and CR LF, with no line break after the root.
    EXPECT_EQ(o.Text(), "<a>\r\n  <b/>\r\n</a>");

    Output lf(true);
    // Line end and indent width are set before the first write, so the whole output follows them.
    lf.writer.SetLineEnd(XmlWriter::kLineEndNewline);
    lf.writer.SetIndentSpaces(4);
    lf.writer.BeginElement("a");
    lf.writer.BeginElement("b");
    lf.writer.WriteCharData("t");
    lf.writer.EndElement("b");
    lf.writer.WriteComment("c", true, false, 0);
    lf.writer.EndElement("a");
    // An element that holds text keeps its end tag on the same line, since a line break there
    // would become part of its content. The comment goes on a line of its own at child depth.
    EXPECT_EQ(lf.Text(), "<a>\n    <b>t</b>\n    <!-- c -->\n</a>");
}

TEST(XmlWriter, EscapesTextAndAttributesInEveryForm) {
    Output o;
    o.writer.BeginElement("a");
    o.writer.WriteCharData("x<y");
    o.writer.EndElement("a");
    EXPECT_EQ(o.Text(), "<a>x&lt;y</a>");

    // Inside an attribute value the five markup characters come out as their named references,
    // whichever character type the caller passes.
    const std::string expected = "<e v=\"&quot;&apos;&amp;&lt;&gt;\"/>";
    const std::u16string v16 = u"\"'&<>";
    const std::vector<unsigned int> v32 = qvtest::U32("\"'&<>");
    for (int form = 0; form < 3; ++form) {
        SCOPED_TRACE(form);
        Output e;
        e.writer.BeginElement("e");
        // The literal and the two converted strings select the 8-bit, 16-bit and 32-bit overloads;
        // the output has to be the same bytes for each.
        EXPECT_TRUE(form == 0   ? e.writer.AppendAttribute("v", "\"'&<>")
                    : form == 1 ? e.writer.AppendAttribute("v", v16.c_str())
                                : e.writer.AppendAttribute("v", v32.data()));
        e.writer.EndElement("e");
        EXPECT_EQ(e.Text(), expected);
    }
}

// Tab, line feed and carriage return in attribute values, in text and in CDATA sections come back from a written
// tree as written, in every text form: the writer puts references where a reader would turn them into spaces or
// line feeds (readers fold line ends inside CDATA sections too, so a carriage return leaves the section).
TEST(XmlWriter, TabsAndLineBreaksComeBackFromAttributesAndText) {
    struct Case {
        const char* name;
        std::string value;
    };
    // The values mix single characters, pairs, runs and characters at either end, because line end
    // handling looks at neighbours: a reader folds CR LF into one line feed, while a lone CR
    // becomes a line feed too.
    const Case cases[] = {
        {"tab", "a\tb"},
        {"line feed", "a\nb"},
        {"carriage return", "a\rb"},
        {"carriage return and line feed", "a\r\nb"},
        {"trailing carriage return", "a\r"},
        {"carriage returns only", "\r\r"},
        {"line feed and carriage return", "\n\r"},
        {"all three at both ends", "\t\r\n x \n\r\t"},
        {"beside markup", "<\t&\r>\"'\n"},
    };
    for (const Case& c : cases) {
        // One round writes the value three times in the same text form: as an attribute of r, as
        // text in t and as a section in c.
        for (int form = 0; form < 3; ++form) {
            SCOPED_TRACE(std::string(c.name) + " form " + std::to_string(form));
            const std::u16string v16 = qvtest::U16(c.value);
            const std::vector<unsigned int> v32 = qvtest::U32(c.value);
            Output o;
            ASSERT_TRUE(o.writer.BeginElement("r"));
            ASSERT_TRUE(form == 0   ? o.writer.AppendAttribute("v", c.value.c_str())
                        : form == 1 ? o.writer.AppendAttribute("v", v16.c_str())
                                    : o.writer.AppendAttribute("v", v32.data()));
            ASSERT_TRUE(o.writer.BeginElement("t"));
            ASSERT_TRUE(form == 0   ? o.writer.WriteCharData(c.value.c_str())
                        : form == 1 ? o.writer.WriteCharData(v16.c_str())
                                    : o.writer.WriteCharData(v32.data()));
            ASSERT_TRUE(o.writer.EndElement("t"));
            ASSERT_TRUE(o.writer.BeginElement("c"));
            ASSERT_TRUE(form == 0   ? o.writer.WriteCDATA(c.value.c_str())
                        : form == 1 ? o.writer.WriteCDATA(v16.c_str())
                                    : o.writer.WriteCDATA(v32.data()));
            ASSERT_TRUE(o.writer.EndElement("c"));
            ASSERT_TRUE(o.writer.EndElement("r"));
            // The reader is handed a pointer into this string, so the string stays alive and
            // unchanged while the tree is built.
            const std::string text = o.Text();

            XmlDomReader reader;
            DomDocument doc;
            reader.PushInputBuffer(text.data(), text.size(), XmlReader::kReadEncodingUTF8, nullptr, true);
            ASSERT_TRUE(reader.Build(doc)) << text;
            DomElement* r = (*doc.GetNodeIterator(size_t(0)))->AsDomElement();
            ASSERT_NE(r, nullptr);
            // The null checks are fatal because the next line builds a std::string from the
            // pointer.
            ASSERT_NE(r->GetAttributeValue("v"), nullptr);
            EXPECT_EQ(std::string(r->GetAttributeValue("v")), c.value) << text;
            for (const char* name : {"t", "c"}) {
                DomNode* element = *r->GetNodeIterator(name);
                ASSERT_NE(element, nullptr) << name;
                XmlString inner;
                ASSERT_TRUE(element->GetInnerText(inner));
                EXPECT_EQ(std::string(inner.c_str(), inner.size()), c.value) << name << ": " << text;
            }

            // libxml2 reads the same.
            xmlDocPtr x = xmlReadMemory(text.data(), static_cast<int>(text.size()), "w.xml", nullptr,
                                        XML_PARSE_NONET | XML_PARSE_NOERROR);
            // A null document would make the calls below work on nothing, so the test stops here
            // and shows the text.
            ASSERT_NE(x, nullptr) << text;
            xmlNodePtr root = xmlDocGetRootElement(x);
            xmlChar* attribute = xmlGetProp(root, BAD_CAST "v");
            xmlChar* content = xmlNodeGetContent(root);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(attribute)), c.value) << "libxml2";
            // xmlNodeGetContent joins the text of the descendants, so the value appears twice:
            // once from t and once from c.
            EXPECT_EQ(std::string(reinterpret_cast<char*>(content)), c.value + c.value) << "libxml2";
            // Both strings are copies that belong to the caller and are released with xmlFree,
            // apart from the document.
            xmlFree(attribute);
            xmlFree(content);
            xmlFreeDoc(x);
        }
    }
    // In attribute values all three become references; in text only the carriage return.
    Output o;
    o.writer.BeginElement("e");
    o.writer.AppendAttribute("v", "\t\n\r");
    o.writer.WriteCharData("\t\n\r");
    o.writer.EndElement("e");
    EXPECT_EQ(o.Text(), "<e v=\"&#9;&#10;&#13;\">\t\n&#13;</e>");
    // In a CDATA section a carriage return is written as a reference between two sections.
    Output cdata;
    cdata.writer.BeginElement("e");
    cdata.writer.WriteCDATA("a\r\nb\r");
    cdata.writer.EndElement("e");
    // After each carriage return a new section is opened, even with nothing left to write. For
    // "a\r\nb\r" that gives sections holding "a", then a line feed with "b", then nothing, with a
    // reference in each of the two gaps.
    EXPECT_EQ(cdata.Text(), "<e><![CDATA[a]]>&#13;<![CDATA[\nb]]>&#13;<![CDATA[]]></e>");
}

// Text that holds a character no document may hold is refused before any of it is written.
TEST(XmlWriter, CharactersNoDocumentHoldsAreRefused) {
    const std::u16string fffe = u"a\uFFFE";
    // 32-bit text ends at a zero unit, which has to be spelled out in these lists.
    const std::vector<unsigned int> ffff = {'a', 0xFFFF, 0};
    const std::vector<unsigned int> control = {0x1F, 0};
    struct Case {
        const char* name;
        std::function<bool(XmlWriter&)> write;
    };
    // U+0000 needs the overload that takes a length, since a terminated string would end before
    // it. The lambdas that capture by reference use the three strings above, which outlive the
    // table.
    const Case cases[] = {
        {"U+0001 in text", [](XmlWriter& w) { return w.WriteCharData("a\x01"); }},
        {"U+0000 in text", [](XmlWriter& w) { return w.WriteCharData("a\0b", 3); }},
        {"U+000B in an attribute", [](XmlWriter& w) { return w.AppendAttribute("v", "\x0B"); }},
        {"U+FFFE in UTF-8", [](XmlWriter& w) { return w.WriteCharData("a\xEF\xBF\xBE"); }},
        {"U+FFFF in UTF-8", [](XmlWriter& w) { return w.AppendAttribute("v", "\xEF\xBF\xBF"); }},
        {"U+FFFE in 16-bit text", [&](XmlWriter& w) { return w.WriteCharData(fffe.c_str()); }},
        {"U+FFFF in 32-bit text", [&](XmlWriter& w) { return w.AppendAttribute("v", ffff.data()); }},
        {"U+001F in 32-bit text", [&](XmlWriter& w) { return w.WriteCharData(control.data()); }},
        {"U+0002 in a comment", [](XmlWriter& w) { return w.WriteComment("\x02"); }},
        {"U+001B in a CDATA section", [](XmlWriter& w) { return w.WriteCDATA("\x1B"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Output o;
        ASSERT_TRUE(o.writer.BeginElement("e"));
        // The start tag is still open here, because attributes may yet follow. Comparing the
        // output before and after the refused call therefore also shows that no ">" was written
        // for it.
        const std::string before = o.Text();
        EXPECT_FALSE(c.write(o.writer));
        EXPECT_EQ(o.Text(), before);
    }
    // Their neighbours are characters: U+FFFD, U+FFFD in UTF-8, DEL.
    Output o;
    o.writer.BeginElement("e");
    EXPECT_TRUE(o.writer.WriteCharData("\xEF\xBF\xBD\x7F"));
}

TEST(XmlWriter, AttributesOnlyInOpenTags) {
    Output o;
    o.writer.BeginElement("a");
    EXPECT_TRUE(o.writer.AppendAttributeF("n", "%d-%s", 7, "x"));
    // Text closes the start tag. From then on an attribute has no place to go, so both attribute
    // calls return false and leave no trace in the output.
    o.writer.WriteCharData("t");
    EXPECT_FALSE(o.writer.AppendAttribute("late", "1"));
    EXPECT_FALSE(o.writer.AppendAttributeF("late", "%d", 1));
    o.writer.EndElement("a");
    EXPECT_EQ(o.Text(), "<a n=\"7-x\">t</a>");

    Output f;
    f.writer.BeginElement("a");
    // 255 characters is the longest formatted value accepted. Adding "!" makes 256, which is
    // refused as a whole: the expected output holds no shortened "toolong" attribute.
    const std::string big(255, 'v');
    EXPECT_TRUE(f.writer.AppendAttributeF("fits", "%s", big.c_str()));
    EXPECT_FALSE(f.writer.AppendAttributeF("toolong", "%s!", big.c_str()));
    EXPECT_TRUE(f.writer.AppendAttributeF("w", u"%d", 16));
    // The format may be 16-bit or 32-bit text while the name stays 8-bit. The temporary vector
    // lives until the end of the full expression, so its pointer is valid during the call.
    EXPECT_TRUE(f.writer.AppendAttributeF("u", qvtest::U32("%d").data(), 32));
    f.writer.EndElement("a");
    EXPECT_EQ(f.Text(), "<a fits=\"" + big + "\" w=\"16\" u=\"32\"/>");
}

TEST(XmlWriter, CommentsSectionsAndInstructions) {
    Output o;
    o.writer.BeginElement("a");
    // XML allows neither "--" inside a comment nor a hyphen right before its end mark. Runs of
    // hyphens shrink to one, giving "a-b-c-", and the space after it keeps the last hyphen away
    // from "-->".
    o.writer.WriteComment("a--b---c-");
    o.writer.WriteCDATA("x<");
    // A second call directly after the first continues the open section, even in another text
    // form, so the output has one section with "x<&y".
    o.writer.WriteCDATA(u"&y");
    o.writer.EndElement("a");
    o.writer.BeginProcessingInstruction("pi");
    o.writer.AppendAttribute("k", "v");
    // While an instruction is open an element cannot be ended. The refusal leaves the instruction
    // intact, so it can still be ended next, and a second end finds none open.
    EXPECT_FALSE(o.writer.EndElement("a"));
    EXPECT_TRUE(o.writer.EndProcessingInstruction());
    EXPECT_FALSE(o.writer.EndProcessingInstruction());
    EXPECT_EQ(o.Text(), "<a><!-- a-b-c- --><![CDATA[x<&y]]></a><?pi k=\"v\"?>");
}

// A "]]>" in the text, also spread over two calls, goes over two sections, so the section never ends early.
TEST(XmlWriter, CdataSplitsTheEndMark) {
    struct Case {
        std::vector<std::string> pieces;
        const char* text;
    };
    // The cut falls between "]]" and ">": "a]]>b" becomes a section with "a]]" and one with ">b".
    // With the pieces "a]" and "]>b" the writer has to remember the bracket from the earlier call.
    // In "]]" and "x>" the x breaks the run, so nothing is split.
    const Case cases[] = {
        {{"a]]>b"}, "<e><![CDATA[a]]]]><![CDATA[>b]]></e>"}, {{"a]", "]>b"}, "<e><![CDATA[a]]]]><![CDATA[>b]]></e>"},
        {{"]]", ">"}, "<e><![CDATA[]]]]><![CDATA[>]]></e>"}, {{"]]]>>"}, "<e><![CDATA[]]]]]><![CDATA[>>]]></e>"},
        {{"]]", "x>"}, "<e><![CDATA[]]x>]]></e>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Output o;
        o.writer.BeginElement("e");
        for (const std::string& p : c.pieces) EXPECT_TRUE(o.writer.WriteCDATA(p.c_str()));
        o.writer.EndElement("e");
        EXPECT_EQ(o.Text(), c.text);
        const std::string written = o.Text();
        XmlReader r;
        r.PushInputBuffer(written.data(), written.size(), XmlReader::kReadEncodingUTF8);
        std::string content;
        // A split section may come back as several character data nodes, so their values are
        // joined before the comparison with the joined input.
        while (r.Read())
            if (r.GetNodeType() == XmlReader::kCharacterData) content += r.GetValue();
        std::string joined;
        for (const std::string& p : c.pieces) joined += p;
        EXPECT_EQ(content, joined);
    }
}

TEST(XmlWriter, HeaderStartsTheOutput) {
    // The name is the one the declaration must carry, and for the two wide encodings it includes
    // the byte order.
    const struct {
        WriteEncoding encoding;
        const char* name;
    } encodings[] = {{kWriteEncodingUTF8, "UTF-8"},
                     {kWriteEncodingUTF16, "UTF-16LE"},
                     {kWriteEncodingUCS4, "UCS-4LE"},
                     {kWriteEncodingISO88591, "ISO-8859-1"},
                     {kWriteEncodingASCII, "US-ASCII"}};
    for (const auto& e : encodings) {
        SCOPED_TRACE(e.name);
        Output o(true, e.encoding);
        EXPECT_TRUE(o.writer.WriteXmlHeader());
        o.writer.BeginElement("r");
        o.writer.EndElement("r");
        const std::string utf8 = std::string("<?xml version=\"1.0\" encoding=\"") + e.name + "\"?>\r\n<r/>";
        // The last two encodings are compared with plain UTF-8 because this document is pure
        // ASCII, where the bytes are identical.
        const char* iconvName = e.encoding == kWriteEncodingUTF16  ? "UTF-16LE"
                                : e.encoding == kWriteEncodingUCS4 ? "UCS-4LE"
                                                                   : "UTF-8";
        // iconv adds no byte order mark when the target name states the byte order, so equality
        // also means that the output starts directly with the declaration.
        EXPECT_EQ(o.Text(), qvxml::Iconv(utf8, "UTF-8", iconvName));
    }
}

TEST(XmlWriter, FailuresAreReported) {
    // With no output stream set, each of these calls has to return false.
    XmlWriter unbound;
    EXPECT_FALSE(unbound.WriteXmlHeader());
    EXPECT_FALSE(unbound.BeginElement("a"));
    EXPECT_FALSE(unbound.EndElement("a"));
    EXPECT_FALSE(unbound.AppendAttribute("a", "b"));
    EXPECT_FALSE(unbound.WriteCharData("t"));
    EXPECT_FALSE(unbound.WriteCDATA("t"));
    EXPECT_FALSE(unbound.WriteComment("t"));
    EXPECT_FALSE(unbound.BeginProcessingInstruction("p"));
    EXPECT_FALSE(unbound.EndProcessingInstruction());
    EXPECT_FALSE(unbound.WriteText("t"));
    EXPECT_FALSE(unbound.WriteNewline());
    EXPECT_FALSE(unbound.WriteIndent());
    EXPECT_FALSE(unbound.CloseCurrentElement());

    // A stream that fills up.
    Output full;
    // The budget covers the start tag but not the text after it, so the failure of the stream
    // surfaces as the return value of the writing call.
    full.stream.mWriteBudget = 6;
    EXPECT_TRUE(full.writer.BeginElement("ab"));
    EXPECT_FALSE(full.writer.WriteCharData("long text"));

    // Text the output encoding cannot hold.
    Output ascii(false, kWriteEncodingASCII);
    ascii.writer.BeginElement("a");
    // U+00E9 lies above 0x7F and has no ASCII form, whether it arrives as two UTF-8 bytes or as
    // one 16-bit unit.
    EXPECT_FALSE(ascii.writer.WriteCharData("caf\xC3\xA9"));
    EXPECT_FALSE(ascii.writer.WriteCharData(u"\u00E9"));
    Output latin(false, kWriteEncodingISO88591);
    latin.writer.BeginElement("a");
    EXPECT_TRUE(latin.writer.WriteCharData("caf\xC3\xA9"));
    // The euro sign is U+20AC, beyond the U+00FF limit of ISO-8859-1. The comparison below shows
    // U+00E9 written as the single byte E9 and nothing written for the euro sign.
    EXPECT_FALSE(latin.writer.WriteCharData("\xE2\x82\xAC"));
    EXPECT_EQ(latin.Text(), "<a>caf\xE9");
    Output broken;
    broken.writer.BeginElement("a");
    // These three bytes would decode to U+D800, a surrogate, which is not valid in UTF-8.
    EXPECT_FALSE(broken.writer.WriteCharData("x\xED\xA0\x80"));
}

TEST(XmlWriter, StreamReferenceIsHeldAndReleased) {
    qvtest::FaultStream stream;  // holds one reference of its own
    {
        XmlWriter w;
        w.SetOutputStream(&stream, false);
        // AddRef returns the new count: one held by the stream itself, one by the writer and one
        // from this probe, which Release gives back at once.
        EXPECT_EQ(stream.AddRef(), 3);
        stream.Release();
        // Setting the same stream again must not add a second reference, so the probe reads 3 as
        // before.
        w.SetOutputStream(&stream, true);
        EXPECT_EQ(stream.AddRef(), 3);
        stream.Release();
    }
    // The writer is gone and has released its reference, which leaves the stream's own and the
    // probe.
    EXPECT_EQ(stream.AddRef(), 2);
    stream.Release();
}

// ---------------------------------------------------------------------------------------------------------
// Random documents in every encoding

class RandomDocument {
public:
    RandomDocument(uint32_t seed, bool asciiOnly) : mRng(seed), mAscii(asciiOnly) {}

    // Writes the same document through the writer; the text form of each call is picked at random.
    bool Write(XmlWriter& w) {
        // Starting the generator again here makes each Write of one object produce the same
        // document. The number comes from Seed, or is 0 when Seed was not called.
        mRng.seed(mSeed);
        bool ok = w.WriteXmlHeader();
        // The call stands before "&& ok" so that an earlier failure does not skip it; the same
        // order is used in the calls further down.
        ok = Element(w, 0) && ok;
        return ok;
    }
    void Seed(uint32_t s) { mSeed = s; }

private:
    // Gives 0 to n - 1, so n must be positive. The remainder is taken unsigned, which keeps the
    // result from going negative.
    int Pick(int n) { return static_cast<int>(mRng() % static_cast<uint32_t>(n)); }

    std::string Text() {
        // The pieces are chosen to need treatment somewhere: markup, quotes, "]]>", "--", tabs and
        // line ends. The picks below use the table sizes 14 and 5, so a new piece needs its count
        // changed too.
        static const char* const ascii[] = {"card", " ",   "200", "<",  ">",  "&", "\"",
                                            "'",    "]]>", "--",  "\n", "\t", "x", "\r"};
        static const char* const wide[] = {"caf\xC3\xA9", "\xE2\x82\xAC", "\xE6\x9D\xB1", "\xF0\x9F\x8E\xB2",
                                           "\xCE\xB1\xCF\x89"};
        std::string s;
        // Joins zero to five pieces, so the text may be empty. Unless the document is limited to
        // ASCII, about one piece in three comes from the wide table.
        for (int i = Pick(6); i > 0; --i) s += (!mAscii && Pick(3) == 0) ? wide[Pick(5)] : ascii[Pick(14)];
        return s;
    }

    // One call in one of the three text forms.
    template <typename F8, typename F16, typename F32>
    bool Any(const std::string& text, F8 f8, F16 f16, F32 f32) {
        switch (Pick(3)) {
            case 0:
                return f8(text.c_str());
            case 1: {
                // The converted text is held in a local because the callback receives a bare
                // pointer into it.
                const std::u16string u = qvtest::U16(text);
                return f16(u.c_str());
            }
            default: {
                const std::vector<unsigned int> u = qvtest::U32(text);
                return f32(u.data());
            }
        }
    }

    // Writes one element with its attributes and children and calls itself for nested ones. It
    // returns false if one of its writer calls failed, but goes on writing the rest.
    bool Element(XmlWriter& w, int depth) {
        static const char* const names[] = {"deed", "card", "line", "x-y", "a.b", "_z"};
        const std::string name = names[Pick(6)];
        bool ok = w.BeginElement(name.c_str());
        for (int i = Pick(3); i > 0; --i) {
            // The counter makes the names differ, for example "a2" then "a1", since a repeated
            // attribute name would not be well-formed.
            const std::string attribute = "a" + std::to_string(i);
            ok = Any(
                     Text(), [&](const char* v) { return w.AppendAttribute(attribute.c_str(), v); },
                     [&](const char16_t* v) { return w.AppendAttribute(attribute.c_str(), v); },
                     [&](const unsigned int* v) { return w.AppendAttribute(attribute.c_str(), v); }) &&
                 ok;
        }
        // The root has depth 0 and elements at depth 4 get no children, which ends the recursion.
        // Above that there are zero to four children.
        for (int i = depth > 3 ? 0 : Pick(5); i > 0; --i) {
            const std::string t = Text();
            switch (Pick(5)) {
                case 0:
                    ok = Element(w, depth + 1) && ok;
                    break;
                case 1:
                    // The value may contain markup, a carriage return or nothing, so escaping is
                    // exercised in the middle of other content.
                    ok = Any(
                             t, [&](const char* v) { return w.WriteCharData(v); },
                             [&](const char16_t* v) { return w.WriteCharData(v); },
                             [&](const unsigned int* v) { return w.WriteCharData(v); }) &&
                         ok;
                    break;
                case 2:
                    ok = Any(
                             t, [&](const char* v) { return w.WriteCDATA(v); },
                             [&](const char16_t* v) { return w.WriteCDATA(v); },
                             [&](const unsigned int* v) { return w.WriteCDATA(v); }) &&
                         ok;
                    break;
                case 3:
                    // Random text can hold "--" or end in a hyphen, which the writer has to alter
                    // for the comment to stay well-formed.
                    ok = Any(
                             t, [&](const char* v) { return w.WriteComment(v, true); },
                             [&](const char16_t* v) { return w.WriteComment(v, true); },
                             [&](const unsigned int* v) { return w.WriteComment(v, true); }) &&
                         ok;
                    break;
                default:
                    // The three calls depend on each other and stop at the first failure; ok comes
                    // last, so an earlier failure does not skip the instruction.
                    ok = w.BeginProcessingInstruction("pi") && w.AppendAttribute("k", "v") &&
                         w.EndProcessingInstruction() && ok;
            }
        }
        return w.EndElement(name.c_str()) && ok;
    }

    std::mt19937 mRng;
    uint32_t mSeed = 0;
    bool mAscii;
};

// The output without its declaration (the text up to the first "?>" in the output's own units).
std::string AfterDeclaration(const std::string& bytes, size_t unit) {
    // The mark is converted to the same unit width as the output, so the search can run on raw
    // bytes: "?>" is 2, 4 or 8 bytes long for units of 1, 2 or 4.
    const std::string mark = qvxml::Iconv("?>", "UTF-8", unit == 1 ? "UTF-8" : unit == 2 ? "UTF-16LE" : "UCS-4LE");
    const size_t at = bytes.find(mark);
    // Declarations name their encoding and so differ between outputs; what follows them can be
    // compared. A missing mark gives an empty string, which the caller treats as a failure.
    return at == std::string::npos ? "" : bytes.substr(at + mark.size());
}

// libxml2 2.9.14 reads no little-endian UCS-4 at all (a file without a declaration fails too), so xmllint gets the
// UCS-4 output turned big-endian by iconv, its declaration naming UCS-4BE to match; the output itself is compared
// byte for byte with iconv's UCS-4LE of the UTF-8 output.
std::string BigEndianCopy(const std::string& ucs4le) {
    // In UTF-8 the label can be found and replaced as ordinary text; the result is then converted
    // to the big-endian form.
    std::string utf8 = qvxml::Iconv(ucs4le, "UCS-4LE", "UTF-8");
    const std::string little = "encoding=\"UCS-4LE\"";
    const size_t at = utf8.find(little);
    if (at != std::string::npos) utf8.replace(at, little.size(), "encoding=\"UCS-4BE\"");
    return qvxml::Iconv(utf8, "UTF-8", "UCS-4BE");
}

TEST(XmlWriter, RandomDocumentsPassXmllintAndEqualIconv) {
    qvtest::TempDir dir;
    const struct {
        WriteEncoding encoding;
        const char* name;
        const char* iconvName;
        size_t unit;
    } encodings[] = {{kWriteEncodingUTF8, "utf8", "UTF-8", 1},
                     {kWriteEncodingUTF16, "utf16", "UTF-16LE", 2},
                     {kWriteEncodingUCS4, "ucs4", "UCS-4LE", 4},
                     {kWriteEncodingISO88591, "latin1", "UTF-8", 1},
                     {kWriteEncodingASCII, "ascii", "UTF-8", 1}};
    std::string files;
    int written = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        // Even seeds give ASCII documents, which all five encodings can hold. Odd seeds may
        // contain wider characters and skip the two single-byte encodings.
        const bool asciiOnly = seed % 2 == 0;
        std::string utf8Body;
        for (const auto& e : encodings) {
            const bool singleByte = e.encoding == kWriteEncodingISO88591 || e.encoding == kWriteEncodingASCII;
            if (singleByte && !asciiOnly) continue;
            SCOPED_TRACE(std::string(e.name) + " seed " + std::to_string(seed));
            // A new object with the same seed repeats the same random choices, so each encoding
            // receives the same calls in the same text forms.
            RandomDocument doc(seed, asciiOnly);
            doc.Seed(seed);
            // Seeds divisible by 3 are written without indentation, the others with it. The choice
            // depends on the seed alone, so the encodings of one document share a layout.
            Output o(seed % 3 != 0, e.encoding);
            ASSERT_TRUE(doc.Write(o.writer));
            const std::string path = dir / (std::to_string(seed) + "." + e.name + ".xml");
            qvtest::WriteFile(path, e.encoding == kWriteEncodingUCS4 ? BigEndianCopy(o.Text()) : o.Text());
            files += " '" + path + "'";
            ++written;
            const std::string text = o.Text();
            const std::string body = AfterDeclaration(text, e.unit);
            ASSERT_FALSE(body.empty());
            if (e.encoding == kWriteEncodingUTF8) {
                utf8Body = body;
                // The reader reads back what was written, whatever the text forms were.
                XmlReader r;
                // No encoding is given, so the reader has to work it out from the input.
                r.PushInputBuffer(text.data(), text.size(), XmlReader::kReadEncodingUnknown);
                while (r.Read()) {
                }
                EXPECT_EQ(r.GetResultCode(), XmlReader::kSuccess);
            } else {
                // For the single-byte encodings the conversion is UTF-8 to UTF-8, so their ASCII
                // bodies must equal the UTF-8 body. A mismatch prints the encoding rather than the
                // raw bytes.
                EXPECT_TRUE(body == qvxml::Iconv(utf8Body, "UTF-8", e.iconvName))
                    << "differs from iconv -f UTF-8 -t " << e.iconvName;
            }
        }
    }
    // Guards against a loop that skips too much: 30 seeds with five encodings and 30 with three
    // make 240 files.
    EXPECT_GT(written, 150);
    // One run checks the collected files while the temporary directory still exists. Error output
    // is merged in and the exit status is printed last, so a single warning or a status other than
    // 0 changes the text compared below.
    const std::string lint = qvtest::Shell("xmllint --noout" + files + " 2>&1; echo status=$?");
    EXPECT_EQ(lint, "status=0\n");
}

}  // namespace
