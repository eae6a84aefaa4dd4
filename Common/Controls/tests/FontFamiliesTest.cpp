// Font families against fontconfig's own fc-list.
#include "Controls/FontFamilies.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "ToolOutput.h"
#include "Win/TextCodec.h"

// fontconfig keeps its configuration for the life of the process; the leak checker reports it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so"; }

namespace FontFamiliesTest_cpp {
namespace {

TEST(FontFamilies, EqualFcList) {
    std::map<std::wstring, bool> expected;
    std::istringstream listing(ToolOutput("fc-list : family fontformat"));
    for (std::string line; std::getline(listing, line);) {
        const auto colon = line.find(":fontformat=");
        // Only the first of several comma-separated names is kept: "A,B:fontformat=CFF" gives
        // family A with format CFF.
        std::string family = line.substr(0, std::min(colon, line.find(',')));
        const std::string format = colon == std::string::npos ? "" : line.substr(colon + 12);
        // A colon inside the name part leaves the end of the name unclear, so such lines are
        // skipped, as are nameless ones.
        if (line.find(':') < family.size() || family.empty())
            continue;
        // A family can appear on several lines. Its entry starts as false, and one TrueType or CFF
        // line makes it true whatever the others say.
        bool& trueType = expected[win::Utf8ToWide(family)];
        trueType = trueType || format == "TrueType" || format == "CFF";
    }
    ASSERT_FALSE(expected.empty()) << "fc-list found no fonts";
    std::map<std::wstring, bool> ours;
    for (const FontFamily& f : ListFontFamilies())
        ours[f.name] = f.trueType;
    EXPECT_EQ(ours, expected);
}

TEST(FontFamilies, ItemHeightFollowsTheGuiFontOnlyFirst) {
    CFontItemHeight height;
    EXPECT_EQ(height.Measure(17), 17);
    // The order of the calls matters: the first returns the height it was given, the later ones 20
    // for 17 and 30 alike.
    EXPECT_EQ(height.Measure(17), 20);
    EXPECT_EQ(height.Measure(30), 20);
}

}  // namespace
}  // namespace FontFamiliesTest_cpp
