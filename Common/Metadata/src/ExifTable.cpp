// The EXIF table, tag names, groups and flags.
#include <algorithm>
#include <array>
#include <cstdio>

#include "Foundation/ResourceModule.h"
#include "Metadata/ExifMetadata.h"

namespace {

// Maps EXIF tag numbers to string resource ids, display names, groups and flags, using fixed lists
// searched from front to back. A name lookup turns the tag into a resource id and loads that
// string, or falls back to the tag number in hex. A group lookup first checks that the tag is in
// one of the two name lists, so unlisted tags have no group. The item methods at the end apply
// these lookups and lists to the item's own tag.
struct TagRow {
    uint16_t tag;
    UINT nameId;
};

// Display names: 35001 + row for the first 90 rows, then the later additions.
constexpr std::array<uint16_t, 90> kNumberedTags = {
    1, 5, 8, 11, 270, 271, 272, 274, 282, 283, 296, 305, 306, 315, 318, 319, 529, 531, 532, 33432, 33434, 33437,
    34850, 34852, 34855, 34856, 36864, 36867, 36868, 37121, 37122, 37377, 37378, 37379, 37380, 37381, 37382, 37383,
    37384, 37385, 37386, 37500, 37510, 37520, 37521, 37522, 40960, 40961, 40962, 40963, 40964, 40965, 41483, 41484,
    41486, 41487, 41488, 41492, 41493, 41495, 41728, 41729, 41730, 45056, 45057, 45058, 45059, 45060, 45061, 45062,
    45063, 45064, 45065, 45066, 45067, 45068, 45069, 45070, 45071, 45072, 45073, 45074, 45075, 45076, 45077, 45078,
    45079, 45080, 45081, 45082};

// These ids don't follow the order of the tags (41985 has 35128, 41986 has 35115), so each row
// spells out its own.
constexpr TagRow kLaterTags[] = {
    {37396, 35124}, {41985, 35128}, {41986, 35115}, {41987, 35116}, {41988, 35117}, {41989, 35118}, {41990, 35125},
    {41991, 35119}, {41992, 35120}, {41993, 35121}, {41994, 35126}, {41995, 35127}, {41996, 35122}, {42016, 35123}};

constexpr uint16_t kBasicTags[] = {1,     5,     8,     11,    270,   271,   272,   274,   282,   283,
                                   305,   306,   315,   33432, 33434, 34850, 33437, 34855, 36867, 36868,
                                   37377, 37378, 37379, 37382, 37383, 37384, 37385, 37386, 37510, 40962,
                                   40963, 41493, 41486, 41487, 41495, 37121, 40961, 531,   41488, 37380,
                                   37381, 45057, 45058, 45059, 45060, 45062, 45063, 45068, 45069};
static_assert(std::size(kBasicTags) == 49);

bool InTable(uint16_t tag) {
    if (std::find(kNumberedTags.begin(), kNumberedTags.end(), tag) != kNumberedTags.end()) return true;
    return std::any_of(std::begin(kLaterTags), std::end(kLaterTags), [tag](const TagRow& r) { return r.tag == tag; });
}

// Unlisted tags also land in the default and get 2, so check InTable first. 45056 is in group 7,
// while its neighbours 45057 to 45082 are in group 3.
int GroupOf(uint16_t tag) {
    switch (tag) {
        case 1: case 5: case 8: case 11: return 0;
        case 271: case 272: case 274: case 282: case 283: case 296: case 305: case 306: case 319: case 529: case 531:
        case 532: return 1;
        case 36864: case 37500: case 40960: case 41728: case 45056: return 7;
        default: return tag >= 45057 && tag <= 45082 ? 3 : 2;
    }
}

}  // namespace

// The position in kNumberedTags is part of the id: tag 270 at index 4 gives 35005. Inserting or
// reordering rows there would shift the names of the rows behind them. 0 means the tag is in
// neither list.
UINT GetExifTagNameID(uint16_t tag) {
    for (size_t i = 0; i < kNumberedTags.size(); ++i)
        if (kNumberedTags[i] == tag) return UINT(35001 + i);
    for (const TagRow& r : kLaterTags)
        if (r.tag == tag) return r.nameId;
    return 0;
}

bool GetExifTagGroup(uint16_t tag, int& group) {
    if (!InTable(tag)) return false;
    group = GroupOf(tag);
    return true;
}

std::wstring GetExifTagName(const ResourceModule* module, uint16_t tag) {
    if (const UINT id = GetExifTagNameID(tag)) return LoadResourceString(module, id);
    wchar_t hex[8];
    // Four digits always suffice for 16 bits: the unlisted tag 700 becomes "02BC".
    std::swprintf(hex, 8, L"%04X", unsigned(tag));
    return hex;
}

bool GetExifTagName(const ResourceModule* module, uint16_t tag, wchar_t* buffer, size_t size) {
    if (!buffer || size == 0) return false;
    const std::wstring name = GetExifTagName(module, tag);
    // One place is kept for the terminator, so a longer name is cut: a size of 5 holds four
    // characters.
    const size_t n = std::min(name.size(), size - 1);
    std::wmemcpy(buffer, name.data(), n);
    buffer[n] = 0;
    return true;
}

bool GetExifTypeName(const ResourceModule* module, uint16_t type, wchar_t* buffer, size_t size) {
    // Emptied first, so a type above 7 leaves an empty string and not old contents.
    if (buffer && size) buffer[0] = 0;
    if (type <= 7 && buffer && size) LoadResourceString(module, 35303 + type, buffer, int(std::min<size_t>(size, INT32_MAX)));
    return true;
}

int ExifMetadataItem::GetGroup() const {
    // 0 is a real group, so -1 marks a tag outside the lists.
    int group = -1;
    return GetExifTagGroup(tag, group) ? group : -1;
}

uint32_t ExifMetadataItem::GetFlags() const {
    switch (tag) {
        case 270: case 271: case 272: case 306: case 315: case 33432: case 36867: case 36868: case 37510: case 37520:
        case 37521: case 37522: return 2;
        case 40962: case 40963: return 4;
        default: return 0;
    }
}

bool ExifMetadataItem::IsBasicTag() const { return std::find(std::begin(kBasicTags), std::end(kBasicTags), tag) != std::end(kBasicTags); }

ExifMetadata* ExifMetadata::Clone() const {
    auto* copy = new ExifMetadata;
    // The cast passes each entry as its raw base, so the new item is built from the raw data. The
    // caller owns the returned copy.
    for (size_t i = 0; i < GetCount(); ++i) copy->AddEntry(new ExifMetadataItem(static_cast<const ExifRawEntry&>(*GetAt(i))));
    copy->Sort();
    return copy;
}
