#include "text/layout/Layout.h"

namespace Qel::Text {

Layout sDefaultLayout;
LayoutScratchpad gLayoutScratchpad;
AnalysisArray sLayoutTextLineAnalysysArray;
AnalysisArray sLayoutTextParagraphAnalysisArray;
AnalysisArray sCalculateLineBreakAnalysysArray;

void LayoutScratchpad::Release() {
    decltype(mWords)(mWords.get_allocator()).swap(mWords);
}

void AnalysisArray::Release() {
    decltype(mEntries)(mEntries.get_allocator()).swap(mEntries);
}

void ShutdownLayout() {
    gLayoutScratchpad.Release();
    sLayoutTextLineAnalysysArray.Release();
    sLayoutTextParagraphAnalysisArray.Release();
    sCalculateLineBreakAnalysysArray.Release();
}

}  // namespace Qel::Text
