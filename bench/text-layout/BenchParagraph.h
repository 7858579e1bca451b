// The mixed paragraph both text benches lay out: Latin, Arabic, Hebrew and digits, 10,000 UTF-16 units.
#pragma once

#include <string>

namespace qvbench {

inline std::u16string MakeBenchParagraph() {
    const std::u16string pieces[] = {
        u"The quick brown fox jumps over the lazy dog while 12,345 sheep watch. ",
        u"\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645 "
        u"\u0628\u0627\u0644\u0639\u0631\u0628\u064A\u0629 \u0643\u062A\u0627\u0628 ",
        u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD \u05E2\u05D1\u05E8\u05D9\u05EA 2024 ",
        u"Property trading on the board: 1500 credits, rent 250, houses 4. ",
    };
    std::u16string text;
    for (size_t i = 0; text.size() < 10000; ++i) text += pieces[i % 4];
    text.resize(10000);
    return text;
}

}  // namespace qvbench
