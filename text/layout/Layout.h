// The layout statics the package owns from start-up: the default layout object, the default layout settings,
// the scratch area and the analysis arrays that laying out a text reuses. The layout itself grows here.
#pragma once

#include <cstdint>
#include <vector>

#include "text/TextAllocator.h"
#include "text/layout/LineLayout.h"

namespace Qel::Text {

class Layout {
public:
    Layout() = default;
    virtual ~Layout() = default;
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    LayoutSettings& GetLayoutSettings() { return mLayoutSettings; }

private:
    LayoutSettings mLayoutSettings;
};

// Work memory of one layout call, kept between calls and given back by ShutdownLayout.
struct LayoutScratchpad {
    std::vector<uint32_t, TextStlAllocator<uint32_t>> mWords{TextStlAllocator<uint32_t>("QelText/Layout/Scratchpad")};
    void Release();
};

struct AnalysisArray {
    std::vector<uint32_t, TextStlAllocator<uint32_t>> mEntries{
        TextStlAllocator<uint32_t>("QelText/Layout/AnalysisArray")};
    void Release();
};

extern Layout sDefaultLayout;
extern LayoutScratchpad gLayoutScratchpad;
extern AnalysisArray sLayoutTextLineAnalysysArray;
extern AnalysisArray sLayoutTextParagraphAnalysisArray;
extern AnalysisArray sCalculateLineBreakAnalysysArray;

// Frees the memory the layout statics hold; they stay usable.
void ShutdownLayout();

}  // namespace Qel::Text
