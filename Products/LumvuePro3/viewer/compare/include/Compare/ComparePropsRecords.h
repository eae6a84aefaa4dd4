// The three property-display records of the comparison window (under the slots, under the
// thumbnails, in the properties panel) as the properties dialog edits them, one tab each.
#pragma once

#include <array>

#include "Options/CompareOptions.h"

using ComparePropsRecord = CCompareOptions::InfoBlock;
using ComparePropsRecords = std::array<ComparePropsRecord, 3>;

struct ComparePropsTab {
    unsigned titleString;
    ComparePropsRecord CCompareOptions::*record;
    // The properties panel always names the file: its page hides the box and reads back 1.
    bool fileNameAlwaysShown;
};
inline constexpr std::array<ComparePropsTab, 3> kComparePropsTabs{{
    {17194, &CCompareOptions::m_image, false},
    {17196, &CCompareOptions::m_thumb, false},
    {78, &CCompareOptions::m_panel, true},
}};

ComparePropsRecords ReadPropsRecords(const CCompareOptions& options);
void WritePropsRecords(CCompareOptions& options, const ComparePropsRecords& records);
