// Metadata lists across the worker boundary: a list is written as bytes on one side and rebuilt
// as the program's own items on the other. A worker runs plug-in code, so `ReadMetadataList`
// checks every count and length like file data.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

class MD_MetadataList;

namespace plugin_worker {

// Items in one list at most (a decoder adds one per kind).
constexpr uint32_t kMaxMetadataItems = 256;

// The items of a list: per item its kind, then a blob (a length and bytes, or none), an EXIF
// chain (tag, type, count and value bytes per entry) or an IPTC chain (key and texts per record),
// as the kind's items carry them. Entries of unknown EXIF types are left out.
std::vector<uint8_t> WriteMetadataList(const MD_MetadataList* list);

// Adds the items the bytes describe to `list` (each replacing the list's item of its kind). False,
// with the list unchanged, when the bytes are not a well-formed list.
bool ReadMetadataList(std::span<const uint8_t> bytes, MD_MetadataList* list);

}  // namespace plugin_worker
