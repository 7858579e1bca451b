// The node stream: what each kind of markup reads as, the options, Skip, depth, and what is refused with which
// code at which node position.
#include <gtest/gtest.h>

#include <string>

#include "io/xml/XmlReader.h"
#include "tests/io/xml/XmlTestSupport.h"

using Qel::XML::XmlReader;
using qvxml::Nodes;

namespace {

// Turns markup that is otherwise skipped into nodes. Document boundaries are left out, so what is
// read with it holds no "^" or "$".
constexpr uint32_t kAll = XmlReader::kReportComments | XmlReader::kReportProcessingInstructions |
                          XmlReader::kReportDocType | XmlReader::kReportPrologue | XmlReader::kReportDeclarations;

TEST(XmlReaderNodes, DocumentsTable) {
    // The expected nodes are written in reading order with a space between them: elements as tags
    // with their attributes unquoted, T[ ] for text, C[ ] for CDATA, #[ ] for a comment, a
    // question mark and the target for an instruction, an exclamation mark and the keyword for a
    // declaration, "^" and "$" for the document's bounds.
    struct Case {
        const char* name;
        std::string doc;
        // Raw bits: 0x01 reports comments, 0x02 instructions and 0x10 the XML declaration, so 0x12
        // is the last two and 0x13 the three together.
        uint32_t options;
        std::string nodes;
    };
    // A CDATA section ends at the first "]]>", so in "x]]]>" the first bracket still belongs to
    // the value, "x]". The XML declaration is one only at the very start: after an element or a
    // comment the same characters read as an instruction, with the data left in one piece instead
    // of split into pseudo-attributes.
    const Case cases[] = {
        {"text, element, text", "<r>a<c/>b</r>", 0, "<r> T[a] <c/> T[b] </r>"},
        {"white space between elements is text", "<r>\n <a/>\n</r>", 0, "<r> T[\n ] <a/> T[\n] </r>"},
        {"prologue, comment and instruction skipped", "<?xml version='1.0'?><!--c--><?pi d?><r/>", 0, "<r/>"},
        {"and reported with 0x13", "<?xml version='1.0'?><!--c--><?pi d?><r/>", 0x13,
         "?xml[version=1.0] #[c] ?pi[d] <r/>"},
        {"document boundaries", "<r/>", XmlReader::kReportDocumentBoundaries, "^ <r/> $"},
        {"end tags are not matched", "<a></b>", 0, "<a> </b>"},
        {"several roots and text at the top", "x<a/>y<b/>", 0, "T[x] <a/> T[y] <b/>"},
        {"attributes keep breaks and tabs, the other quote and <", "<a v='x\r\ny\tz\"<'/>", 0, "<a v=x\ny\tz\"</>"},
        {"repeated attribute names are kept", "<a x='1' x=\"2\"/>", 0, "<a x=1 x=2/>"},
        {"CDATA ending in a bracket, then the empty text before the end tag", "<a><![CDATA[x]]]></a>", 0,
         "<a> C[x]] T[] </a>"},
        {"brackets in CDATA", "<a><![CDATA[a]b]]c]]]]>t</a>", 0, "<a> C[a]b]]c]]] T[t] </a>"},
        {"empty CDATA makes no node", "<a><![CDATA[]]>t</a>", 0, "<a> T[t] </a>"},
        {"CDATA keeps markup and references", "<a><![CDATA[<b>&amp;]]>z</a>", 0, "<a> C[<b>&amp;] T[z] </a>"},
        {"instruction without data", "<?pi?><r/>", 0x02, "?pi[] <r/>"},
        {"question mark in data",
         "<?pi x?"
         "?><r/>",
         0x02, "?pi[x?] <r/>"},
        {"data after several spaces", "<?pi \n  a b ?><r/>", 0x02, "?pi[a b ] <r/>"},
        {"xml later is an ordinary instruction", "<r/><?xml version='1.0'?>", 0x12, "<r/> ?xml[version='1.0']"},
        {"comment with single hyphens", "<!-- a-b -c- --><r/>", 0x01, "#[ a-b -c- ] <r/>"},
        {"DOCTYPE with a subset, reported", "<!DOCTYPE r SYSTEM 'x.dtd' [ <!ENTITY e 'v'> <!ELEMENT r ANY> ]><r/>",
         kAll, "!DOCTYPE(r,SYSTEM,x.dtd) <r/>"},
        {"PUBLIC identifiers", "<!DOCTYPE r PUBLIC \"-//P//EN\" \"p.dtd\"><r/>", kAll,
         "!DOCTYPE(r,PUBLIC,-//P//EN,p.dtd) <r/>"},
        {"declarations at the top level", "<!ELEMENT r (#PCDATA)><!ATTLIST r a CDATA '>'><r/>", kAll,
         "!ELEMENT(r,(#PCDATA)) !ATTLIST(r,a,CDATA,>) <r/>"},
        {"declarations skipped without the option", "<!DOCTYPE r><!ENTITY e 'x'><r/>", 0, "<r/>"},
        {"entity reference at the top level", "&lt;<r/>", 0, "T[<] <r/>"},
        // The rest of what the reader takes without an error (its header lists it).
        {"elements still open at the end", "<a><b>t", 0, "<a> <b> T[t]"},
        {"no root element, text alone", "just text", 0, "T[just text]"},
        {"attributes without space between", "<a x='1'y=\"2\"z='3'/>", 0, "<a x=1 y=2 z=3/>"},
        {"]]> in text", "<a>x]]>y</a>", 0, "<a> T[x]]>y] </a>"},
        {"odd pseudo-attributes in the declaration", "<?xml flavour='odd' standalone='maybe'?><r/>", 0x10,
         "?xml[flavour=odd standalone=maybe] <r/>"},
        {"a declaration after a comment is an instruction", "<!--c--><?xml version='1.0'?><r/>", 0x12,
         "?xml[version='1.0'] <r/>"},
        {"declarations inside an element", "<r><!ELEMENT x ANY><!ENTITY e 'v'>t</r>", 0, "<r> T[t] </r>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Nodes(c.doc, c.options), c.nodes);
    }
}

TEST(XmlReaderNodes, DepthAndEmptyFlag) {
    XmlReader r;
    const std::string doc = "<r>a<c/>b<d><e/></d></r>";
    r.PushInputBuffer(doc.data(), doc.size(), XmlReader::kReadEncodingUTF8);
    std::string got;
    // Writes type, "@" and depth, with "e" for an empty element; 3 is a start tag, 6 text and 4 an
    // end tag. An end tag has the depth of its start tag: d opens at 1, holds e at 2 and closes at
    // 1. An empty element gives one node and no end tag. The type numbers are fixed by this
    // string, so renumbering them breaks it.
    while (r.Read())
        got += std::to_string(r.GetNodeType()) + "@" + std::to_string(r.GetDepth()) + (r.IsEmptyElement() ? "e " : " ");
    EXPECT_EQ(got, "3@0 6@1 3@1e 6@1 3@1 3@2e 4@1 4@0 ");
    EXPECT_EQ(r.GetResultCode(), XmlReader::kSuccess);
    // Reading on after the end is allowed: it returns false again and leaves no node behind.
    EXPECT_FALSE(r.Read());
    EXPECT_EQ(r.GetNodeType(), XmlReader::kNone);
}

TEST(XmlReaderNodes, BoundariesComeOnce) {
    XmlReader r;
    r.SetOptions(XmlReader::kReportDocumentBoundaries);
    r.PushInputBuffer("<r/>", 4, XmlReader::kReadEncodingUTF8);
    EXPECT_EQ(qvxml::Describe(r), "^ <r/> $");
    // A further Read neither repeats the closing boundary nor turns the finished reading into an
    // error.
    EXPECT_FALSE(r.Read());
    EXPECT_EQ(r.GetResultCode(), XmlReader::kSuccess);
}

TEST(XmlReaderNodes, NodeAccessors) {
    XmlReader r;
    const std::string doc = "<p:e xmlns:p='u' p:a='1' b='2'>t</p:e>";
    r.PushInputBuffer(doc.data(), doc.size(), XmlReader::kReadEncodingUTF8);
    ASSERT_TRUE(r.Read());
    EXPECT_STREQ(r.GetLocalName(), "e");
    // For an element the value is its name with the prefix, three characters here, while the local
    // name drops the prefix.
    EXPECT_STREQ(r.GetValue(), "p:e");
    EXPECT_EQ(r.GetValueLength(), 3);
    // Three attributes are written but two are counted: the namespace declaration is not among
    // them. Valid indexes are therefore 0 and 1, and 2 gives a null pointer below.
    EXPECT_EQ(r.GetAttributeCount(), 2);
    EXPECT_STREQ(r.GetAttributeLocalName(0), "a");
    EXPECT_STREQ(r.GetAttributeValue("b"), "2");
    EXPECT_EQ(r.GetAttributeValue("B"), nullptr);
    EXPECT_EQ(r.GetAttributeName(2), nullptr);
    // Moving on to the text drops what belonged to the element: both names are null and no
    // attributes remain.
    ASSERT_TRUE(r.Read());
    EXPECT_EQ(r.GetName(), nullptr);
    EXPECT_STREQ(r.GetValue(), "t");
    EXPECT_EQ(r.GetLocalName(), nullptr);
    EXPECT_EQ(r.GetAttributeCount(), 0);
}

TEST(XmlReaderNodes, XmlDeclarationResults) {
    struct Case {
        std::string doc;
        const char* version;
        const char* encoding;
        bool standalone;
    };
    // Version and encoding are kept up to 15 bytes: the 17 letters from a to q are cut after o.
    // Fourteen digits and a two-byte character make 16 bytes, and a cut at 15 would split that
    // character, so it goes as a whole. A missing encoding reads as an empty string, and a missing
    // standalone as true.
    const Case cases[] = {
        {"<?xml version=\"1.0\" standalone='no'?><r/>", "1.0", "", false},
        {"<?xml version='1.0' encoding='UTF-8' ?><r/>", "1.0", "UTF-8", true},
        {"<?xml version = '1.0' encoding='abcdefghijklmnopq'?><r/>", "1.0", "abcdefghijklmno", true},
        // Cut at a character boundary.
        {"<?xml version='12345678901234\xC3\xA9'?><r/>", "12345678901234", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        XmlReader r;
        r.PushInputBuffer(c.doc.data(), c.doc.size(), XmlReader::kReadEncodingUTF8);
        // The declaration makes no node without its option, yet its values are kept and can be
        // asked for after the last node. The encoding it names is only stored; an unknown one does
        // not disturb the reading.
        EXPECT_EQ(qvxml::Describe(r), "<r/>");
        EXPECT_STREQ(r.GetXmlVersion(), c.version);
        EXPECT_STREQ(r.GetXmlEncoding(), c.encoding);
        EXPECT_EQ(r.IsStandalone(), c.standalone);
    }
}

TEST(XmlReaderNodes, DocTypeIdentifiersAndNoEntities) {
    XmlReader r;
    r.SetOptions(XmlReader::kReportDocType);
    const std::string doc = "<!DOCTYPE r SYSTEM \"x.dtd\" [<!ENTITY e \"v\">]><r>&e;</r>";
    r.PushInputBuffer(doc.data(), doc.size(), XmlReader::kReadEncodingUTF8);
    ASSERT_TRUE(r.Read());
    EXPECT_EQ(r.GetNodeType(), XmlReader::kDocTypeDecl);
    EXPECT_STREQ(r.GetName(), "DOCTYPE");
    EXPECT_STREQ(r.GetValue(), "DOCTYPE");
    EXPECT_STREQ(r.GetDocTypeName(), "r");
    EXPECT_STREQ(r.GetSystemId(), "x.dtd");
    // SYSTEM brings one identifier only, so the public one is a null pointer, not an empty string.
    EXPECT_EQ(r.GetPublicId(), nullptr);
    ASSERT_TRUE(r.Read());
    // The start tag of r was read just before; this call meets the reference. The declaration in
    // the subset was passed over and defined nothing, so e is unknown.
    EXPECT_FALSE(r.Read());
    EXPECT_EQ(r.GetResultCode(), XmlReader::kErrorUndefinedEntity);
}

TEST(XmlReaderNodes, SkipPassesOverAnElement) {
    XmlReader r;
    const std::string doc = "<r><a x='1'><b/>t<c><d/></c></a><e/><f/></r>";
    r.PushInputBuffer(doc.data(), doc.size(), XmlReader::kReadEncodingUTF8);
    ASSERT_TRUE(r.Read());
    ASSERT_TRUE(r.Read());
    ASSERT_STREQ(r.GetName(), "a");
    // Called on the start tag of a, it passes over the nested elements and the end tag of a as
    // well, and stops on the node behind it.
    ASSERT_TRUE(r.Skip());
    EXPECT_STREQ(r.GetName(), "e");
    // On an empty element or any other node Skip is Read.
    ASSERT_TRUE(r.Skip());
    EXPECT_STREQ(r.GetName(), "f");
    ASSERT_TRUE(r.Skip());
    EXPECT_EQ(r.GetNodeType(), XmlReader::kEndElement);
    EXPECT_FALSE(r.Skip());
    EXPECT_EQ(r.GetResultCode(), XmlReader::kSuccess);

    XmlReader open;
    // The input ends inside the element to be skipped: Skip has to give up with false instead of
    // waiting for an end tag that never comes.
    open.PushInputBuffer("<r><a>", 6, XmlReader::kReadEncodingUTF8);
    ASSERT_TRUE(open.Read());
    EXPECT_FALSE(open.Skip());
}

// Each refused document, with the code and the zero-based line and column of the node that failed.
TEST(XmlReaderNodes, MalformedDocumentsTable) {
    struct Case {
        const char* name;
        std::string doc;
        uint32_t code;
        int line, column;
    };
    const Case cases[] = {
        {"attribute without a value", "<a>\n  <b x='1' y></b></a>", XmlReader::kErrorSyntax, 1, 2},
        {"attribute value without quotes", "<a x=1/>", XmlReader::kErrorSyntax, 0, 0},
        {"after text and a comment", "<a>t<!--c--><b x></b>", XmlReader::kErrorSyntax, 0, 12},
        {"after a CDATA section", "<a><![CDATA[x]]><b x></b>", XmlReader::kErrorSyntax, 0, 16},
        {"slash inside a tag", "<r>\n<a/ >", XmlReader::kErrorSyntax, 1, 0},
        {"end tag with attributes", "<r></r x='1'>", XmlReader::kErrorSyntax, 0, 3},
        {"end tag at depth 0", "<r/>\n</r>", XmlReader::kErrorInvalidToken, 1, 0},
        {"name starting with a digit", "<r><1a/></r>", XmlReader::kErrorInvalidToken, 0, 3},
        {"attribute name starting with a digit", "<r 1='x'/>", XmlReader::kErrorInvalidToken, 0, 0},
        {"end of input in a tag", "<r><a", XmlReader::kErrorUnclosedToken, 0, 3},
        {"end of input after <", "<r><", XmlReader::kErrorUnclosedToken, 0, 3},
        {"end of input in a value", "<a b='1", XmlReader::kErrorUnclosedToken, 0, 0},
        {"comment holding --", "<a>\n<!-- x -- y -->", XmlReader::kErrorSyntax, 1, 0},
        {"comment to the end", "<a><!-- x", XmlReader::kErrorUnclosedToken, 0, 3},
        {"CDATA to the end", "<a>t<![CDATA[abc", XmlReader::kErrorUnclosedToken, 0, 4},
        {"misspelt CDATA", "<a><![CDAT[x]]></a>", XmlReader::kErrorInvalidToken, 0, 3},
        {"unknown declaration", "<!FOO bar><r/>", XmlReader::kErrorSyntax, 0, 0},
        {"DOCTYPE without a name", "<!DOCTYPE>", XmlReader::kErrorSyntax, 0, 0},
        {"SYSTEM without an identifier", "<!DOCTYPE r SYSTEM>", XmlReader::kErrorSyntax, 0, 0},
        {"PUBLIC with one identifier", "<!DOCTYPE r PUBLIC 'p'>", XmlReader::kErrorSyntax, 0, 0},
        {"unclosed DOCTYPE", "<!DOCTYPE r [<!ELEMENT r ANY>", XmlReader::kErrorUnclosedToken, 0, 0},
        {"unclosed quote in a declaration", "<!ENTITY e 'v>", XmlReader::kErrorUnclosedToken, 0, 0},
        // Only the outer DOCTYPE opens a subset, so declarations cannot nest without end.
        {"nested subset", "<!DOCTYPE r [<!DOCTYPE s [<!ELEMENT s ANY>]>]><r/>", XmlReader::kErrorSyntax, 0, 0},
        {"instruction in the subset", "<!DOCTYPE r [<?pi x?>]><r/>", XmlReader::kErrorSyntax, 0, 0},
        {"parameter entity in the subset", "<!DOCTYPE r [%pe;]><r/>", XmlReader::kErrorSyntax, 0, 0},
        {"stray text in the declaration", "<?xml version='1.0' ! ?><r/>", XmlReader::kErrorSyntax, 0, 0},
        {"declaration cut short", "<?xml version='1.0'", XmlReader::kErrorIncompleteProcessingInstruction, 0, 0},
        {"declaration value cut short", "<?xml version='1.0", XmlReader::kErrorIncompleteProcessingInstruction, 0, 0},
        {"declaration without =", "<?xml version '1.0'?>", XmlReader::kErrorSyntax, 0, 0},
        {"instruction without a target", "<r/><?", XmlReader::kErrorIncompleteProcessingInstruction, 0, 4},
        {"instruction target then a bad character", "<r/><?pi!?>", XmlReader::kErrorSyntax, 0, 4},
        {"instruction cut short", "<r/>\n<?pi data", XmlReader::kErrorIncompleteProcessingInstruction, 1, 0},
        {"instruction ?x", "<?pi?x><r/>", XmlReader::kErrorSyntax, 0, 0},
        {"undefined entity in text", "<a>\n  text &undefined; more</a>", XmlReader::kErrorUndefinedEntity, 0, 3},
        {"undefined entity in an attribute", "<a>\n<b c='&u;'/></a>", XmlReader::kErrorUndefinedEntity, 1, 0},
        {"reference not beginning with a name", "<a>& b</a>", XmlReader::kErrorSyntax, 0, 3},
        {"missing semicolon", "<a>&amp</a>", XmlReader::kErrorMissingSemicolon, 0, 3},
        {"character reference zero", "<?xml version='1.0'?>\n<a>&#0;</a>", XmlReader::kErrorBadCharRef, 1, 3},
        {"bad byte on the third line", "<a>\n<b/>\n  x\xFFy</a>", XmlReader::kErrorInvalidEncodedChar, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // With the reporting options on, comments, instructions and declarations are nodes too and
        // can be the one that failed.
        const qvxml::Failure f = qvxml::ReadToEnd(c.doc, kAll);
        EXPECT_EQ(f.mCode, c.code) << std::hex << f.mCode;
        EXPECT_EQ(f.mLine, c.line);
        EXPECT_EQ(f.mColumn, c.column);
    }
    // A node after a skipped comment starts at its own "<", not one column before it.
    EXPECT_EQ(qvxml::ReadToEnd("<a>t<!--c--><b x></b>").mColumn, 12);
}

TEST(XmlReaderNodes, ErrorIsLoggedOnceAndStays) {
    // Has to exist before the reading starts, since the error is logged while the nodes are read.
    qvxml::LogCapture log;
    XmlReader r;
    const std::string doc = "<a>\n  <b x='1' y></b><c/></a>";
    r.PushInputBuffer(doc.data(), doc.size(), XmlReader::kReadEncodingUTF8, "cards.xml");
    EXPECT_EQ(qvxml::Describe(r), "<a> T[\n  ] !2A7C0008");
    EXPECT_FALSE(r.Read());
    EXPECT_EQ(r.GetResultCode(), XmlReader::kErrorSyntax);
    // A later error does not replace the first: the code stays, and the comparison of the whole
    // log below shows that no second message was written.
    r.Fatal(XmlReader::kErrorInternal);
    EXPECT_EQ(r.GetResultCode(), XmlReader::kErrorSyntax);
    EXPECT_EQ(log.mText, "ERROR:  xml: cards.xml: line 2, column 3: syntax error (0x2A7C0008)\n");
}

}  // namespace
