// Reader and writer between EXIF/TIFF bytes and the raw tag chain. Tags of the TIFF and EXIF
// directories keep their numbers; GPS tags are raised by 0xB000; interoperability tags (below
// 0xFE) come from and go to the interoperability directory. The pointer tags that link the
// directories are structure, rebuilt by the writer and never kept in the chain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Metadata/RawChains.h"

namespace md {

struct ExifReadOptions {
    // Leave out the tags that describe a TIFF file's pixel layout (strips, tiles, sizes).
    bool skipImageStructure = false;
    // Read a TIFF directory at this offset in place of the header's first one (0: the header's).
    uint32_t firstDirectory = 0;
};

// Bytes of an EXIF block ("Exif\0\0" prefix optional) or of a whole TIFF file. Every offset and
// count is checked against `size`; directories that loop or point outside are ignored, entries
// that do not fit are skipped. Values come out in this machine's byte order.
// Answers 0 with the chain (null when there are no tags), or PI_E_CORRUPT for a bad header.
int32_t ReadExifBlock(const uint8_t* data, size_t size, ExifRawEntry** chain, const ExifReadOptions& options = {});

// TIFF bytes (no "Exif\0\0" prefix) of the chain: directory 0 with the TIFF tags, then the EXIF,
// interoperability and GPS directories that have tags. Empty when the chain is empty or the
// result would pass 4 GiB.
std::vector<uint8_t> WriteExifBlock(const ExifRawEntry* chain, bool bigEndian = false);

// True for the tags that describe a TIFF file's pixel layout.
bool IsImageStructureTag(uint16_t tag);

// Directory pointer tags.
inline constexpr uint16_t kExifIfdTag = 0x8769;
inline constexpr uint16_t kGpsIfdTag = 0x8825;
inline constexpr uint16_t kInteropIfdTag = 0xA005;

// Reads, writes back and reads again; for fuzzing. Never fails on any input.
int FuzzExifBlock(const uint8_t* data, size_t size);

}  // namespace md
