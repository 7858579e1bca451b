// The document tree and its builder.
#include <gtest/gtest.h>

#include <string>

#include "io/xml/XmlDom.h"
#include "io/xml/XmlDomReader.h"
#include "tests/io/xml/XmlTestSupport.h"

using namespace Qel::XML;

namespace {

// Options go in before the input, and Build fills the root the caller owns. Whatever was built
// before an error stays in it.
bool BuildFrom(XmlDomReader& reader, DomNode& root, const std::string& doc, uint32_t options = 0) {
    reader.SetOptions(options);
    reader.PushInputBuffer(doc.data(), doc.size(), XmlReader::kReadEncodingUTF8, nullptr, true);
    return reader.Build(root);
}

// The tree as one line: names, attributes, values and children in brackets.
std::string Shape(DomNode& node) {
    // Text is shown in quotes, and comments, processing instructions and entity references start
    // with #, ? and &. Kinds without a case of their own start with "!". Attributes come before
    // the bracket, so "r a=1(c 't')" is an element with one attribute and two children.
    std::string s;
    switch (node.mNodeType) {
        case XmlReader::kStartDocument:
            s = "doc";
            break;
        case XmlReader::kElement: {
            s = node.mName.c_str();
            if (DomAttributeList* list = node.AsDomElement()->GetAttributeList())
                for (const DomAttribute& a : *list) s += std::string(" ") + a.mName.c_str() + "=" + a.mValue.c_str();
            break;
        }
        case XmlReader::kCharacterData:
            s = "'" + std::string(node.mName.c_str(), node.mName.size()) + "'";
            break;
        case XmlReader::kComment:
            s = "#" + std::string(node.mName.c_str());
            break;
        case XmlReader::kProcessingInstruction:
            s = "?" + std::string(node.mName.c_str()) + ":" + node.AsDomProcessingInstruction()->mData.c_str();
            break;
        case XmlReader::kPrologue: {
            DomPrologue* p = node.AsDomPrologue();
            s = std::string("xml ") + p->mVersion.c_str() + " " + p->mEncodingText.c_str() + " " +
                p->mStandaloneText.c_str();
            break;
        }
        case XmlReader::kEntityRef:
            s = "&" + std::string(node.mName.c_str());
            break;
        default:
            s = "!" + std::string(node.mName.c_str());
    }
    if (!node.mChildren.empty()) {
        s += "(";
        for (DomNode* child : node.mChildren) {
            // Every tree drawn this way also has its parent links checked, clones included.
            EXPECT_EQ(child->mpParent, &node);
            // The first child follows the bracket directly; later ones are set off by a space.
            s += (s.back() == '(' ? "" : " ") + Shape(*child);
        }
        s += ")";
    }
    return s;
}

TEST(XmlDom, BuildsElementsAttributesAndText) {
    XmlDomReader reader;
    DomDocument doc;
    ASSERT_TRUE(BuildFrom(reader, doc, "<r a='1'><c/>t</r>"));
    EXPECT_EQ(Shape(doc), "doc(r a=1(c 't'))");
    // The cast selects the lookup by index. A plain 0 could also be taken as a null name pointer.
    DomElement* r = (*doc.GetNodeIterator(size_t(0)))->AsDomElement();
    EXPECT_TRUE(r->AttributesExist());
    EXPECT_STREQ(r->GetAttributeValue("A"), "1");  // names compare ignoring ASCII case
    // Lookups that find nothing return null for attributes and the end iterator for children, for
    // an unknown name as well as for an index past the end.
    EXPECT_EQ(r->GetAttributeValue("b"), nullptr);
    EXPECT_EQ(r->GetAttributeValue(size_t(1)), nullptr);
    EXPECT_EQ((*r->GetNodeIterator("C"))->mName, "c");
    EXPECT_EQ(r->GetNodeIterator("d"), r->mChildren.end());
    EXPECT_EQ(r->GetNodeIterator(size_t(5)), r->mChildren.end());
    EXPECT_EQ(r->GetTop(), &doc);
    XmlString text;
    ASSERT_TRUE(doc.GetInnerText(text));
    EXPECT_EQ(text, "t");
}

TEST(XmlDom, OptionsDecideWhatReachesTheTree) {
    const std::string source =
        "<?xml version='1.0' encoding='ISO-8859-1' standalone='no'?>\n<!DOCTYPE r [<!ENTITY x 'y'>]>"
        "<!ELEMENT r ANY><!ATTLIST r a CDATA #IMPLIED><r>\n <a/>a<!--c-->b<?pi d?>&u;<![CDATA[z]]></r>";
    {
        XmlDomReader reader;
        DomDocument doc;
        ASSERT_TRUE(BuildFrom(reader, doc, source, XmlReader::kReportUndefinedEntities));
        // A comment left out of the tree still separates the text around it, so 'a' and 'b' stay
        // two nodes. The CDATA section adds its text and an empty node.
        EXPECT_EQ(Shape(doc), "doc('\n' r('\n ' a 'a' 'b' &u 'z' ''))");
    }
    XmlDomReader reader;
    DomDocument doc;
    ASSERT_TRUE(BuildFrom(reader, doc, source, 0xBF));
    // The declaration keeps fixed texts whatever the document declared.
    EXPECT_EQ(Shape(doc),
              "doc(xml 1.0 UTF-8 yes '\n' !DOCTYPE !ELEMENT !ATTLIST r('\n ' a 'a' #c 'b' ?pi:d &u 'z' ''))");
    XmlString text;
    ASSERT_TRUE(doc.GetInnerText(text));
    // Inner text joins what the nodes hold in document order: "xml", a newline, "ELEMENT",
    // "ATTLIST", a newline and space, then a, c, b, pi and z. Comments and processing instruction
    // targets thus count as text, while element names, the DOCTYPE node, the entity reference and
    // the instruction's data add nothing.
    EXPECT_EQ(text, "xml\nELEMENTATTLIST\n acbpiz");
}

TEST(XmlDom, AttributeListComesWithTheFirstLookup) {
    DomDocument doc;
    XmlDomReader reader;
    ASSERT_TRUE(BuildFrom(reader, doc, "<r/>"));
    DomElement* r = (*doc.mChildren.begin())->AsDomElement();
    // An element without attributes starts with no list at all, and even a lookup that finds
    // nothing creates one. Code must therefore check GetAttributeList for null, and use
    // AttributesExist, not the pointer, to learn whether there are attributes.
    EXPECT_EQ(r->GetAttributeList(), nullptr);
    EXPECT_FALSE(r->AttributesExist());
    EXPECT_EQ(r->GetAttribute("a"), nullptr);
    ASSERT_NE(r->GetAttributeList(), nullptr);
    EXPECT_FALSE(r->AttributesExist());
    ASSERT_TRUE(r->AddAttribute("a", "1"));
    EXPECT_TRUE(r->AttributesExist());
    // Clearing empties the list but does not remove it, so AttributesExist has to look at the
    // entries.
    r->GetAttributeList()->clear();
    EXPECT_FALSE(r->AttributesExist());
}

TEST(XmlDom, DocumentWithoutNameOrAllocator) {
    DomDocument empty;
    // A document made without a name reports an empty one, and it has no allocator until it is
    // given one.
    EXPECT_EQ(empty.GetName(), "");
    EXPECT_EQ(empty.GetAllocator(), nullptr);
    EXPECT_EQ(empty.mNodeType, XmlReader::kStartDocument);
    DomDocument named("cards", Qel::Allocator::ICoreAllocator::GetDefaultAllocator());
    EXPECT_EQ(named.GetName(), "cards");
}

TEST(XmlDom, CloneIsDeepAndIndependent) {
    // Declared outside the block so that the reader and the document are gone before the live
    // blocks are counted.
    qvxml::TestAllocator allocator;
    {
        XmlDomReader reader(&allocator);
        DomDocument doc;
        ASSERT_TRUE(
            BuildFrom(reader, doc, "<r><e x='1' y='2'>a<f z='3'/><!--c--></e></r>", XmlReader::kReportComments));
        DomNode* r = *doc.mChildren.begin();
        DomNode* e = *r->mChildren.begin();
        // The clone records the source's parent but is not among that parent's children. Clearing
        // the document therefore leaves it intact, and whoever cloned it must call Destroy.
        DomNode* clone = e->Clone();
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->mpParent, r);
        EXPECT_EQ(clone->GetAllocator(), &allocator);
        for (DomNode* child : clone->mChildren) EXPECT_EQ(child->mpParent, clone);
        doc.Clear();
        EXPECT_EQ(Shape(*clone), "e x=1 y=2('a' f z=3 #c)");
        // Cloning the clone and then destroying the first shows that no attribute or child is
        // shared between the copies.
        DomNode* again = clone->Clone();
        clone->Destroy();
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(Shape(*again), "e x=1 y=2('a' f z=3 #c)");
        again->Destroy();
    }
    EXPECT_EQ(allocator.mLive, 0);
}

struct Recorder : IDomContentHandler {
    std::string calls;
    std::string refuse;
    bool StartDocument(DomDocument&) override { return Log("SD"); }
    bool EndDocument(DomDocument&) override { return Log("ED"); }
    // Logs before it decides, so a refused element still appears as "SE:" in the calls.
    bool StartElement(DomElement& e) override {
        Log(std::string("SE:") + e.mName.c_str());
        return e.mName != refuse.c_str();
    }
    bool EndElement(DomElement& e) override { return Log(std::string("EE:") + e.mName.c_str()); }
    bool Characters(DomCharacterData& c) override { return Log(std::string("T:") + c.mName.c_str()); }
    bool Log(const std::string& s) {
        calls += s + " ";
        return true;
    }
};

TEST(XmlDom, VisitorRefusingAnElementSkipsItsChildrenOnly) {
    XmlDomReader reader;
    DomDocument doc;
    ASSERT_TRUE(BuildFrom(reader, doc, "<r><a><b/>x</a><c/></r>"));
    Recorder all;
    EXPECT_TRUE(doc.Iterate(&all));
    EXPECT_EQ(all.calls, "SD SE:r SE:a SE:b EE:b T:x EE:a SE:c EE:c EE:r ED ");
    Recorder some;
    // Refusing a skips b and x, but a still gets its end call and the walk goes on with its
    // sibling c. This differs from the callback reader, where a refusal ends the whole parse.
    some.refuse = "a";
    EXPECT_TRUE(doc.Iterate(&some));
    EXPECT_EQ(some.calls, "SD SE:r SE:a EE:a SE:c EE:c EE:r ED ");
}

TEST(XmlDom, ReaderErrorLeavesThePartialTree) {
    XmlDomReader reader;
    DomDocument doc;
    EXPECT_FALSE(BuildFrom(reader, doc, "<r><a>t</a><b x='1' y></b></r>"));
    EXPECT_EQ(reader.GetResultCode(), XmlReader::kErrorSyntax);
    // The element with the broken attribute never enters the tree, while its finished sibling a
    // keeps its text.
    EXPECT_EQ(Shape(doc), "doc(r(a('t')))");
}

// Walks of the tree recurse once per level, so Build refuses to nest deeper than its limit.
TEST(XmlDom, NestingIsLimited) {
    // Makes depth elements inside one another around a single "t".
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i) s += "<e>";
        s += "t";
        for (int i = 0; i < depth; ++i) s += "</e>";
        return s;
    };
    {
        XmlDomReader reader;
        DomDocument doc;
        // A tree at exactly the limit must build, and the recursive walks, here Clone,
        // GetInnerText and Destroy, must all cope with it.
        EXPECT_TRUE(BuildFrom(reader, doc, nested(XmlDomReader::kMaxDepth)));
        DomNode* clone = doc.Clone();
        ASSERT_NE(clone, nullptr);
        XmlString text;
        EXPECT_TRUE(clone->GetInnerText(text));
        EXPECT_EQ(text, "t");
        clone->Destroy();
    }
    // One level too many tests the boundary. 200000 levels show that Build gives up early instead
    // of following the input down.
    for (int depth : {XmlDomReader::kMaxDepth + 1, 200000}) {
        SCOPED_TRACE(depth);
        // Must exist before Build runs in order to catch the message it logs.
        qvxml::LogCapture log;
        XmlDomReader reader;
        DomDocument doc;
        EXPECT_FALSE(BuildFrom(reader, doc, nested(depth)));
        EXPECT_EQ(reader.GetResultCode(), XmlReader::kErrorRecursionDepth);
        EXPECT_NE(log.mText.find("recursion depth exceeded"), std::string::npos);
    }
}

// The texture generator's sequence: its own allocator, the reader's allocator dropped before the end.
TEST(XmlDom, ClientSequenceReturnsEveryBlock) {
    qvxml::TestAllocator allocator;
    const std::string file = "<deed name='Old Kent Road' rent='2'><line size='12'>Rent &amp; more</line></deed>";
    {
        XmlDomReader* builder = new XmlDomReader(&allocator, 0);
        ASSERT_TRUE(builder->PushInputBuffer(file.data(), file.size(), XmlReader::kReadEncodingUTF8));
        // The document is made without an allocator and takes over the reader's during Build.
        DomDocument* doc = new DomDocument(nullptr, nullptr);
        ASSERT_TRUE(builder->Build(*doc));
        EXPECT_EQ(doc->GetAllocator(), &allocator);
        Recorder visitor;
        EXPECT_TRUE(doc->Iterate(&visitor));
        EXPECT_EQ(visitor.calls, "SD SE:deed SE:line T:Rent & more EE:line EE:deed ED ");
        // The reader drops its allocator while the document still holds nodes made with it.
        // Deleting the document afterwards must return them to the allocator they came from, which
        // the count of 0 at the end confirms.
        builder->SetAllocator(nullptr);
        delete doc;
        delete builder;
    }
    EXPECT_EQ(allocator.mLive, 0);
    // These tags show that elements, texts and attribute lists really went through the given
    // allocator; a count of 0 alone would also hold if it had never been used.
    for (const char* tag : {"QelXml/DomElement", "QelXml/DomCharacterData", "QelXml/DomAttributeList"}) {
        SCOPED_TRACE(tag);
        EXPECT_NE(std::find(allocator.mNames.begin(), allocator.mNames.end(), tag), allocator.mNames.end());
    }
}

// Any allocation may fail: Build says so, keeps what it made, and nothing leaks.
TEST(XmlDom, RefusedAllocations) {
    const std::string file = "<r a='1' b='2'><c>text</c><?pi d?><!--x--><e/>&u;<![CDATA[z]]></r>";
    bool built = false;
    // Each round lets one more allocation succeed than the round before, so the failure moves
    // through the build step by step until the budget is large enough.
    for (long budget = 0; budget < 80; ++budget) {
        SCOPED_TRACE(budget);
        qvxml::TestAllocator allocator;
        {
            XmlDomReader reader(&allocator);
            DomDocument doc;
            reader.SetOptions(0x83);
            reader.PushInputBuffer(file.data(), file.size(), XmlReader::kReadEncodingUTF8, nullptr, true);
            // Set after the input is pushed, so the refusals fall in Build and not in the setup.
            allocator.mBudget = budget;
            const bool ok = reader.Build(doc);
            built = built || ok;
            // The return value and the result code must agree, and running out of memory must not
            // be reported as some other error.
            EXPECT_EQ(ok, reader.GetResultCode() == XmlReader::kSuccess);
            if (!ok) {
                EXPECT_EQ(reader.GetResultCode(), XmlReader::kErrorOutOfMemory);
            }
            // Refilled so that Clone meets its own refusals, including on a partial tree. It
            // returns either a complete copy or null, never half a tree.
            allocator.mBudget = budget;
            DomNode* clone = doc.Clone();
            if (clone) {
                EXPECT_EQ(Shape(*clone), Shape(doc));
                clone->Destroy();
            }
        }
        EXPECT_EQ(allocator.mLive, 0);
    }
    // Proves that the range of budgets reaches a full build; without it the loop could pass on
    // failures alone.
    EXPECT_TRUE(built);
}

TEST(XmlDom, SetAllocatorMovesTheName) {
    qvxml::TestAllocator first, second;
    {
        // The name is long enough to need a block of its own. Changing the allocator has to copy
        // it into the second and free it in the first, so the first is already at 0 while the
        // document lives.
        DomDocument doc("a name longer than any inline storage", &first);
        doc.SetAllocator(&second);
        EXPECT_EQ(doc.GetAllocator(), &second);
        EXPECT_EQ(doc.GetName(), "a name longer than any inline storage");
        EXPECT_EQ(first.mLive, 0);
    }
    EXPECT_EQ(second.mLive, 0);
}

}  // namespace
