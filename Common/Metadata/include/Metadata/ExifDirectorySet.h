// The EXIF block of an image as four directories of entries (main, EXIF, GPS,
// interoperability) with its JPEG thumbnail, read from TIFF bytes or a JPEG "Exif" segment and
// written back with new offsets. The maker note moves with the block: the offsets inside it
// follow it for the makers whose notes count from the TIFF header.
//
// The bytes come from outside: every count and offset is checked against its container in
// 64-bit arithmetic; directories read through the same walker as ReadExifBlock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Metadata/ExifMetadata.h"

namespace md {

class ExifDirectorySet {
public:
    enum List { kMain = 0, kExif = 1, kGps = 2, kInterop = 3, kByTag = 5 };
    // A JPEG APP1 segment holds at most 65533 bytes after its length field.
    static constexpr uint32_t kMaxSegment = 65533;
    static constexpr uint32_t kMaxDirectoryEntries = 256;

    ExifDirectorySet() = default;
    ExifDirectorySet(const ExifDirectorySet&) = delete;
    ExifDirectorySet& operator=(const ExifDirectorySet&) = delete;

    // "Exif" (any case) and two more bytes, then TIFF bytes. 1 on success, else 0.
    int ReadExifSegment(const uint8_t* data, size_t length, bool withThumbnail);
    int ReadTiff(const uint8_t* data, size_t length, bool withThumbnail);

    // A copy of `item` in tag order; an item of the same tag is replaced with `replace`, else 0.
    // kByTag: from 0xB000 GPS, from 33434 EXIF, from 256 main; smaller tags are refused.
    int AddItem(const ExifRawEntry& item, bool replace, int list);
    ExifMetadataItem* FindItem(int list, uint16_t tag) const;
    int RemoveItem(int list, uint16_t tag);
    const std::vector<std::unique_ptr<ExifMetadataItem>>& Items(int list) const { return lists_[list & 3]; }

    // Size of the segment; with a maker note that makes it pass the JPEG limit it is sized
    // without it (`withoutMakerNote` set); 0 when even that does not fit.
    uint32_t GetWriteSize(uint32_t& size, bool& withoutMakerNote) const;
    // "Exif", two zero bytes and the TIFF bytes; empty when they pass 4 GiB.
    std::vector<uint8_t> WriteExifSegment(bool withoutMakerNote) const;
    // The TIFF bytes alone.
    std::vector<uint8_t> WriteTiff(bool withoutMakerNote) const;
    // Into `buffer` (null: the size only); answers the size.
    uint32_t WriteExifSegment(uint8_t* buffer, bool withoutMakerNote) const;

    void SetMake(const char* text);
    const std::string& GetMake() const { return make_; }
    void SetMakerNoteOffset(uint32_t offset) { makerNoteOffset_ = offset; }
    uint32_t GetMakerNoteOffset() const { return makerNoteOffset_; }
    void SetWriteByteOrder(bool bigEndian) { writeBigEndian_ = bigEndian; }
    bool IsReadBigEndian() const { return readBigEndian_; }

    const uint8_t* GetThumbnail(uint32_t& length, bool& isJpeg) const;
    // The known values (x and y as numerator and denominator): bit 1 x, bit 2 y, bit 4 unit.
    int GetThumbnailResolution(uint32_t x[2], uint32_t y[2], uint16_t& unit) const;
    // Copies the bytes when given (length above 0); the resolution values are replaced by those
    // given (null clears them).
    void SetThumbnail(const uint8_t* bytes, uint32_t length, bool isJpeg, const uint32_t* x, const uint32_t* y,
                      const uint16_t* unit);
    void ClearThumbnail();

    // The directory at `offset` of at most two entries into the interoperability list.
    int ReadInteroperability(const uint8_t* data, size_t length, uint32_t offset, bool bigEndian);

private:
    struct Rational {
        uint32_t numerator, denominator;
    };
    void Clear();

    std::vector<std::unique_ptr<ExifMetadataItem>> lists_[4];
    uint32_t makerNoteOffset_ = 0;
    std::string make_;
    std::vector<uint8_t> thumbnail_;
    bool thumbnailIsJpeg_ = false;
    std::unique_ptr<Rational> thumbX_, thumbY_;
    std::unique_ptr<uint16_t> thumbUnit_;
    bool readBigEndian_ = false;
    bool writeBigEndian_ = false;
};

// Reads, writes back and reads again; for fuzzing. Never fails on any input.
int FuzzExifDirectorySet(const uint8_t* data, size_t size);

}  // namespace md
