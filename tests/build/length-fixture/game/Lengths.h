#pragma once
// Functions of six lines and fewer, written as the scan must still read them, and one of seven, which is reported at
// its own first line: past a prefixed character literal, an access label and a line that calls a macro.

struct Fixture {
    Fixture() : m_a{1}, m_b(2) {
        m_text = "} a brace in a string {";
        m_c = '}';
    }
    int inlineMember() const { return m_a; }
    int m_a, m_b, m_c;
    const char* m_text;
};

namespace {
const int kTable[] = {1, 2, 3};  // an initializer, no function { }
}

int shortEnough(int x) {
    /* } */
    auto twice = [](int y) { return 2 * y; };
    return x > 0 ? twice(x) : kTable[0];
}

class Labelled {
public:
    int letter() const { return m_letter == u's' ? 1 : 0; }
    char16_t m_letter = u'f';
};

#define QV_PLANTED_MEMBERS(name) int name;
QV_PLANTED_MEMBERS(planted)
int tooLong(int x) {
    int y = x;
    for (int k = 0; k < 3; ++k) {
        y += k;
    }
    return y;
}
