// The fields the set-metadata operation writes: one row per field item, in the order the
// operation builds them (the catalog's, EXIF's, then IPTC's), and the item each row makes.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "BatchClassic/SetMetadataItems.h"

namespace BatchSetMetadata {

enum class FieldKind { Text, Number, List, Categories, Date, Choice };

struct FieldRow {
    const wchar_t* settingName;
    FieldKind kind;
    int32_t group, fieldID;
    int tabID, controlID;
    int referenceLabelID;  // 0: none
    int maxLength;         // -1: no limit
};

// The 44 rows; those from kFirstIptcRow on exist only when IPTC is included.
std::span<const FieldRow> FieldTable();
constexpr size_t kFirstIptcRow = 18;

// The row's item: text items read their two lists from the keys; a date takes `now` (a local
// wall-clock time) as its default, a choice its "unchanged" entry.
std::unique_ptr<CItem> MakeFieldItem(const FieldRow& row, const RegistryKey& recentKey, const RegistryKey& storedKey,
                                     uint64_t now, CDataManager* manager);

}  // namespace BatchSetMetadata
