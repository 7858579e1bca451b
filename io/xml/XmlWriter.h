// XmlWriter writes XML text to a byte stream in one of the five encodings of XmlEncoding.h: the declaration,
// elements with attributes, escaped character data, CDATA sections, comments and processing instructions, with
// optional line breaks and indentation. It keeps the depth and which construct is open, not the names of open
// elements: EndElement is given the name to write, and matching names and valid names are the caller's part.
//
// Text comes as UTF-8, 16-bit or 32-bit units; a length of kLengthUnknown (all ones) runs to the terminator.
// Every operation returns false when there is no stream, a write fails or the text has a character the output
// encoding cannot hold; what was written before stays written. Text, attribute values, CDATA and comments holding
// a character no document may hold (a control character other than tab, line feed and carriage return, U+FFFE or
// U+FFFF) are refused before any of them is written. Escaping keeps what a reader gives back: the five markup
// characters become entities, and so do a carriage return in text and a tab, line feed or carriage return in an
// attribute value (&#13;, &#9;, &#10;), which a reader would otherwise turn into line feeds and spaces. One thread
// per writer.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "io/streams/Stream.h"
#include "io/xml/XmlEncoding.h"

namespace Qel {
namespace XML {

class XmlWriter {
public:
    static constexpr size_t kLengthUnknown = SIZE_MAX;

    enum LineEnd : int32_t {
        kLineEndNewline = 0,  // "\n"
        kLineEndWindows = 1,  // "\r\n", the default
    };

    explicit XmlWriter(bool indent = false, WriteEncoding encoding = kWriteEncodingUTF8);
    virtual ~XmlWriter();
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    // Holds a reference to the stream until it is replaced or the writer goes.
    void SetOutputStream(IO::IStream* stream, bool indent);
    IO::IStream* GetOutputStream() const { return mpStream; }
    void SetLineEnd(LineEnd lineEnd) { mLineEnd = lineEnd; }
    void SetIndentSpaces(unsigned spaces) { mIndentSpaces = spaces; }
    WriteEncoding GetEncoding() const { return mEncoding; }
    int GetDepth() const { return mDepth; }

    // <?xml version="1.0" encoding="..."?> with nothing before it; no byte-order mark.
    bool WriteXmlHeader();

    bool BeginElement(const char* name);
    bool EndElement(const char* name);

    // Only while a start tag or a processing instruction is open.
    bool AppendAttribute(const char* name, const char* value);
    bool AppendAttribute(const char* name, const char16_t* value);
    bool AppendAttribute(const char* name, const unsigned int* value);
    // The value formatted into 256 units; false without writing when it needs more.
    bool AppendAttributeF(const char* name, const char* format, ...) __attribute__((format(printf, 3, 4)));
    bool AppendAttributeF(const char* name, const char16_t* format, ...);
    bool AppendAttributeF(const char* name, const unsigned int* format, ...);
    bool VAppendAttributeF(const char* name, const char* format, va_list args);
    bool VAppendAttributeF(const char* name, const char16_t* format, va_list args);
    bool VAppendAttributeF(const char* name, const unsigned int* format, va_list args);

    bool WriteCharData(const char* text, size_t length = kLengthUnknown);
    bool WriteCharData(const char16_t* text, size_t length = kLengthUnknown);
    bool WriteCharData(const unsigned int* text, size_t length = kLengthUnknown);
    // Consecutive calls add to one section; a "]]>" in the text is split across two sections.
    bool WriteCDATA(const char* text, size_t length = kLengthUnknown);
    bool WriteCDATA(const char16_t* text, size_t length = kLengthUnknown);
    bool WriteCDATA(const unsigned int* text, size_t length = kLengthUnknown);
    // Runs of hyphens in the text are written as one, so the comment never holds "--".
    bool WriteComment(const char* text, bool lineBreakBefore = false, bool lineBreakAfter = false,
                      unsigned extraSpaces = 0);
    bool WriteComment(const char16_t* text, bool lineBreakBefore = false, bool lineBreakAfter = false,
                      unsigned extraSpaces = 0);
    bool WriteComment(const unsigned int* text, bool lineBreakBefore = false, bool lineBreakAfter = false,
                      unsigned extraSpaces = 0);

    bool BeginProcessingInstruction(const char* target);
    bool EndProcessingInstruction();

    // Lower operations: raw text, a raw name, text escaped as character data, line ends and spaces, and closing
    // what is open.
    bool WriteText(const char* text, size_t length = kLengthUnknown);
    bool WriteText(const char16_t* text, size_t length = kLengthUnknown);
    bool WriteText(const unsigned int* text, size_t length = kLengthUnknown);
    bool WriteName(const char* name);
    bool WriteEscapedString(const char* text, size_t length = kLengthUnknown);
    bool WriteEscapedString(const char16_t* text, size_t length = kLengthUnknown);
    bool WriteEscapedString(const unsigned int* text, size_t length = kLengthUnknown);
    bool WriteNewline();
    bool WriteWhitespace(size_t count);
    bool WriteIndent();
    bool CloseCurrentElement();

private:
    enum OpenMarkup : int32_t { kOpenNone = 0, kOpenStartTag = 1, kOpenProcessingInstruction = 2, kOpenCDATA = 3 };

    template <typename Unit>
    bool WriteEscaped(const Unit* text, size_t length, bool attribute);
    template <typename Unit>
    bool WriteCharDataText(const Unit* text, size_t length);
    template <typename Unit>
    bool WriteCDATAText(const Unit* text, size_t length);
    template <typename Unit>
    bool WriteCommentText(const Unit* text, bool before, bool after, unsigned spaces);
    template <typename Unit>
    bool WriteAttribute(const char* name, const Unit* value);
    bool CanAppendAttribute() const {
        return mOpenMarkup == kOpenStartTag || mOpenMarkup == kOpenProcessingInstruction;
    }

    WriteEncoding mEncoding;
    bool mIndentOutput;
    bool mElementJustOpened = false;
    OpenMarkup mOpenMarkup = kOpenNone;
    uint32_t mUnitsWritten = 0;
    int32_t mDepth = 0;
    uint32_t mIndentSpaces = 2;
    LineEnd mLineEnd = kLineEndWindows;
    IO::IStream* mpStream = nullptr;
    // Closing brackets at the end of the open CDATA section (up to 2), so a ">" after them splits the section.
    int32_t mCDATABrackets = 0;
};

}  // namespace XML
}  // namespace Qel
