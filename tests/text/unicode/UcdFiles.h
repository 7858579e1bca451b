// Readers of the Unicode character database files the tests compare against.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace UcdTest {

// Ends with a slash because the readers append the file name directly.
inline const std::string& Folder() {
    static const std::string folder = "/usr/share/unicode/";
    return folder;
}

// A carriage return is stripped at the end as well, so files with CRLF line ends give the same
// fields.
inline std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    size_t b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// Every field comes back trimmed, and an empty string gives no fields at all.
inline std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(s);
    while (std::getline(in, field, sep)) out.push_back(Trim(field));
    // getline yields nothing after a final separator, so the last empty field is added here:
    // "a;b;" gives "a", "b" and "". This keeps field positions and counts right for lines that end
    // in empty fields.
    if (!s.empty() && s.back() == sep) out.emplace_back();
    return out;
}

// Both ends are inclusive, and fields holds only what follows the code points, so fields[0] is the
// first value.
struct Range {
    uint32_t first;
    uint32_t last;
    std::vector<std::string> fields;
};

// "XXXX..YYYY ; value ; ..." files, comments removed, BMP only.
inline std::vector<Range> ReadRanges(const std::string& name) {
    // A file that can't be opened gives an empty list and no error.
    std::vector<Range> out;
    std::ifstream in(Folder() + name);
    std::string line;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        // Lines that were blank or held only a comment are skipped, as stoul would throw on them.
        if (Trim(line).empty()) continue;
        std::vector<std::string> f = Split(line, ';');
        // For "0041..005A" the dots are at 4, so the ends are read from "0041" and from position
        // 6, "005A". A single code point has no dots and becomes a range of one.
        size_t dots = f[0].find("..");
        uint32_t a = uint32_t(std::stoul(f[0].substr(0, dots), nullptr, 16));
        uint32_t b = dots == std::string::npos ? a : uint32_t(std::stoul(f[0].substr(dots + 2), nullptr, 16));
        if (a > 0xFFFF) continue;
        // A range that starts inside the BMP and runs past it is cut, so callers can index tables
        // of 0x10000 entries without a check.
        if (b > 0xFFFF) b = 0xFFFF;
        out.push_back({a, b, std::vector<std::string>(f.begin() + 1, f.end())});
    }
    return out;
}

// One property value per BMP code point ("" where the file says nothing).
inline std::vector<std::string> ReadProperty(const std::string& name) {
    std::vector<std::string> v(0x10000);
    for (const Range& r : ReadRanges(name))
        for (uint32_t c = r.first; c <= r.last; ++c) v[c] = r.fields.empty() ? "" : r.fields[0];
    return v;
}

// Age as major * 10 + minor, 0 for unassigned.
inline const std::vector<int>& Age() {
    // Built once, on the first call, and shared by all later ones.
    static const std::vector<int> age = [] {
        std::vector<int> a(0x10000, 0);
        for (const Range& r : ReadRanges("DerivedAge.txt")) {
            size_t dot = r.fields[0].find('.');
            // "5.2" becomes 52 and "10.0" becomes 100, so versions compare as plain integers while
            // the minor part stays below 10.
            int v = std::stoi(r.fields[0].substr(0, dot)) * 10 + std::stoi(r.fields[0].substr(dot + 1));
            for (uint32_t c = r.first; c <= r.last; ++c) a[c] = v;
        }
        return a;
    }();
    return age;
}

// The version uses the same form as Age, for example 52 for 5.2. The code point has to be below
// 0x10000, and unassigned ones give false for every version.
inline bool AssignedBy(uint32_t c, int version) {
    int a = Age()[c];
    return a != 0 && a <= version;
}

// The fields of UnicodeData.txt per BMP code point, ranges expanded; empty where unassigned.
inline const std::vector<std::vector<std::string>>& UnicodeData() {
    static const std::vector<std::vector<std::string>> data = [] {
        std::vector<std::vector<std::string>> d(0x10000);
        std::ifstream in(Folder() + "UnicodeData.txt");
        std::string line;
        uint32_t rangeFirst = 0;
        while (std::getline(in, line)) {
            std::vector<std::string> f = Split(line, ';');
            uint32_t c = uint32_t(std::stoul(f[0], nullptr, 16));
            // The file is in code point order, so the first one past the BMP ends the reading.
            if (c > 0xFFFF) break;
            // Large blocks are given as a pair of lines, First and Last. The first only leaves its
            // start behind; the second fills the whole range with its own fields, so the name in
            // field 1 is the one containing ", Last>".
            if (f[1].find(", First>") != std::string::npos) {
                rangeFirst = c;
                continue;
            }
            uint32_t from = f[1].find(", Last>") != std::string::npos ? rangeFirst : c;
            for (uint32_t x = from; x <= c; ++x) d[x] = f;
        }
        return d;
    }();
    return data;
}

// Reads hex numbers separated by spaces, one UTF-16 unit each: "0044 030C" gives two units. It is
// meant for BMP values, as the cast keeps 16 bits.
inline std::u16string Hex16(const std::string& s) {
    std::u16string out;
    std::istringstream in(s);
    std::string h;
    while (in >> h) out.push_back(char16_t(std::stoul(h, nullptr, 16)));
    return out;
}

}  // namespace UcdTest
