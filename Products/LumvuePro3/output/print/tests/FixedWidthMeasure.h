// A measurer whose every character is 10 pixels wide and whose line is 20 pixels high, so that
// the measuring rules can be worked out by hand; the benchmarks measure with it too.
#pragma once

#include <string_view>
#include <vector>

#include "Print/PrintText.h"

namespace printtest {

class FixedWidth : public ITextMeasure {
public:
    void SelectFont(PrintTextFont font) override { selected.push_back(font); }
    int LineHeight() override { return kLine; }
    SIZE TextExtent(std::wstring_view text) override { return {LONG(text.size()) * kChar, kLine}; }

    static constexpr int kChar = 10, kLine = 20;
    std::vector<PrintTextFont> selected;
};

}  // namespace printtest
