// The raw chains that metadata items carry: EXIF tag entries and IPTC datasets, linked lists
// of plain records that cross between modules.
#pragma once

#include <cstddef>
#include <cstdint>

// One EXIF, TIFF or GPS tag (GPS tags raised by 0xB000). The value sits in place when
// type size x count is 4 bytes or less, else in an owned block.
struct ExifRawEntry {
    uint16_t tag;
    uint16_t type;  // TIFF type 1 to 12
    uint32_t count;
    union {
        uint8_t bytes[4];
        uint8_t* block;
    } value;
    ExifRawEntry* next;
};

// One IPTC dataset (record in the low 16 bits of the key, dataset in the high 16 bits) or one
// own-field record. Count 1: one zero-terminated text; more: an array of such texts.
struct IptcRawRecord {
    uint32_t key;
    int32_t count;
    union {
        char* text;
        char** texts;
    } value;
    IptcRawRecord* next;
};

namespace md {

enum ExifType : uint16_t {
    kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kSByte = 6, kUndefined = 7,
    kSShort = 8, kSLong = 9, kSRational = 10, kFloat = 11, kDouble = 12,
};

inline constexpr uint16_t kGpsTagBase = 0xB000;

constexpr uint32_t IptcKey(uint16_t record, uint16_t dataset) { return uint32_t(record) | (uint32_t(dataset) << 16); }

// Bytes of one value of a TIFF type; 0 for type 0 and types above 12.
uint32_t ExifTypeSize(uint16_t type);

// Value bytes of an entry, in place or out of line; null when it has none.
const uint8_t* ExifValueBytes(const ExifRawEntry& entry);
uint64_t ExifValueSize(const ExifRawEntry& entry);

// A new entry holding a copy of `size` bytes (count = size / type size). Null when the size
// does not divide or the type is unknown.
ExifRawEntry* NewExifEntry(uint16_t tag, uint16_t type, const void* bytes, size_t size);
ExifRawEntry* CopyExifEntry(const ExifRawEntry& entry);
ExifRawEntry* CopyExifChain(const ExifRawEntry* head);
void FreeExifEntry(ExifRawEntry* entry);
void FreeExifChain(ExifRawEntry* head);
const ExifRawEntry* FindExifEntry(const ExifRawEntry* head, uint16_t tag);

// A new record with the given texts (count = number of texts).
IptcRawRecord* NewIptcRecord(uint32_t key, const char* const* texts, int32_t count);
// The text at index i (0 for count 1), or null.
const char* IptcText(const IptcRawRecord& record, int32_t i);
IptcRawRecord* CopyIptcChain(const IptcRawRecord* head);
void FreeIptcRecord(IptcRawRecord* record);
void FreeIptcChain(IptcRawRecord* head);
const IptcRawRecord* FindIptcRecord(const IptcRawRecord* head, uint32_t key);

}  // namespace md
