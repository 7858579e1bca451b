// Turns fuzz bytes into near-XML: each byte picks one fragment of markup, so random inputs reach deep into the
// tokenizer instead of failing at the first byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qvxmlfuzz {

// Maps each input byte to a table entry by its value modulo the table's length and joins the picks
// in input order, so equal bytes give equal text and an empty input gives an empty string.
inline std::string Tokens(const uint8_t* data, size_t size) {
    // Saved inputs get their text from these positions, so adding, removing or moving an entry
    // changes what they turn into.
    static const char* const kFragments[] = {
        "<",
        ">",
        "</",
        "/>",
        "a",
        "b:c",
        " ",
        "=",
        "'",
        "\"",
        "&amp;",
        "&lt;",
        "&#65;",
        "&#x1F600;",
        "&e;",
        "&push;",
        "&undefined;",
        "&#",
        ";",
        "<!--",
        "-->",
        "-",
        "<![CDATA[",
        "]]>",
        "]",
        "<?",
        "?>",
        "<?xml version='1.0'?>",
        "<!DOCTYPE r",
        "[",
        "<!ENTITY x 'y'>",
        " SYSTEM 'd'",
        "xmlns",
        "xmlns:p",
        ":",
        "'u'",
        "\n",
        "\r",
        "\r\n",
        "\t",
        "text",
        "\xC3\xA9",
        "\xE6\x9D\xB1",
        "\xF0\x9F\x98\x80",
        "\xED\xA0\x80",
        "\xFF",
        "\0",
        "<r>",
        "</r>",
        "<p:q xmlns:p='u' a='1'>",
        "</p:q>",
        "<!ELEMENT r ANY>",
        "<!ATTLIST r a CDATA '>'>",
        "x=\"1\"",
        "standalone='no'",
        "encoding='UTF-8'",
        "<a/>",
        "&#0;",
        "&#xD800;",
        "&#1114111;",
    };
    constexpr size_t kCount = sizeof kFragments / sizeof kFragments[0];
    std::string s;
    for (size_t i = 0; i < size; ++i) {
        // With 60 entries, the bytes 0, 4 and 1 give "<a>", and byte 60 wraps round to "<" again.
        const char* f = kFragments[data[i] % kCount];
        // The NUL entry reads as an empty C string, so it is recognised by its first character and
        // appended as one explicit byte.
        s += *f ? std::string(f) : std::string(1, '\0');
    }
    return s;
}

}  // namespace qvxmlfuzz
