#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Metadata/IptcBlock.h"
#include "PlugInABI/PlugInCommon.h"

namespace {

TEST(IptcBlock, DatasetsRoundTripWithRepeatsAndLongValues) {
    const char* keywords[] = {"sea", "sky", "boat"};
    const std::string longCaption(40000, 'c');
    const char* caption = longCaption.c_str();
    const char* city = "Zürich";
    IptcRawRecord* chain = md::NewIptcRecord(md::IptcKey(2, 25), keywords, 3);
    chain->next = md::NewIptcRecord(md::IptcKey(2, 120), &caption, 1);
    chain->next->next = md::NewIptcRecord(md::IptcKey(2, 90), &city, 1);

    const std::vector<uint8_t> bytes = md::WriteIptcBlock(chain);
    IptcRawRecord* back = nullptr;
    ASSERT_EQ(md::ReadIptcBlock(bytes.data(), bytes.size(), &back), PI_OK);
    const IptcRawRecord* k = md::FindIptcRecord(back, md::IptcKey(2, 25));
    ASSERT_NE(k, nullptr);
    ASSERT_EQ(k->count, 3);
    EXPECT_STREQ(md::IptcText(*k, 2), "boat");
    const IptcRawRecord* c = md::FindIptcRecord(back, md::IptcKey(2, 120));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::string(md::IptcText(*c, 0)), longCaption);
    EXPECT_STREQ(md::IptcText(*md::FindIptcRecord(back, md::IptcKey(2, 90)), 0), city);
    EXPECT_EQ(md::FindIptcRecord(back, md::IptcKey(1, 90)), nullptr);  // the character set is structure
    md::FreeIptcChain(back);
    md::FreeIptcChain(chain);
}

TEST(IptcBlock, BadBytesStopAtTheFirstDatasetThatDoesNotFit) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t code;
        int records;
    };
    const std::vector<Case> cases = {
        {"empty", {}, PI_E_CORRUPT, 0},
        {"no marker", {0x1D, 2, 5, 0, 1, 'a'}, PI_E_CORRUPT, 0},
        {"length past the end", {0x1C, 2, 5, 0, 1, 'a', 0x1C, 2, 120, 0x7F, 0xFF, 'b'}, PI_OK, 1},
        {"extended length of 9 bytes", {0x1C, 2, 5, 0, 1, 'a', 0x1C, 2, 120, 0x80, 9, 0, 0, 0}, PI_OK, 1},
        {"extended length past the end", {0x1C, 2, 120, 0x80, 4, 0x7F, 0, 0, 0, 'x'}, PI_OK, 0},
    };
    for (const Case& c : cases) {
        IptcRawRecord* chain = nullptr;
        EXPECT_EQ(md::ReadIptcBlock(c.bytes.data(), c.bytes.size(), &chain), c.code) << c.name;
        int n = 0;
        for (const IptcRawRecord* r = chain; r; r = r->next) ++n;
        EXPECT_EQ(n, c.records) << c.name;
        md::FreeIptcChain(chain);
        md::FuzzIptcBlock(c.bytes.data(), c.bytes.size());
    }
}

TEST(IptcBlock, PhotoshopBlockKeepsOtherResources) {
    // A block with a resolution resource (0x03ED) and an old IPTC resource.
    std::vector<uint8_t> block = {'P', 'h', 'o', 't', 'o', 's', 'h', 'o', 'p', ' ', '3', '.', '0', 0};
    const std::vector<uint8_t> res = {'8', 'B', 'I', 'M', 0x03, 0xED, 0, 0, 0, 0, 0, 3, 1, 2, 3, 0};
    const std::vector<uint8_t> old = {'8', 'B', 'I', 'M', 0x04, 0x04, 0, 0, 0, 0, 0, 6, 0x1C, 2, 5, 0, 1, 'a'};
    block.insert(block.end(), res.begin(), res.end());
    block.insert(block.end(), old.begin(), old.end());

    const std::vector<uint8_t> iptc = {0x1C, 2, 5, 0, 2, 'n', 'w'};
    const std::vector<uint8_t> out = md::ReplaceIptcInPhotoshop(block.data(), block.size(), iptc);
    size_t length = 0;
    const uint8_t* found = md::FindIptcInPhotoshop(out.data(), out.size(), &length);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(found, found + length), iptc);
    EXPECT_NE(std::search(out.begin(), out.end(), res.begin(), res.end()), out.end());

    const std::vector<uint8_t> removed = md::ReplaceIptcInPhotoshop(out.data(), out.size(), {});
    EXPECT_EQ(md::FindIptcInPhotoshop(removed.data(), removed.size(), &length), nullptr);
}

}  // namespace
