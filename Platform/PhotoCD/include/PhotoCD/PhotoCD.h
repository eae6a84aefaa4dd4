// Photo CD discs as the disc code reads them. Everything is outside data: every read is
// bounded by the file's size and a damaged file answers an error code, never a fault.
//
// What is read:
// - "PHOTO_CD/INFO.PCD": the signature "PHOTO_CD", a 2-byte version, the 12-byte disc
//   serial at 10, the creation and modification times (big-endian seconds since 1970) at
//   22 and 26 and the big-endian image count at 30. It is copied into our own 40-byte
//   disc record: bytes 0 to 21 as they stand, the creation time at 24 and the image count
//   at 32 (little-endian).
// - "PHOTO_CD/OVERVIEW.PCD": the signature "PCD_OPA", the big-endian image count at 10 and
//   one orientation byte per image from 0x100 on.
// - an image pack "IMGnnnn.PCD": the signature "PCD_IPI" at 0x800, the big-endian scanning
//   time at 0x80B, the rotation in the low two bits of 0xE02 (0 none, 1 a quarter turn
//   anticlockwise, 2 a half turn, 3 a quarter turn clockwise); Base/16 (192 x 128) from
//   sector 4 and Base (768 x 512) from sector 96, each as pairs of luma rows followed by
//   one row of each chroma at half width. The Huffman-coded higher resolutions are not read.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace photocd {

// Results; 0 is success.
enum Status : int {
    kOK = 0,
    kErrorOpen = -1,       // the file cannot be opened or read
    kErrorSignature = -2,  // not a file of that kind
    kErrorTruncated = -3,  // shorter than its content needs
    kErrorRange = -4,      // an image number outside the overview
};

constexpr size_t kSectorSize = 0x800;
constexpr size_t kDiscRecordSize = 40;
constexpr size_t kDiscIdOffset = 10, kDiscIdSize = 12;
constexpr size_t kCreationTimeOffset = 24, kImageCountOffset = 32;

// Our disc-information record.
struct DiscInfo {
    std::array<uint8_t, kDiscRecordSize> bytes{};

    std::span<const uint8_t> DiscId() const { return std::span(bytes).subspan(kDiscIdOffset, kDiscIdSize); }
    uint32_t CreationTime() const;
    uint16_t ImageCount() const;
};

int ReadDiscInfo(const std::filesystem::path& infoPath, DiscInfo& out);

// An open overview: its image count and per-image orientation bytes.
class Overview {
public:
    int Open(const std::filesystem::path& overviewPath);
    bool IsOpen() const { return open_; }
    uint16_t ImageCount() const { return static_cast<uint16_t>(orientations_.size()); }
    // One-based, as the disc numbers its images.
    int Select(int imageNumber);
    int Selected() const { return selected_; }
    // The selected image's orientation byte; 0 when none is selected.
    uint8_t Orientation() const;

private:
    bool open_ = false;
    int selected_ = 0;
    std::vector<uint8_t> orientations_;
};

// What an image pack says of itself.
struct ImageInfo {
    uint32_t scanTime = 0;  // seconds since 1970
    uint8_t rotation = 0;   // 0 to 3, see above
};

int ReadImageInfo(const std::filesystem::path& imagePath, ImageInfo& out);

enum class Resolution { Small, Large };  // Base/16 (192 x 128) and Base (768 x 512)

// A decoded picture: 8-bit RGB, rows top-down without padding, rotation applied.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

int DecodeImage(const std::filesystem::path& imagePath, Resolution resolution, Picture& out);
// The same over bytes already in memory.
int DecodeImageBytes(std::span<const uint8_t> file, Resolution resolution, Picture& out);

// One YCC sample to RGB with the published Photo CD matrix; the luma scale 1.3584 is
// divided out again so that full-scale luma stays white.
std::array<uint8_t, 3> YccToRgb(uint8_t y, uint8_t c1, uint8_t c2);

}  // namespace photocd
