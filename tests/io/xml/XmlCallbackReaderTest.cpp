// The callback reader: the calls a document makes, a handler that stops, and reader errors.
#include <gtest/gtest.h>

#include <string>

#include "io/xml/XmlCallbackReader.h"
#include "tests/io/xml/XmlTestSupport.h"

using namespace Qel::XML;

namespace {

// Writes each call as a short token followed by a space, so a whole parse can be compared as one
// string, order included.
struct Recorder : IContentHandler {
    std::string calls;
    std::string refuse;  // StartElement of this name returns false
    void StartDocument() override { calls += "SD "; }
    void EndDocument() override { calls += "ED "; }
    bool StartElement(const char* name, const char* const* attributes, int count) override {
        calls += std::string("SE:") + name;
        // Attributes arrive as one flat array with names at even and values at odd places; count
        // is the number of pairs, not of strings.
        for (int i = 0; i < count; ++i) calls += std::string(",") + attributes[2 * i] + "=" + attributes[2 * i + 1];
        calls += " ";
        return refuse != name;
    }
    bool EndElement(const char* name) override { return Log(std::string("EE:") + name); }
    // The text is taken by pointer and length, so no terminator is relied on.
    bool Characters(const char* text, int length) override { return Log("T:" + std::string(text, length)); }
    bool Comment(const char* text, int length) override { return Log("C:" + std::string(text, length)); }
    bool ProcessingInstruction(const char* target, const char* data) override {
        return Log(std::string("P:") + target + "," + data);
    }
    bool SkippedEntity(const char* name) override { return Log(std::string("&") + name); }
    bool Log(const std::string& s) {
        calls += s + " ";
        return true;
    }
};

// Sets the options before the input is pushed, then parses. A null handler is passed through
// unchanged.
bool Parse(XmlCallbackReader& reader, IContentHandler* handler, const std::string& doc, uint32_t options = 0) {
    reader.SetOptions(options);
    reader.PushInputBuffer(doc.data(), doc.size(), XmlReader::kReadEncodingUTF8, nullptr, true);
    return reader.Parse(handler);
}

TEST(XmlCallbackReader, CallsInDocumentOrder) {
    struct Case {
        const char* doc;
        uint32_t options;
        const char* calls;
    };
    // An empty element gets a start and an end call like any other. A CDATA section yields its
    // text followed by a second, empty text call. Comments and processing instructions are passed
    // over unless the options ask for them.
    const Case cases[] = {
        {"<r><c/>t</r>", 0, "SD SE:r SE:c EE:c T:t EE:r ED "},
        {"<r a='1' b='2'><![CDATA[x]]></r>", 0, "SD SE:r,a=1,b=2 T:x T: EE:r ED "},
        {"<r><!--c--><?p d?>&e;</r>", 0x83, "SD SE:r C:c P:p,d &e EE:r ED "},
        {"<r><!--c--><?p d?></r>", 0, "SD SE:r EE:r ED "},
        // The document's boundaries as nodes give the handler those calls twice.
        {"<r/>", XmlReader::kReportDocumentBoundaries, "SD SD SE:r EE:r ED ED "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doc);
        XmlCallbackReader reader;
        Recorder recorder;
        EXPECT_TRUE(Parse(reader, &recorder, c.doc, c.options));
        EXPECT_EQ(recorder.calls, c.calls);
    }
}

// A handler that refuses an element ends the parse, yet Parse returns true and EndDocument is
// still called. The refused element gets no end call, so a handler cannot count on its calls being
// balanced.
TEST(XmlCallbackReader, HandlerStopsTheParse) {
    XmlCallbackReader reader;
    Recorder recorder;
    recorder.refuse = "r";
    EXPECT_TRUE(Parse(reader, &recorder, "<r><c/>t</r>"));
    EXPECT_EQ(recorder.calls, "SD SE:r ED ");

    // An empty element refused gets no EndElement either.
    XmlCallbackReader empty;
    Recorder second;
    second.refuse = "c";
    EXPECT_TRUE(Parse(empty, &second, "<r><c/>t</r>"));
    EXPECT_EQ(second.calls, "SD SE:r SE:c ED ");
}

TEST(XmlCallbackReader, ReaderErrorEndsWithoutEndDocument) {
    XmlCallbackReader reader;
    Recorder recorder;
    // The attribute x has no value. The error is found before the element is reported, so b gets
    // no start call, and the missing "ED" tells the handler that the document broke off.
    EXPECT_FALSE(Parse(reader, &recorder, "<r><a>t</a><b x></b></r>"));
    EXPECT_EQ(reader.GetResultCode(), XmlReader::kErrorSyntax);
    EXPECT_EQ(recorder.calls, "SD SE:r SE:a T:t EE:a ");
}

TEST(XmlCallbackReader, HandlerIsKeptForTheNextParse) {
    XmlCallbackReader reader;
    EXPECT_TRUE(Parse(reader, nullptr, "<r>x</r>"));
    EXPECT_EQ(reader.GetContentHandler(), nullptr);
    Recorder recorder;
    // A null handler on the first parse is accepted and nothing is reported. Once a handler is
    // given, it survives Reset, and a later null means "use the last one". It must therefore still
    // be alive when that later parse runs.
    EXPECT_TRUE(Parse(reader, &recorder, "<a/>"));
    reader.Reset();
    EXPECT_TRUE(Parse(reader, nullptr, "<b/>"));
    EXPECT_EQ(recorder.calls, "SD SE:a EE:a ED SD SE:b EE:b ED ");
}

}  // namespace
