#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Metadata/ExifBlock.h"
#include "PlugInABI/PlugInCommon.h"

namespace ExifBlockTests_cpp {
namespace {
namespace {

struct Chain {
    ExifRawEntry* head = nullptr;
    ExifRawEntry** tail = &head;
    ~Chain() { md::FreeExifChain(head); }
    void Add(uint16_t tag, uint16_t type, const void* bytes, size_t size) {
        ExifRawEntry* e = md::NewExifEntry(tag, type, bytes, size);
        ASSERT_NE(e, nullptr);
        *tail = e;
        tail = &e->next;
    }
    void Text(uint16_t tag, const char* text) { Add(tag, md::kAscii, text, std::strlen(text) + 1); }
};

std::vector<uint8_t> Value(const ExifRawEntry* e) {
    const uint8_t* p = md::ExifValueBytes(*e);
    return std::vector<uint8_t>(p, p + md::ExifValueSize(*e));
}

// A chain with tags of every directory.
void FillSample(Chain& c) {
    c.Text(271, "Maker");
    const uint16_t orientation = 6;
    c.Add(274, md::kShort, &orientation, 2);
    const uint32_t exposure[2] = {1, 250};
    c.Add(33434, md::kRational, exposure, 8);
    const char comment[] = "ASCII\0\0\0a long user comment";
    c.Add(37510, md::kUndefined, comment, sizeof comment - 1);
    c.Text(0xB001, "N");
    const uint32_t latitude[6] = {48, 1, 51, 1, 2999, 100};
    c.Add(0xB002, md::kRational, latitude, sizeof latitude);
    c.Text(1, "R98");
    const double gamma = 2.2;
    c.Add(0xC612, md::kDouble, &gamma, 8);
}

class ExifRoundTrip : public ::testing::TestWithParam<bool> {};

TEST_P(ExifRoundTrip, EveryTagComesBackWithItsValue) {
    Chain c;
    FillSample(c);
    const std::vector<uint8_t> bytes = md::WriteExifBlock(c.head, GetParam());
    ASSERT_GT(bytes.size(), 8u);
    std::vector<uint8_t> prefixed = {'E', 'x', 'i', 'f', 0, 0};
    prefixed.insert(prefixed.end(), bytes.begin(), bytes.end());

    ExifRawEntry* read = nullptr;
    ASSERT_EQ(md::ReadExifBlock(prefixed.data(), prefixed.size(), &read), PI_OK);
    Chain back;
    back.head = read;
    int n = 0;
    for (const ExifRawEntry* e = c.head; e; e = e->next, ++n) {
        const ExifRawEntry* r = md::FindExifEntry(read, e->tag);
        ASSERT_NE(r, nullptr) << e->tag;
        EXPECT_EQ(r->type, e->type) << e->tag;
        EXPECT_EQ(r->count, e->count) << e->tag;
        EXPECT_EQ(Value(r), Value(e)) << e->tag;
    }
    int m = 0;
    for (const ExifRawEntry* e = read; e; e = e->next) ++m;
    EXPECT_EQ(m, n);  // no directory pointers leak into the chain
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, ExifRoundTrip, ::testing::Values(false, true));

TEST(ExifBlock, GpsTagsAreStoredWithTheirOwnNumbers) {
    Chain c;
    c.Text(0xB001, "S");
    const std::vector<uint8_t> bytes = md::WriteExifBlock(c.head);
    // Directory 0 holds one GPS pointer; the GPS directory then holds tag 1.
    ASSERT_GE(bytes.size(), 8u + 18 + 14);
    EXPECT_EQ(bytes[10] | bytes[11] << 8, md::kGpsIfdTag);
    const uint32_t gps = bytes[18] | bytes[19] << 8 | bytes[20] << 16 | uint32_t(bytes[21]) << 24;
    ASSERT_LT(gps + 4, bytes.size());
    EXPECT_EQ(bytes[gps + 2] | bytes[gps + 3] << 8, 1);
}

// Hand-made little-endian TIFF bytes.
struct Tiff {
    std::vector<uint8_t> b{'I', 'I', 42, 0, 8, 0, 0, 0};
    void U16(uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); }
    void U32(uint32_t v) { for (int s = 0; s < 32; s += 8) b.push_back(uint8_t(v >> s)); }
    void Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) { U16(tag); U16(type); U32(count); U32(value); }
};

TEST(ExifBlock, BadBytesGiveTheEntriesThatFitAndNothingElse) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t code;
        int entries;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, PI_E_CORRUPT, 0});
    cases.push_back({"no header", {'X', 'X', 42, 0, 8, 0, 0, 0}, PI_E_CORRUPT, 0});
    cases.push_back({"first directory past the end", {'I', 'I', 42, 0, 0xFF, 0xFF, 0, 0}, PI_OK, 0});
    {
        Tiff t;  // one good entry, one whose value lies past the end, one with a huge count
        t.U16(3);
        t.Entry(274, md::kShort, 1, 3);
        t.Entry(270, md::kAscii, 100, 4000);
        t.Entry(271, md::kLong, 0x40000000, 8);
        t.U32(0);
        cases.push_back({"values outside", t.b, PI_OK, 1});
    }
    {
        Tiff t;  // the EXIF pointer leads back to directory 0
        t.U16(2);
        t.Entry(274, md::kShort, 1, 1);
        t.Entry(md::kExifIfdTag, md::kLong, 1, 8);
        t.U32(0);
        cases.push_back({"looping directories", t.b, PI_OK, 1});
    }
    {
        Tiff t;  // an entry count that runs past the end
        t.U16(60000);
        t.Entry(274, md::kShort, 1, 1);
        cases.push_back({"entry count past the end", t.b, PI_OK, 1});
    }
    for (const Case& c : cases) {
        ExifRawEntry* chain = nullptr;
        EXPECT_EQ(md::ReadExifBlock(c.bytes.data(), c.bytes.size(), &chain), c.code) << c.name;
        int n = 0;
        for (const ExifRawEntry* e = chain; e; e = e->next) ++n;
        EXPECT_EQ(n, c.entries) << c.name;
        // What was read is written and read again unchanged.
        const std::vector<uint8_t> again = md::WriteExifBlock(chain);
        ExifRawEntry* back = nullptr;
        EXPECT_EQ(md::ReadExifBlock(again.data(), again.size(), &back), chain ? PI_OK : PI_E_CORRUPT) << c.name;
        int m = 0;
        for (const ExifRawEntry* e = back; e; e = e->next, ++m) {
            const ExifRawEntry* original = md::FindExifEntry(chain, e->tag);
            ASSERT_NE(original, nullptr) << c.name;
            EXPECT_EQ(Value(e), Value(original)) << c.name;
        }
        EXPECT_EQ(m, n) << c.name;
        md::FreeExifChain(back);
        md::FreeExifChain(chain);
    }
}

TEST(ExifBlock, CutBlocksGiveOnlyWholeEntriesWithTheirValues) {
    Chain c;
    FillSample(c);
    for (const bool big : {false, true}) {
        const std::vector<uint8_t> whole = md::WriteExifBlock(c.head, big);
        size_t most = 0;
        for (size_t size = 0; size <= whole.size(); ++size) {
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + ptrdiff_t(size));
            ExifRawEntry* read = nullptr;
            ASSERT_EQ(md::ReadExifBlock(cut.data(), cut.size(), &read), size < 8 ? PI_E_CORRUPT : PI_OK) << size;
            Chain back;
            back.head = read;
            size_t n = 0;
            for (const ExifRawEntry* r = read; r; r = r->next, ++n) {
                const ExifRawEntry* e = md::FindExifEntry(c.head, r->tag);
                ASSERT_NE(e, nullptr) << size << " " << r->tag;
                EXPECT_EQ(r->type, e->type) << size << " " << r->tag;
                EXPECT_EQ(Value(r), Value(e)) << size << " " << r->tag;
            }
            EXPECT_GE(n, most) << size;  // more bytes never give fewer entries
            most = n;
        }
        EXPECT_EQ(most, 8u);
    }
}

TEST(ExifBlock, ImageStructureCanBeLeftOut) {
    Tiff t;
    t.U16(3);
    t.Entry(256, md::kLong, 1, 64);
    t.Entry(273, md::kLong, 1, 100);
    t.Entry(274, md::kShort, 1, 8);
    t.U32(0);
    ExifRawEntry* chain = nullptr;
    md::ExifReadOptions options;
    options.skipImageStructure = true;
    ASSERT_EQ(md::ReadExifBlock(t.b.data(), t.b.size(), &chain, options), PI_OK);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->tag, 274);
    EXPECT_EQ(chain->next, nullptr);
    md::FreeExifChain(chain);
}

}  // namespace
}  // namespace
}  // namespace ExifBlockTests_cpp
