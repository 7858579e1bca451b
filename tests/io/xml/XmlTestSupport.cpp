/*
 * Drains the pull reader into text or into a stop position, asks libxml2 for a second opinion on a
 * document, and supplies the allocator, log sink and charset conversion used around such checks.
 * Nodes sets up a reader over a string and leaves the looping to Describe, while ReadToEnd runs
 * its own loop and keeps just the final state. The log sink is global to the library: an
 * environment registered at start-up clears it before the tests run, and LogCapture takes it over
 * from construction to destruction, so two captures alive together would disturb each other.
 */
#include "tests/io/xml/XmlTestSupport.h"

#include <gtest/gtest.h>
#include <iconv.h>
#include <libxml/parser.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "io/xml/XmlLog.h"

using Qel::XML::XmlReader;

namespace qvxml {

namespace {

// Tests run with the library's error lines muted unless a test captures them.
class MuteXmlLog : public testing::Environment {
public:
    void SetUp() override { Qel::XML::SetLogFunction(nullptr, nullptr); }
};
// Initialising this variable is what registers the environment, before main starts. GoogleTest
// takes ownership of the object, so it is not deleted here.
testing::Environment* const gMute = testing::AddGlobalTestEnvironment(new MuteXmlLog);

// Building a std::string from a null pointer is undefined, so a missing name or value shows up as
// "(null)" in the token.
std::string Text(const char* p) {
    return p ? p : "(null)";
}

}  // namespace

// Consumes the reader up to its end or first error; the input must already have been pushed.
std::string Describe(XmlReader& r) {
    std::string out;
    while (r.Read()) {
        if (!out.empty()) out += ' ';
        switch (r.GetNodeType()) {
            case XmlReader::kStartDocument:
                out += '^';
                break;
            case XmlReader::kEndDocument:
                out += '$';
                break;
            case XmlReader::kElement:
            case XmlReader::kEndElement: {
                out += r.GetNodeType() == XmlReader::kEndElement ? "</" : "<";
                out += Text(r.GetName());
                for (int i = 0; i < r.GetAttributeCount(); ++i)
                    out += " " + Text(r.GetAttributeName(i)) + "=" + Text(r.GetAttributeValue(i));
                out += r.IsEmptyElement() ? "/>" : ">";
                break;
            }
            case XmlReader::kCharacterData:
                // Taking the length from the reader keeps text after an embedded zero character in
                // the token.
                out += (r.IsCDATA() ? "C[" : "T[") + std::string(r.GetValue(), r.GetValueLength()) + "]";
                break;
            case XmlReader::kComment:
                out += "#[" + std::string(r.GetValue(), r.GetValueLength()) + "]";
                break;
            case XmlReader::kProcessingInstruction:
                out += "?" + Text(r.GetName()) + "[" + Text(r.GetValue()) + "]";
                break;
            case XmlReader::kPrologue: {
                out += "?xml[";
                for (int i = 0; i < r.GetAttributeCount(); ++i)
                    out += (i ? " " : "") + Text(r.GetAttributeName(i)) + "=" + Text(r.GetAttributeValue(i));
                out += "]";
                break;
            }
            case XmlReader::kEntityRef:
                out += "&" + Text(r.GetName()) + ";";
                break;
            default: {
                out += "!" + Text(r.GetName()) + "(";
                for (int i = 0; i < r.GetWordCount(); ++i) out += (i ? "," : "") + Text(r.GetWord(i));
                out += ")";
            }
        }
    }
    // Read returns false both at the end and on an error, so the result code tells the two apart.
    if (r.GetResultCode() != XmlReader::kSuccess) {
        // Sign, eight hex digits and terminator need 10 of the 16 characters.
        char code[16];
        std::snprintf(code, sizeof code, "!%08X", static_cast<unsigned>(r.GetResultCode()));
        out += (out.empty() ? "" : " ") + std::string(code);
    }
    return out;
}

std::string Nodes(const std::string& document, uint32_t options) {
    XmlReader r;
    r.SetOptions(options);
    r.PushInputBuffer(document.data(), document.size(), XmlReader::kReadEncodingUTF8);
    return Describe(r);
}

bool LibxmlAccepts(const std::string& document) {
    xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), "doc.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    // Without the recover option libxml2 returns null for a document that is not well-formed.
    if (!doc) return false;
    xmlFreeDoc(doc);
    return true;
}

Failure ReadToEnd(const std::string& document, uint32_t options) {
    XmlReader r;
    r.SetOptions(options);
    r.PushInputBuffer(document.data(), document.size(), XmlReader::kReadEncodingUnknown, "doc.xml");
    while (r.Read()) {
    }
    return {r.GetResultCode(), r.GetLineNumber(), r.GetColumnNumber()};
}

void* TestAllocator::Alloc(size_t size, const char* name, unsigned) {
    // Zero refuses, a positive budget counts down and a negative one is never touched: with 2, two
    // calls pass and the third gets null.
    if (mBudget == 0) return nullptr;
    if (mBudget > 0) --mBudget;
    // malloc(0) may return null, which would look like a refusal, so one byte is requested
    // instead.
    void* p = std::malloc(size ? size : 1);
    if (!p) return nullptr;
    ++mAllocations;
    ++mLive;
    mNames.push_back(name ? name : "");
    return p;
}

void* TestAllocator::Alloc(size_t size, const char* name, unsigned flags, unsigned alignment, unsigned) {
    // Larger alignments are refused before the budget is touched; the rest goes through the plain
    // overload, so it is counted there once.
    if (alignment > 16) return nullptr;
    return Alloc(size, name, flags);
}

void TestAllocator::Free(void* block, size_t) {
    if (!block) return;
    --mLive;
    std::free(block);
}

LogCapture::LogCapture() {
    // A lambda without captures converts to a plain function pointer, so the object travels as the
    // context. Its address must stay valid until the destructor clears the sink.
    Qel::XML::SetLogFunction([](const char* line, void* context) { static_cast<LogCapture*>(context)->mText += line; },
                             this);
}

LogCapture::~LogCapture() {
    Qel::XML::SetLogFunction(nullptr, nullptr);
}

// Failure gives an empty string, the same result as converting empty text.
std::string Iconv(const std::string& text, const char* from, const char* to) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return "";
    // ASCII to UCS-4 grows fourfold; the 16 extra bytes leave room for a byte order mark.
    std::string out(text.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    char* o = out.data();
    size_t outLeft = out.size();
    const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return "";
    // iconv lowers outLeft as it writes, so the difference is the number of bytes produced.
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace qvxml
