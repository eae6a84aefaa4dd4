/*
 * Rewrites a tiny hand-made TIFF with new metadata, reads the result back through
 * md::ReadExifBlock and checks that new values replace old ones while structure tags and the
 * original bytes stay. The same file, damaged or cut short, then shows which error code each kind
 * of bad input gets.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Metadata/ExifBlock.h"
#include "Metadata/TiffMetadata.h"
#include "PlugInABI/PlugInCommon.h"

namespace TiffMetadataTests_cpp {
namespace {
namespace {

// A little-endian TIFF with one directory: width, height, strip offsets, orientation 3, and the
// "pixels" at the end.
std::vector<uint8_t> SmallTiff() {
    std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0, 4, 0};
    auto entry = [&b](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        // Tag and type share one 32-bit value with the tag in the low half, so writing the low
        // byte first gives the tag, then the type.
        for (uint32_t v : {uint32_t(tag) | uint32_t(type) << 16, count, value})
            for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    entry(256, 4, 1, 2);
    entry(257, 4, 1, 2);
    // The strip offset is where the pixels begin: 8 bytes of header, 2 of count, 4 * 12 of entries
    // and 4 of link make 62.
    entry(273, 4, 1, 62);
    entry(274, 3, 1, 3);
    b.insert(b.end(), {0, 0, 0, 0});
    b.insert(b.end(), {1, 2, 3, 4});
    return b;
}

TEST(TiffMetadata, NewMetadataReplacesTheOldAndKeepsStructureAndBytes) {
    const std::vector<uint8_t> in = SmallTiff();
    md::TiffMetadata meta;
    const uint16_t orientation = 6;
    ExifRawEntry* chain = md::NewExifEntry(274, md::kShort, &orientation, 2);
    chain->next = md::NewExifEntry(0xB001, md::kAscii, "N", 2);
    meta.exif = chain;
    meta.xmp = {'<', 'x', '/', '>', 0};
    std::vector<uint8_t> out;
    ASSERT_EQ(md::RewriteTiffMetadata(in, meta, out), PI_OK);
    // The test owns the chain that `meta.exif` points to, and frees it only after the rewrite has
    // used it.
    md::FreeExifChain(chain);
    // The old bytes stand where they stood.
    ASSERT_GE(out.size(), in.size());
    // The comparison starts at 8 because the header before it holds the offset of the first
    // directory, which a rewrite may change.
    EXPECT_TRUE(std::equal(in.begin() + 8, in.end(), out.begin() + 8));

    ExifRawEntry* back = nullptr;
    ASSERT_EQ(md::ReadExifBlock(out.data(), out.size(), &back), PI_OK);
    const ExifRawEntry* o = md::FindExifEntry(back, 274);
    ASSERT_NE(o, nullptr);
    uint16_t v = 0;
    std::memcpy(&v, md::ExifValueBytes(*o), 2);
    EXPECT_EQ(v, 6);
    EXPECT_NE(md::FindExifEntry(back, 273), nullptr);     // structure kept
    EXPECT_NE(md::FindExifEntry(back, 0xB001), nullptr);  // GPS directory linked
    const ExifRawEntry* xmp = md::FindExifEntry(back, 700);
    ASSERT_NE(xmp, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char*>(md::ExifValueBytes(*xmp)), "<x/>");
    md::FreeExifChain(back);
}

TEST(TiffMetadata, BadFilesAreRefused) {
    std::vector<uint8_t> out;
    md::TiffMetadata meta;
    std::vector<uint8_t> big = SmallTiff();
    big[2] = 43;
    std::vector<uint8_t> pastEnd = SmallTiff();
    pastEnd[8] = 0xFF;  // more entries than the file holds
    std::vector<uint8_t> farDirectory = SmallTiff();
    // Byte 7 is the high byte of the little-endian directory offset, which becomes 0x7F000008.
    farDirectory[7] = 0x7F;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t code;
    } rows[] = {{"empty", {}, PI_E_NOT_THIS_FORMAT},
                {"not tiff", {'P', 'K', 3, 4, 0, 0, 0, 0}, PI_E_NOT_THIS_FORMAT},
                {"bigtiff", big, PI_E_UNSUPPORTED_VARIANT},
                {"entries past the end", pastEnd, PI_E_CORRUPT},
                {"directory past the end", farDirectory, PI_E_CORRUPT}};
    for (const auto& r : rows) EXPECT_EQ(md::RewriteTiffMetadata(r.bytes, meta, out), r.code) << r.name;

    // Cut anywhere before the end of its first directory (at 62), a file is refused as damaged.
    const std::vector<uint8_t> whole = SmallTiff();
    for (size_t size = 8; size < 62; ++size)
        EXPECT_EQ(md::RewriteTiffMetadata({whole.begin(), whole.begin() + ptrdiff_t(size)}, meta, out), PI_E_CORRUPT)
            << size;
    // 62 bytes hold the whole directory but no pixels. The strip offset then points at the end of
    // the file, and the rewrite still accepts it.
    EXPECT_EQ(md::RewriteTiffMetadata({whole.begin(), whole.begin() + 62}, meta, out), PI_OK);
}

}  // namespace
}  // namespace
}  // namespace TiffMetadataTests_cpp
