// The IPTC, own-field and media tables: typed entries over the raw records of RawChains.h,
// sorted tables that build raw chains back, and the display texts of their values.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Metadata/ExifMetadata.h"
#include "Metadata/MetadataTable.h"
#include "Metadata/RawChains.h"
#include "Win/WinTypes.h"

class ResourceModule;

// Shared by IPTC datasets and own fields: the raw record's layout, owning its texts (UTF-8).
class TextRecordItem : public IptcRawRecord {
public:
    explicit TextRecordItem(uint32_t key);
    explicit TextRecordItem(const IptcRawRecord& raw);
    ~TextRecordItem();
    TextRecordItem(const TextRecordItem&) = delete;
    TextRecordItem& operator=(const TextRecordItem&) = delete;

    void Clear();
    // Replaces the values with copies of `texts` (one text: a single value).
    void Assign(const std::vector<std::string>& texts);
    std::vector<std::string> Values() const;
};

class IptcMetadataItem : public TextRecordItem {
public:
    using TextRecordItem::TextRecordItem;

    bool IsRepeatable() const;
    // flag 0: the dataset's own maximum; otherwise 3 for 2:100 and 3072 for the others. 0 for
    // datasets outside the table.
    uint32_t GetMaxLength(int flag) const;
    bool GetDate(SYSTEMTIME& out) const;
    // The zone is in minutes east of UTC (-0530 gives -330).
    bool GetTime(SYSTEMTIME& out, int& zoneMinutes) const;
    bool SetDateTime(const SYSTEMTIME& t, int zoneMinutes);
    // One value, cut on a character boundary (3 bytes for 2:100, 3072 for the others).
    void SetText(std::wstring_view text);
    // Only for repeatable datasets.
    bool SetTexts(const std::vector<std::wstring>& texts);
    // Values joined with ","; a value that no longer fits is skipped (a single one leaves the
    // buffer as it was).
    bool GetText(wchar_t* buffer, size_t size) const;
    // As GetText, with Urgency and Object Cycle shown in words.
    bool GetDisplayText(wchar_t* buffer, size_t size) const;
    bool AppendValues(std::vector<std::wstring>& strings) const;
};

class VykMetadataItem : public TextRecordItem {
public:
    using TextRecordItem::TextRecordItem;

    bool GetText(char* buffer, size_t size) const;
    // Field 5: "0" to "5"; fields 6 and 10: "True" 1, "False" 0 (any case).
    bool ParseValue(int& out) const;
};

// Media fields (numbers from 0xF000) with the EXIF entry's layout and conversions.
class MediaMetadataItem : public ExifMetadataItem {
public:
    MediaMetadataItem() : ExifMetadataItem(0, 0) {}
    MediaMetadataItem(uint16_t field, uint16_t type) : ExifMetadataItem(field, type) {}
    MediaMetadataItem(uint16_t field, const char* text, int64_t length = -1);
    explicit MediaMetadataItem(const ExifRawEntry& raw) : ExifMetadataItem(raw) {}

    // An SBYTE entry is left unchanged and answers false (library code shows no window).
    bool SetFromWideText(const wchar_t* text, size_t length);
    bool GetValueText(wchar_t* buffer, size_t size) const;
    bool FormatValue(wchar_t* buffer, size_t size, const ResourceModule* module = nullptr) const;
    std::wstring FormatValue(const ResourceModule* module = nullptr) const;
};

using IptcMetadata = MetadataTable<IptcMetadataItem, IptcRawRecord, uint32_t>;
using VykMetadata = MetadataTable<VykMetadataItem, IptcRawRecord, uint32_t>;
using MediaMetadata = MetadataTable<MediaMetadataItem, ExifRawEntry, uint16_t>;

