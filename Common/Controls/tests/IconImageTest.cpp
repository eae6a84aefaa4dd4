// The icon reader on `.ico` files made here, checked against icoutils' icotool.
#include "Controls/IconImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "ToolOutput.h"

namespace IconImageTest_cpp {
namespace {
namespace {

// Writes the low byte first, as icon files need: 0x0102 becomes 02 01. Higher bits of v are
// dropped.
void Put16(std::vector<uint8_t>& out, int v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, int(v & 0xFFFF));
    Put16(out, int(v >> 16));
}

// One BMP-form image; 32-bit pixels carry their index in blue so a found image can be told apart.
std::vector<uint8_t> Image(int size, int bits, uint8_t tag) {
    std::vector<uint8_t> out;
    Put32(out, 40);
    Put32(out, uint32_t(size));
    // The height in an icon's bitmap header covers the colour rows and the mask rows together,
    // hence twice the size.
    Put32(out, uint32_t(size * 2));
    Put16(out, 1);
    Put16(out, bits);
    for (int i = 0; i < 6; ++i)
        Put32(out, 0);
    if (bits == 8)
        out.resize(out.size() + 256 * 4, 0x40);
    // Rows are padded to whole 4-byte units: 16 pixels take 16 bytes at 8 bits and 64 bytes at 32
    // bits.
    const size_t stride = (size_t(size) * size_t(bits) + 31) / 32 * 4;
    for (size_t i = 0; i < stride * size_t(size); ++i)
        out.push_back(bits == 32 && i % 4 == 3 ? 255 : tag);
    // The mask has one bit per pixel with the same row padding, so a 16-pixel row still takes 4
    // bytes and the whole mask 64.
    out.resize(out.size() + (size_t(size) + 31) / 32 * 4 * size_t(size), 0);
    return out;
}

std::vector<uint8_t> IcoFile(const std::vector<std::pair<int, int>>& images) {
    // The bodies are built first because the directory entries, which precede them in the file,
    // need their sizes. Tags count up from 10 in list order.
    std::vector<std::vector<uint8_t>> bodies;
    for (size_t i = 0; i < images.size(); ++i)
        bodies.push_back(Image(images[i].first, images[i].second, uint8_t(10 + i)));
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, int(images.size()));
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.push_back(uint8_t(images[i].first));
        out.push_back(uint8_t(images[i].first));
        out.push_back(0);
        out.push_back(0);
        Put16(out, 1);
        Put16(out, images[i].second);
        Put32(out, uint32_t(bodies[i].size()));
        Put32(out, offset);
        offset += uint32_t(bodies[i].size());
    }
    for (const auto& body : bodies)
        out.insert(out.end(), body.begin(), body.end());
    return out;
}

}  // namespace

TEST(IconImage, FindsOnlyTheExactSizeAt32Bits) {
    // The tags are 10, 11, 12 and 13. Size 16 must give 12, passing over the earlier 8-bit image;
    // 48 exists at 8 bits only, and 24 is absent.
    const auto file = IcoFile({{16, 8}, {32, 32}, {16, 32}, {48, 8}});
    struct Case {
        int size;
        int tag;  // 0: none
    };
    for (const Case& c : {Case{16, 12}, Case{32, 11}, Case{48, 0}, Case{24, 0}}) {
        const auto image = FindIconImage(file, c.size, c.size);
        ASSERT_EQ(image.has_value(), c.tag != 0) << c.size;
        if (image) {
            EXPECT_EQ(image->colour[0], c.tag);
            EXPECT_EQ(image->colourStride, size_t(c.size) * 4);
            EXPECT_EQ(image->mask.size(), 4u * size_t(c.size));
        }
    }
}

TEST(IconImage, AgreesWithIcotool) {
    const auto file = IcoFile({{16, 8}, {32, 32}, {48, 32}});
    const auto path = std::filesystem::temp_directory_path() / ("controls-icon-" + std::to_string(getpid()) + ".ico");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // icotool reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    std::istringstream listing(ToolOutput("icotool -l '" + path.string() + "'"));
    std::filesystem::remove(path);
    int listed = 0;
    for (std::string line; std::getline(listing, line); ++listed) {
        int index = 0, width = 0, height = 0, depth = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "--icon --index=%d --width=%d --height=%d --bit-depth=%d", &index, &width,
                              &height, &depth),
                  4)
            << line;
        const auto image = FindIconImage(file, width, height);
        EXPECT_EQ(image.has_value(), depth == 32) << line;
    }
    // Without this count an empty listing would pass, as the loop would check nothing.
    EXPECT_EQ(listed, 3);
}

TEST(IconImage, BrokenFilesGiveNull) {
    const auto file = IcoFile({{16, 32}});
    // The file ends with the mask, so the longest cut lacks a single mask byte and must still be
    // refused.
    for (size_t cut = 0; cut < file.size(); ++cut)
        EXPECT_FALSE(FindIconImage(std::span(file).first(cut), 16, 16)) << cut;
    auto huge = file;
    // The first directory entry starts at byte 6 and its size field 8 bytes later; the four bytes
    // make 0x7FFFFFFF.
    huge[6 + 8] = 0xFF, huge[6 + 9] = 0xFF, huge[6 + 10] = 0xFF, huge[6 + 11] = 0x7F;  // size past the end
    EXPECT_FALSE(FindIconImage(huge, 16, 16));
    auto tall = file;
    // With one image the body starts at 6 + 16 = 22, and its height field lies 8 bytes in.
    tall[22 + 8] = 0xFF, tall[22 + 11] = 0x7F;  // header height
    EXPECT_FALSE(FindIconImage(tall, 16, 16));
    auto planes = file;
    // Both 16-bit fields become 65535, and their product of 4294836225 does not fit a 32-bit int.
    std::fill_n(planes.begin() + 22 + 12, 4, uint8_t(0xFF));  // planes x bit count past any int
    EXPECT_FALSE(FindIconImage(planes, 16, 16));
}

}  // namespace
}  // namespace IconImageTest_cpp
