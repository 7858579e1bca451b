/*
 * Turns calls for markup and text into units that pass through the WriteText overloads to
 * WriteEncoded and the stream. mOpenMarkup remembers a start tag, instruction or CDATA section
 * whose end is still unwritten, and later calls finish it through CloseCurrentElement before they
 * write their own markup. mDepth and mElementJustOpened decide where indented output breaks its
 * lines. The public overloads for the three unit types forward to one template per construct,
 * which checks the whole text first, so a refused character leaves both the output and the open
 * markup as they were.
 */
#include "io/xml/XmlWriter.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "runtime/stdc/Sprintf.h"

namespace Qel {
namespace XML {

namespace {

// Includes the terminator, so the longest formatted attribute value is 255 units.
constexpr size_t kFormatUnits = 256;
const char kSpaces[] = "                                ";  // 32

// A given length is taken as it is, even for a null text; only a null text of unknown length
// counts as empty.
template <typename Unit>
size_t Length(const Unit* text, size_t length) {
    if (length != XmlWriter::kLengthUnknown) return length;
    if (!text) return 0;
    if constexpr (sizeof(Unit) == 1)
        return std::strlen(reinterpret_cast<const char*>(text));
    else
        return Strlen(text);
}

// The reference that stands for c: the five markup characters always; in attribute values also tab, line feed
// and carriage return, which a reader turns into spaces when they stand raw; in text the carriage return, which
// a reader folds into a line feed.
const char* EscapeOf(uint32_t c, bool attribute) {
    // A null result tells WriteEscaped to leave the character in the run it copies unchanged.
    switch (c) {
        case '\t':
            return attribute ? "&#9;" : nullptr;
        case '\n':
            return attribute ? "&#10;" : nullptr;
        case '\r':
            return "&#13;";
        case '&':
            return "&amp;";
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '"':
            return "&quot;";
        case '\'':
            return "&apos;";
        default:
            return nullptr;
    }
}

// True when the text holds a character no document may hold (a control character other than tab, line feed and
// carriage return, U+FFFE or U+FFFF): no reference can stand for it either. Text that is no valid UTF-8 or UTF-16
// is left to the encoding, which refuses it.
template <typename Unit>
bool HasNonXmlChar(const Unit* text, size_t length) {
    for (size_t i = 0; i < length; ++i) {
        // Going through the unsigned type keeps a byte such as EF at 0xEF; a signed char would be
        // extended to 0xFFFFFFEF and miss the comparison below.
        const uint32_t c = static_cast<uint32_t>(static_cast<std::make_unsigned_t<Unit>>(text[i]));
        if constexpr (sizeof(Unit) == 1) {
            // U+FFFE and U+FFFF are EF BF BE and EF BF BF in UTF-8.
            if (c == 0xEF && i + 2 < length && static_cast<uint8_t>(text[i + 1]) == 0xBF &&
                (static_cast<uint8_t>(text[i + 2]) & 0xFE) == 0xBE)
                return true;
            // UTF-8 bytes from 0x20 up pass here, as they may be parts of longer sequences;
            // IsXmlChar then only separates tab, line feed and carriage return from the other
            // control characters.
            if (c < 0x20 && !IsXmlChar(c)) return true;
        } else {
            if ((c < 0x20 || c == 0xFFFE || c == 0xFFFF) && !IsXmlChar(c)) return true;
        }
    }
    return false;
}

// The name put into the declaration, which has to agree with what WriteEncoded produces for the
// same value. UTF-8 also stands for any value not listed.
const char* EncodingName(WriteEncoding encoding) {
    switch (encoding) {
        case kWriteEncodingUTF16:
            return "UTF-16LE";
        case kWriteEncodingUCS4:
            return "UCS-4LE";
        case kWriteEncodingISO88591:
            return "ISO-8859-1";
        case kWriteEncodingASCII:
            return "US-ASCII";
        default:
            return "UTF-8";
    }
}

}  // namespace

XmlWriter::XmlWriter(bool indent, WriteEncoding encoding) : mEncoding(encoding), mIndentOutput(indent) {}

// Gives up the stream reference and writes nothing, so markup that is still open gets no end here.
XmlWriter::~XmlWriter() {
    SetOutputStream(nullptr, true);
}

void XmlWriter::SetOutputStream(IO::IStream* stream, bool indent) {
    // Setting the same stream again changes only the indentation and takes no second reference.
    // With a new stream, the depth, the open markup and the unit count carry on.
    if (stream != mpStream) {
        if (stream) stream->AddRef();
        IO::IStream* old = mpStream;
        mpStream = stream;
        if (old) old->Release();
    }
    mIndentOutput = indent;
}

// ---------------------------------------------------------------------------------------------------------
// Lower operations

bool XmlWriter::WriteText(const char* text, size_t length) {
    if (!mpStream) return false;
    length = Length(text, length);
    // Counted before the write, so WriteIndent sees a non-zero count even if the write then fails.
    mUnitsWritten += static_cast<uint32_t>(length);
    return !length || WriteEncoded(mpStream, text, length, kWriteEncodingUTF8, mEncoding);
}

bool XmlWriter::WriteText(const char16_t* text, size_t length) {
    if (!mpStream) return false;
    length = Length(text, length);
    mUnitsWritten += static_cast<uint32_t>(length);
    return !length || WriteEncoded(mpStream, text, length, mEncoding);
}

bool XmlWriter::WriteText(const unsigned int* text, size_t length) {
    if (!mpStream) return false;
    length = Length(text, length);
    mUnitsWritten += static_cast<uint32_t>(length);
    return !length || WriteEncoded(mpStream, text, length, mEncoding);
}

bool XmlWriter::WriteName(const char* name) {
    return WriteText(name ? name : "");
}

// Copies runs of plain characters in one write and puts a reference between them: "a<b" is written
// as "a", "&lt;" and "b". Bytes of multi-byte UTF-8 sequences match no escape, so they stay whole
// inside a run.
template <typename Unit>
bool XmlWriter::WriteEscaped(const Unit* text, size_t length, bool attribute) {
    if (!mpStream) return false;
    length = Length(text, length);
    if (HasNonXmlChar(text, length)) return false;
    size_t runStart = 0;
    for (size_t i = 0; i < length; ++i) {
        const char* escape = EscapeOf(static_cast<uint32_t>(text[i]), attribute);
        if (!escape) continue;
        if (i > runStart && !WriteText(text + runStart, i - runStart)) return false;
        if (!WriteText(escape)) return false;
        runStart = i + 1;
    }
    // After an escaped last character runStart equals length and nothing is left to write; an
    // empty text ends here as well.
    return length <= runStart || WriteText(text + runStart, length - runStart);
}

bool XmlWriter::WriteEscapedString(const char* text, size_t length) {
    return WriteEscaped(text, length, false);
}
bool XmlWriter::WriteEscapedString(const char16_t* text, size_t length) {
    return WriteEscaped(text, length, false);
}
bool XmlWriter::WriteEscapedString(const unsigned int* text, size_t length) {
    return WriteEscaped(text, length, false);
}

bool XmlWriter::WriteNewline() {
    return WriteText(mLineEnd == kLineEndWindows ? "\r\n" : "\n");
}

bool XmlWriter::WriteWhitespace(size_t count) {
    if (!mpStream) return false;
    while (count) {
        // Spaces go out in pieces of at most 32: a count of 40 takes one write of 32 and one of 8.
        const size_t n = count < 32 ? count : 32;
        if (!WriteText(kSpaces, n)) return false;
        count -= n;
    }
    return true;
}

bool XmlWriter::WriteIndent() {
    if (!mpStream) return false;
    if (!mIndentOutput) return true;
    // The very first line gets no line break before it, so the output does not start with an empty
    // line.
    if (mUnitsWritten > 0 && !WriteNewline()) return false;
    // A depth of 3 with 2 spaces per level gives 6 spaces. The depth turns negative when
    // EndElement is called more often than BeginElement, and then counts as 0.
    return WriteWhitespace(static_cast<size_t>(mDepth > 0 ? mDepth : 0) * mIndentSpaces);
}

// Writes the missing end of whatever is open and succeeds without output when nothing is. If the
// write fails, mOpenMarkup keeps its value. mElementJustOpened is left alone on purpose of the
// rule in EndElement: an element whose start tag was closed by text still counts as just opened.
bool XmlWriter::CloseCurrentElement() {
    if (!mpStream) return false;
    const char* close = nullptr;
    switch (mOpenMarkup) {
        case kOpenStartTag:
            close = ">";
            break;
        case kOpenProcessingInstruction:
            close = "?>";
            break;
        case kOpenCDATA:
            close = "]]>";
            break;
        case kOpenNone:
            return true;
    }
    if (!WriteText(close)) return false;
    mOpenMarkup = kOpenNone;
    mCDATABrackets = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Markup

bool XmlWriter::WriteXmlHeader() {
    if (!mpStream) return false;
    const bool indent = mIndentOutput;
    // Indentation is off while the instruction begins, so WriteIndent puts neither a line break
    // nor spaces before the declaration. The setting is restored even when a write fails.
    mIndentOutput = false;
    bool ok = BeginProcessingInstruction("xml") && AppendAttribute("version", "1.0");
    mIndentOutput = indent;
    return ok && AppendAttribute("encoding", EncodingName(mEncoding)) && CloseCurrentElement();
}

bool XmlWriter::BeginElement(const char* name) {
    // The start tag is written at the parent's depth and left without its ">", so attributes can
    // follow. Depth and state change only once all writes have succeeded.
    if (!CloseCurrentElement() || !WriteIndent() || !WriteText("<") || !WriteName(name)) return false;
    mOpenMarkup = kOpenStartTag;
    mElementJustOpened = true;
    ++mDepth;
    return true;
}

bool XmlWriter::EndElement(const char* name) {
    if (!mpStream) return false;
    // Lowered before WriteIndent so that the end tag lines up with its start tag. This happens on
    // the failing paths below too, except when there is no stream.
    --mDepth;
    // An open instruction has to be ended by the caller first.
    if (mOpenMarkup == kOpenProcessingInstruction) return false;
    if (mOpenMarkup == kOpenCDATA && !CloseCurrentElement()) return false;
    // A start tag that is still open means no content came, so the element ends as "<a/>" and name
    // is not used. Even empty character data closes the start tag, and the result is then
    // "<a></a>".
    if (mOpenMarkup == kOpenStartTag) {
        if (!WriteText("/>")) return false;
        mOpenMarkup = kOpenNone;
        mElementJustOpened = false;
        return true;
    }
    // An element with only text or CDATA in it ends on the same line, as in "<b>x</b>", because a
    // line break there would become part of its content. Once a child has ended the flag is false,
    // so the parent's end tag gets a line of its own.
    if (!mElementJustOpened && !WriteIndent()) return false;
    mElementJustOpened = false;
    return WriteText("</") && WriteName(name) && WriteText(">");
}

bool XmlWriter::BeginProcessingInstruction(const char* target) {
    if (!CloseCurrentElement() || !WriteIndent() || !WriteText("<?") || !WriteName(target)) return false;
    mOpenMarkup = kOpenProcessingInstruction;
    // With the flag cleared, an end tag that follows the instruction goes on its own line when
    // indenting.
    mElementJustOpened = false;
    return true;
}

// The "?>" comes from CloseCurrentElement, so a following BeginElement, character data or comment
// ends an open instruction as well.
bool XmlWriter::EndProcessingInstruction() {
    if (!mpStream) return false;
    mElementJustOpened = false;
    if (mOpenMarkup == kOpenCDATA) return false;
    if (mOpenMarkup != kOpenProcessingInstruction) {
        mOpenMarkup = kOpenNone;
        return false;
    }
    return CloseCurrentElement();
}

// ---------------------------------------------------------------------------------------------------------
// Attributes

template <typename Unit>
bool XmlWriter::WriteAttribute(const char* name, const Unit* value) {
    // WriteEscaped makes the same character check, but only after the name and the opening quote
    // are out; checking here keeps a refused value from leaving half an attribute behind.
    if (!mpStream || !CanAppendAttribute() || HasNonXmlChar(value, Length(value, kLengthUnknown))) return false;
    return WriteText(" ") && WriteName(name) && WriteText("=\"") && WriteEscaped(value, kLengthUnknown, true) &&
           WriteText("\"");
}

bool XmlWriter::AppendAttribute(const char* name, const char* value) {
    return WriteAttribute(name, value);
}
bool XmlWriter::AppendAttribute(const char* name, const char16_t* value) {
    return WriteAttribute(name, value);
}
bool XmlWriter::AppendAttribute(const char* name, const unsigned int* value) {
    return WriteAttribute(name, value);
}

// The formatted value goes through WriteAttribute and is escaped like any other, so a format may
// produce "<" or quotes.
bool XmlWriter::VAppendAttributeF(const char* name, const char* format, va_list args) {
    if (!mpStream || !CanAppendAttribute() || !format) return false;
    char value[kFormatUnits];
    const int n = std::vsnprintf(value, sizeof value, format, args);
    // A result of 255 units fits with its terminator; one of 256 or more is refused rather than
    // cut.
    if (n < 0 || static_cast<size_t>(n) >= kFormatUnits) return false;
    return WriteAttribute(name, value);
}

bool XmlWriter::VAppendAttributeF(const char* name, const char16_t* format, va_list args) {
    if (!mpStream || !CanAppendAttribute() || !format) return false;
    char16_t value[kFormatUnits];
    // The size is given in units, not bytes, since each unit of this buffer is wider than a byte.
    const int n = Qel::StdC::Vsnprintf(value, kFormatUnits, format, args);
    if (n < 0 || static_cast<size_t>(n) >= kFormatUnits) return false;
    return WriteAttribute(name, value);
}

bool XmlWriter::VAppendAttributeF(const char* name, const unsigned int* format, va_list args) {
    if (!mpStream || !CanAppendAttribute() || !format) return false;
    unsigned int value[kFormatUnits];
    const int n = Qel::StdC::Vsnprintf(value, kFormatUnits, format, args);
    if (n < 0 || static_cast<size_t>(n) >= kFormatUnits) return false;
    return WriteAttribute(name, value);
}

bool XmlWriter::AppendAttributeF(const char* name, const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The result is held in a variable so that va_end runs on success and failure alike.
    const bool ok = VAppendAttributeF(name, format, args);
    va_end(args);
    return ok;
}

bool XmlWriter::AppendAttributeF(const char* name, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    const bool ok = VAppendAttributeF(name, format, args);
    va_end(args);
    return ok;
}

bool XmlWriter::AppendAttributeF(const char* name, const unsigned int* format, ...) {
    va_list args;
    va_start(args, format);
    const bool ok = VAppendAttributeF(name, format, args);
    va_end(args);
    return ok;
}

// ---------------------------------------------------------------------------------------------------------
// Character data, CDATA sections and comments

template <typename Unit>
bool XmlWriter::WriteCharDataText(const Unit* text, size_t length) {
    // The check comes before CloseCurrentElement, so refused text leaves a start tag open for more
    // attributes. No indentation is written, as it would become part of the content.
    return !HasNonXmlChar(text, Length(text, length)) && CloseCurrentElement() && WriteEscaped(text, length, false);
}

bool XmlWriter::WriteCharData(const char* text, size_t length) {
    return WriteCharDataText(text, length);
}
bool XmlWriter::WriteCharData(const char16_t* text, size_t length) {
    return WriteCharDataText(text, length);
}
bool XmlWriter::WriteCharData(const unsigned int* text, size_t length) {
    return WriteCharDataText(text, length);
}

template <typename Unit>
bool XmlWriter::WriteCDATAText(const Unit* text, size_t length) {
    if (!mpStream) return false;
    length = Length(text, length);
    if (HasNonXmlChar(text, length)) return false;
    // A section left open by an earlier call is continued; otherwise an open start tag or
    // instruction is closed first. The section stays open after this call until
    // CloseCurrentElement ends it.
    if (mOpenMarkup != kOpenCDATA) {
        if (!CloseCurrentElement() || !WriteText("<![CDATA[")) return false;
        mOpenMarkup = kOpenCDATA;
        mCDATABrackets = 0;
    }
    size_t runStart = 0;
    for (size_t i = 0; i < length; ++i) {
        const uint32_t c = static_cast<uint32_t>(text[i]);
        // "a]]>b" is written as "a]]", then "]]><![CDATA[", then ">b". The count survives between
        // calls, so "]]" in one call and ">" in the next are split too.
        if (c == '>' && mCDATABrackets >= 2) {
            // "]]>" would end the section: the ">" goes into a new one.
            if (i > runStart && !WriteText(text + runStart, i - runStart)) return false;
            if (!WriteText("]]><![CDATA[")) return false;
            // The ">" itself is still unwritten and becomes the first character of the next run.
            runStart = i;
        } else if (c == '\r') {
            // Readers fold line ends inside a section too: only a reference outside it keeps the carriage return.
            if (i > runStart && !WriteText(text + runStart, i - runStart)) return false;
            if (!WriteText("]]>&#13;<![CDATA[")) return false;
            // The reference already stands for the carriage return, so the next run starts behind
            // it. mOpenMarkup stays valid because a new section is open again.
            runStart = i + 1;
        }
        // Stops at 2, so in "]]]>" the ">" still finds two brackets before it; any other character
        // sets the count back to 0.
        mCDATABrackets = c == ']' ? (mCDATABrackets < 2 ? mCDATABrackets + 1 : 2) : 0;
    }
    return length <= runStart || WriteText(text + runStart, length - runStart);
}

bool XmlWriter::WriteCDATA(const char* text, size_t length) {
    return WriteCDATAText(text, length);
}
bool XmlWriter::WriteCDATA(const char16_t* text, size_t length) {
    return WriteCDATAText(text, length);
}
bool XmlWriter::WriteCDATA(const unsigned int* text, size_t length) {
    return WriteCDATAText(text, length);
}

template <typename Unit>
bool XmlWriter::WriteCommentText(const Unit* text, bool before, bool after, unsigned spaces) {
    const size_t length = Length(text, kLengthUnknown);
    // Comment text is written without escaping, since references are not recognised inside
    // comments.
    if (HasNonXmlChar(text, length) || !CloseCurrentElement()) return false;
    if (before) {
        // Clearing the flag makes the enclosing end tag go on its own line too. WriteIndent writes
        // nothing when indentation is off, so the requested line break appears only in indented
        // output.
        mElementJustOpened = false;
        if (!WriteIndent()) return false;
    }
    if (spaces > 0 && !WriteWhitespace(spaces)) return false;
    if (!WriteText("<!-- ")) return false;
    size_t runStart = 0;
    for (size_t i = 0; i < length; ++i) {
        // Looks at the source text, not at what was written: in "a---b" the second and third
        // hyphens each follow a hyphen and are dropped, which leaves "a-b".
        if (text[i] != '-' || i == 0 || text[i - 1] != '-') continue;
        // A second hyphen in a row is left out.
        if (i > runStart && !WriteText(text + runStart, i - runStart)) return false;
        runStart = i + 1;
    }
    if (length > runStart && !WriteText(text + runStart, length - runStart)) return false;
    // The space before the end mark keeps a hyphen at the end of the text from joining it, as in
    // "a- -->".
    if (!WriteText(" -->")) return false;
    if (after) {
        mElementJustOpened = false;
        if (!WriteIndent()) return false;
    }
    return true;
}

bool XmlWriter::WriteComment(const char* text, bool before, bool after, unsigned spaces) {
    return WriteCommentText(text, before, after, spaces);
}
bool XmlWriter::WriteComment(const char16_t* text, bool before, bool after, unsigned spaces) {
    return WriteCommentText(text, before, after, spaces);
}
bool XmlWriter::WriteComment(const unsigned int* text, bool before, bool after, unsigned spaces) {
    return WriteCommentText(text, before, after, spaces);
}

}  // namespace XML
}  // namespace Qel
