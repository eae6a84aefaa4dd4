// The copies and the page range a print keeps in the printer's block, as GTK print-settings text:
// written for a range or every page, and read back from stored text that may be anything.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "PrintUI/PrintJob.h"

namespace PrintJobTest_cpp {
namespace {

TEST(PrintJobTest, ARangeAndTheCopiesAreReadBackAndAllPagesKeepNoRange) {
    const struct {
        bool all;
        int first, last, copies;
        std::optional<int> readFirst, readLast;
    } cases[] = {
        {false, 1, 1, 2, 1, 1},
        {false, 2, 5, 1, 2, 5},
        {true, 1, 6, 3, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << "-" << c.last << (c.all ? " all" : ""));
        const std::string text = PageRangeKeyFile("", c.copies, c.all, c.first, c.last);
        const std::optional<StoredPageRange> range = ReadPageRangeKeyFile(text);
        ASSERT_EQ(range.has_value(), c.readFirst.has_value()) << text;
        if (range) {
            EXPECT_EQ(range->first, *c.readFirst);
            EXPECT_EQ(range->last, *c.readLast);
        }
        EXPECT_EQ(ReadCopiesKeyFile(text), c.copies);
    }
}

TEST(PrintJobTest, AllPagesAfterARangeDropsTheRangeAndKeepsTheOtherSettings) {
    std::string text = PageRangeKeyFile("[Print Settings]\nprinter=Office\n", 2, false, 3, 4);
    EXPECT_NE(text.find("printer=Office"), std::string::npos) << text;
    text = PageRangeKeyFile(text, 1, true, 1, 9);
    EXPECT_FALSE(ReadPageRangeKeyFile(text).has_value()) << text;
    EXPECT_NE(text.find("printer=Office"), std::string::npos) << text;
    EXPECT_EQ(ReadCopiesKeyFile(text), 1);
}

// The block comes from the registry: text that is no settings text, ranges of ours that cannot
// be and copy counts out of the copies edit's range give nothing.
TEST(PrintJobTest, StoredTextThatIsNoRangeOrCountOfOursGivesNone) {
    const char* texts[] = {
        "",
        "not a key file \x01\x02",
        "[Print Settings]\nprint-pages=ranges\npage-ranges=3-1\n",
        "[Print Settings]\nprint-pages=ranges\npage-ranges=-5--2\n",
        "[Print Settings]\nprint-pages=ranges\npage-ranges=0-1,4-6\n",
        "[Print Settings]\nprint-pages=ranges\npage-ranges=0-99999999\n",
        "[Print Settings]\nprint-pages=all\npage-ranges=0-1\nn-copies=0\n",
        "[Print Settings]\nn-copies=1000\n",
        "[Print Settings]\nn-copies=-3\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ReadPageRangeKeyFile(text).has_value());
        EXPECT_FALSE(ReadCopiesKeyFile(text).has_value());
    }
    // Text that does not parse is replaced by settings of ours.
    const std::string rewritten = PageRangeKeyFile("not a key file", 4, false, 2, 2);
    EXPECT_EQ(ReadCopiesKeyFile(rewritten), 4);
    ASSERT_TRUE(ReadPageRangeKeyFile(rewritten).has_value());
    EXPECT_EQ(ReadPageRangeKeyFile(rewritten)->first, 2);
}

}  // namespace
}  // namespace PrintJobTest_cpp
