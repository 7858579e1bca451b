// References, entities, resolvers, name characters (against libxml2's XML 1.0 classes) and namespaces.
#include <gtest/gtest.h>
#include <libxml/chvalid.h>

#include <chrono>
#include <string>

#include "io/xml/XmlReader.h"
#include "tests/io/xml/XmlTestSupport.h"

using Qel::XML::XmlReader;
using qvxml::Nodes;

namespace {

// In the expected strings, "T[...]" is a text node and "!" with a hexadecimal result code marks
// where reading failed.
std::string Text(const std::string& body) {
    return Nodes("<a>" + body + "</a>");
}

// Each row is checked twice: the reader must give the listed nodes, and libxml2 must accept or
// refuse the same document, unless the row opts out.
TEST(XmlReaderEntities, ReferencesTable) {
    struct Case {
        const char* name;
        std::string body;
        std::string nodes;
        // Two rows clear it: the reader takes "&#X41;", though XML allows only a small x, and it
        // refuses a reference of 65 digits, though XML sets no limit.
        bool asLibxml2 = true;  // false for the reader's own leniencies
    };
    // Leading zeros count as digits: 62 zeros and "41" make 64 and give "A", while one more zero
    // is refused. In the last row the "x" before the failing reference is not delivered as a node
    // of its own.
    const Case cases[] = {
        {"predefined, decimal, hexadecimal", "&lt;&#65;&#x42;", "<a> T[<AB] </a>"},
        {"all five", "&amp;&apos;&quot;&lt;&gt;", "<a> T[&'\"<>] </a>"},
        {"upper-case X", "&#X41;", "<a> T[A] </a>", false},
        {"U+10000 in decimal", "&#65536;", "<a> T[\xF0\x90\x80\x80] </a>"},
        // Decimal and hexadecimal accept the same range, up to U+10FFFF.
        {"largest in decimal", "&#1114111;", "<a> T[\xF4\x8F\xBF\xBF] </a>"},
        {"largest in hexadecimal", "&#x10FFFF;", "<a> T[\xF4\x8F\xBF\xBF] </a>"},
        {"above U+10FFFF in decimal", "&#1114112;", "<a> !2A7C000C"},
        {"above U+10FFFF in hexadecimal", "&#x110000;", "<a> !2A7C000C"},
        // Tested while accumulating: 2^32 + 65 must not wrap around to "A".
        {"wrapping decimal", "&#4294967361;", "<a> !2A7C000C"},
        {"wrapping hexadecimal", "&#x100000041;", "<a> !2A7C000C"},
        {"zero", "&#0;", "<a> !2A7C000C"},
        {"surrogate", "&#xD800;", "<a> !2A7C000C"},
        {"surrogate in decimal", "&#57343;", "<a> !2A7C000C"},
        // Control characters but tab, line feed and carriage return, U+FFFE and U+FFFF are no document's
        // characters, referred to or not; tab, line feed, carriage return, DEL and C1 controls are.
        {"U+0001", "&#1;", "<a> !2A7C000C"},
        {"U+0008", "&#x8;", "<a> !2A7C000C"},
        {"U+000B", "&#11;", "<a> !2A7C000C"},
        {"U+000C", "&#xC;", "<a> !2A7C000C"},
        {"U+001F", "&#x1F;", "<a> !2A7C000C"},
        {"U+FFFE", "&#xFFFE;", "<a> !2A7C000C"},
        {"U+FFFF", "&#65535;", "<a> !2A7C000C"},
        {"tab, line feed, carriage return", "&#9;&#10;&#13;", "<a> T[\t\n\r] </a>"},
        {"DEL and U+0085", "&#127;&#x85;", "<a> T[\x7F\xC2\x85] </a>"},
        {"U+FFFD", "&#xFFFD;", "<a> T[\xEF\xBF\xBD] </a>"},
        {"64 digits", "&#x" + std::string(62, '0') + "41;", "<a> T[A] </a>"},
        {"65 digits", "&#x" + std::string(63, '0') + "41;", "<a> !2A7C000C", false},
        {"no digits", "&#;", "<a> !2A7C000C"},
        {"no hexadecimal digits", "&#x;", "<a> !2A7C000C"},
        {"no semicolon after digits", "&#65 ", "<a> !2A7C000D"},
        {"no semicolon after a name", "&amp ", "<a> !2A7C000D"},
        {"no name", "&;", "<a> !2A7C0008"},
        {"undefined", "x&nbsp;y", "<a> !2A7C000B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(c.body), c.nodes);
        // No expected text contains an exclamation mark of its own, so finding one means that the
        // row expects an error.
        const bool refused = c.nodes.find('!') != std::string::npos;
        if (c.asLibxml2) {
            EXPECT_EQ(qvxml::LibxmlAccepts("<a>" + c.body + "</a>"), !refused) << "libxml2 judges otherwise";
        }
    }
}

TEST(XmlReaderEntities, DefinedEntitiesAreInsertedLiterally) {
    XmlReader r;
    // The replacement is not parsed again: "<b>" starts no element and "&amp;" stays five
    // characters, both in the attribute value and in content.
    ASSERT_TRUE(r.DefineEntity("e", "<b>&amp;"));
    ASSERT_TRUE(r.DefineEntity("lt", "LT"));  // redefining a predefined one
    // The length counts the bytes of the literal without its terminator and has to change with it.
    r.PushInputBuffer("<a x='&e;'>&e;&lt;</a>", 22, XmlReader::kReadEncodingUTF8);
    EXPECT_EQ(qvxml::Describe(r), "<a x=<b>&amp;> T[<b>&amp;LT] </a>");
}

TEST(XmlReaderEntities, DefineEntityUntilTheRootsContentIsRead) {
    XmlReader r;
    EXPECT_TRUE(r.DefineEntity("e1", "1"));
    r.PushInputBuffer("<r>&e1;&e2;</r>", 15, XmlReader::kReadEncodingUTF8);
    ASSERT_TRUE(r.Read());
    // Only the start tag has been read so far, so the definition still comes in time for the
    // reference in the content. The next Read takes in that content, and from then on definitions
    // are refused.
    EXPECT_TRUE(r.DefineEntity("e2", "2"));
    ASSERT_TRUE(r.Read());
    EXPECT_EQ(std::string(r.GetValue()), "12");
    EXPECT_FALSE(r.DefineEntity("e3", "3"));
    EXPECT_EQ(r.GetResultCode(), XmlReader::kErrorEntityDefinitionTooLate);
}

TEST(XmlReaderEntities, UndefinedEntitiesAsNodes) {
    // With this option an undefined reference becomes a node and splits the text around it. No
    // empty text node appears where a reference comes first or two of them touch.
    const uint32_t report = XmlReader::kReportUndefinedEntities;
    EXPECT_EQ(Nodes("<r>a&e;b</r>", report), "<r> T[a] &e; T[b] </r>");
    EXPECT_EQ(Nodes("<r>&e;b</r>", report), "<r> &e; T[b] </r>");
    EXPECT_EQ(Nodes("<r>a&e;&f;</r>", report), "<r> T[a] &e; &f; </r>");
    // In an attribute value it is an error in any case.
    EXPECT_EQ(Nodes("<r a='&e;'/>", report), "!2A7C000B");
}

// Entities declared in a document are never defined, so nothing expands and nothing is fetched.
TEST(XmlReaderEntities, DtdEntitiesEndReadingAtOnce) {
    std::string laughs = "<?xml version='1.0'?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
    // Each entity refers ten times to the one before it, and the first to "lol", so expanding
    // "&lol9;" in full would give 10^9 copies, about 3 GB.
    for (int i = 1; i <= 9; ++i) {
        laughs += " <!ENTITY lol" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) laughs += "&lol" + (i > 1 ? std::to_string(i - 1) : std::string()) + ";";
        laughs += "\">\n";
    }
    laughs += "]>\n<lolz>&lol9;</lolz>";
    // Expanding these would mean opening a file or a network address; the reader has to stop with
    // the same code as for the nested entities.
    const std::string external =
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\"><!ENTITY y PUBLIC 'p' 'http://a.invalid/y'>]>"
        "<r>&x;</r>";
    const std::string externalInAttribute = "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r a='&x;'/>";
    for (const std::string& doc : {laughs, external, externalInAttribute}) {
        SCOPED_TRACE(doc);
        const auto start = std::chrono::steady_clock::now();
        const qvxml::Failure f = qvxml::ReadToEnd(doc, XmlReader::kReportDocType);
        EXPECT_EQ(f.mCode, XmlReader::kErrorUndefinedEntity);
        // A generous limit for refusing a short document, but far too little for a full expansion.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
}

// Passed to Resolver as its context: names collects the names asked for, each followed by ";", and
// push is the text to insert, or null for none.
struct ResolverLog {
    std::string names;
    const char* push = nullptr;
};

bool Resolver(XmlReader* reader, const char* name, void* context) {
    ResolverLog* log = static_cast<ResolverLog*>(context);
    log->names += std::string(name) + ";";
    // Refusing a name makes the reader treat the entity as undefined.
    if (std::string(name) == "no") return false;
    // Appended on each accepted call to show that such text is discarded; only a pushed buffer
    // reaches the document.
    reader->AppendBytes("dropped", 7);
    if (log->push) reader->PushInputBuffer(log->push, std::strlen(log->push), XmlReader::kReadEncodingUTF8);
    return true;
}

TEST(XmlReaderEntities, ResolverAcceptsAndPushesText) {
    ResolverLog log;
    XmlReader r;
    // The resolver stays set across Reset, so the later parts of this test do not register it
    // again.
    r.SetEntityResolver(Resolver, &log);
    r.PushInputBuffer("<a>1&x;2</a>", 12, XmlReader::kReadEncodingUTF8);
    // Text the resolver appends does not survive.
    EXPECT_EQ(qvxml::Describe(r), "<a> T[12] </a>");
    EXPECT_EQ(log.names, "x;");

    // A pushed buffer is read in place of the reference, and the character after the reference follows it.
    log = {};
    log.push = "<b/>y";
    r.Reset();
    r.PushInputBuffer("<a>1&x;2<c v='&x;z'/></a>", 25, XmlReader::kReadEncodingUTF8);
    // In content the pushed "<b/>" is parsed as an element and "y" joins the "2" after the
    // reference. In the attribute value the same characters are plain text.
    EXPECT_EQ(qvxml::Describe(r), "<a> T[1] <b/> T[y2] <c v=<b/>yz/> </a>");

    log = {};
    r.Reset();
    r.PushInputBuffer("<a>&no;</a>", 11, XmlReader::kReadEncodingUTF8);
    EXPECT_EQ(qvxml::Describe(r), "<a> !2A7C000B");
    EXPECT_EQ(log.names, "no;");
}

// The name classes equal libxml2's XML 1.0 (Appendix B) classes over the whole BMP.
TEST(XmlReaderEntities, NameCharactersEqualLibxml2Classes) {
    int mismatches = 0;
    for (int32_t c = 0; c <= 0xFFFF; ++c) {
        const unsigned u = static_cast<unsigned>(c);
        const bool letter = xmlIsBaseCharQ(u) || xmlIsIdeographicQ(u);
        // Underscore and colon may start a name but are in none of libxml2's letter classes, so
        // they are added by hand, as are "." and "-" below.
        const bool start = letter || c == '_' || c == ':';
        const bool name = start || xmlIsDigitQ(u) || xmlIsCombiningQ(u) || xmlIsExtenderQ(u) || c == '.' || c == '-';
        if (XmlReader::IsNameStartChar(c) != start || XmlReader::IsNameChar(c) != name) {
            // Prints only the first nine differences but counts them all, so a wrong table does
            // not flood the output.
            if (++mismatches < 10) ADD_FAILURE() << std::hex << "U+" << c;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Nothing above the BMP is a name character, whatever its low 16 bits are.
    EXPECT_FALSE(XmlReader::IsNameStartChar(0x10041));
    // Cut to 16 bits, 0x10041 would be "A" and pass as a letter.
    EXPECT_FALSE(XmlReader::IsNameChar(0x10041));
    EXPECT_FALSE(XmlReader::IsNameChar(-1));
    // The same rule seen through parsing: U+10000 right after "<a" neither continues the name nor
    // ends it properly, so the tag is refused.
    EXPECT_EQ(Nodes("<a\xF0\x90\x80\x80/>"), "!2A7C0009");
}

TEST(XmlReaderNamespaces, NamesAsWrittenUntilAnAliasIsRegistered) {
    const std::string doc = "<p:e xmlns:p='urn:x' xmlns='urn:x' a='1' p:b='2'><c/></p:e>";
    XmlReader r;
    r.PushInputBuffer(doc.data(), doc.size(), XmlReader::kReadEncodingUTF8);
    ASSERT_TRUE(r.Read());
    EXPECT_STREQ(r.GetName(), "p:e");
    EXPECT_STREQ(r.GetNamespaceURI(), "urn:x");
    // Takes a whole qualified name and looks up the part before the colon; the local part need not
    // exist. An undeclared prefix gives null.
    EXPECT_STREQ(r.GetNamespaceFromPrefix("p:zz"), "urn:x");
    EXPECT_EQ(r.GetNamespaceFromPrefix("q:zz"), nullptr);

    XmlReader aliased;
    // Once the URI has an alias, names in it are reported with that alias, whether the document
    // wrote "p:" or relied on the default namespace, so "p:e" becomes "q:e" and "c" becomes "q:c".
    ASSERT_TRUE(aliased.AddNamespaceAlias("urn:x", "q", true));
    EXPECT_STREQ(aliased.GetNamespaceFromAlias("q"), "urn:x");
    aliased.PushInputBuffer(doc.data(), doc.size(), XmlReader::kReadEncodingUTF8);
    // Unprefixed attributes take the default namespace too.
    EXPECT_EQ(qvxml::Describe(aliased), "<q:e q:a=1 q:b=2> <q:c/> </q:e>");
}

TEST(XmlReaderNamespaces, ScopeEndsWithTheElement) {
    XmlReader r;
    const std::string doc = "<r xmlns='u1'><c xmlns='u2' xmlns:p='u3'><p:d/></c><e/></r>";
    r.PushInputBuffer(doc.data(), doc.size(), XmlReader::kReadEncodingUTF8);
    std::string got;
    while (r.Read()) {
        if (r.GetNodeType() != XmlReader::kElement && r.GetNodeType() != XmlReader::kEndElement) continue;
        got += std::string(r.GetName()) + "=" + (r.GetNamespaceURI() ? r.GetNamespaceURI() : "-") + "/" +
               std::to_string(r.GetElementNamespaceCount()) + " ";
        // Declarations are listed from the last to the first: index 0 is "p", index 1 the default
        // namespace with an empty prefix, and index 2 is past the end and gives null. The URI
        // pointer may be null if only the prefix is wanted.
        if (std::string(r.GetName()) == "c" && r.GetNodeType() == XmlReader::kElement) {
            const char* uri = nullptr;
            EXPECT_STREQ(r.GetElementNamespace(0, &uri), "p");  // declared last
            EXPECT_STREQ(uri, "u3");
            EXPECT_STREQ(r.GetElementNamespace(1, nullptr), "");
            EXPECT_EQ(r.GetElementNamespace(2, &uri), nullptr);
        }
    }
    // The number after the slash counts the element's own declarations, so "p:d" has 0 though its
    // prefix resolves to u3. The end tag of "c" still sees u2, and "e" after it is back at u1.
    EXPECT_EQ(got, "r=u1/1 c=u2/2 p:d=u3/0 c=u2/2 e=u1/0 r=u1/1 ");
}

}  // namespace
