// The history of move, copy and extract destinations: the binary value "HistMCFDestFolder" under
// the application key. Its layout, record after record:
//   kind   1 byte: 1 a path, 2 an item-id list
//   length 4 bytes, little-endian: kind 1 the path's UTF-16 units n, kind 2 the list's bytes without
//          its terminator
//   data   kind 1: n + 1 UTF-16LE units (the path and its null); kind 2: the list and its 16-bit
//          terminator
// and a 16-bit zero after the last record. The value comes from outside: a record that does not
// fit ends the reading, and what was read before it stays. The rules of the destination dialog
// that need no window (where a typed destination lies, where relative ones start) live here too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Data/DirEntryRefCountPtr.h"
#include "Registry/Registry.h"

class CDataManager;

namespace destination_history {

inline constexpr const wchar_t* kValueName = L"HistMCFDestFolder";
inline constexpr uint8_t kPathRecord = 1;
inline constexpr uint8_t kItemIdListRecord = 2;
// Entries written at most.
inline constexpr size_t kMaxEntries = 100;

// One entry: the text the combo shows and, for an item of the namespace, a copy of its item-id
// list with the terminator (empty for none). A record keeps the kind it was read as.
struct Entry {
    std::wstring text;
    std::vector<uint8_t> idList;
    uint8_t kind = kPathRecord;
    bool operator==(const Entry&) const = default;
};

// Two entries stand for the same destination: the same text and the same list (or neither has one).
bool SameDestination(const Entry& a, const Entry& b);

// The records of a stored value, up to the first that is of another kind, runs past the value,
// lacks its terminator or holds a list that IsValidItemIdList refuses. A kind-2 entry's text is
// the list's path.
std::vector<Entry> Decode(std::span<const uint8_t> bytes);
// The value for `entries` in their order: at most `maxItems`, and with `maxBytes` (0 for no limit)
// only the records that fit before the final zero. An entry with a list is written as kind 2, one
// without as kind 1.
std::vector<uint8_t> Encode(const std::vector<Entry>& entries, size_t maxItems = kMaxEntries, size_t maxBytes = 0);

// The order of saving: `current` first, then the others without the ones that name the same
// destination as an earlier entry, at most `maxItems`.
std::vector<Entry> OrderForSaving(const Entry* current, const std::vector<Entry>& entries,
                                  size_t maxItems = kMaxEntries);

// The stored value under `keyPath` of `root`; false (nothing read) without a binary value.
bool Read(HKEY root, const std::wstring& keyPath, const std::wstring& valueName, std::vector<uint8_t>& bytes);
// Writes the value in one step; false when it was not written.
bool Write(HKEY root, const std::wstring& keyPath, const std::wstring& valueName, std::span<const uint8_t> bytes);

// The folder item an entry names, through the data manager: by its list when it has one, else by
// its text; empty when it names nothing that exists.
DirEntryRefCountPtr ResolveEntry(CDataManager& manager, const Entry& entry);

// A destination as typed: one starting with "/" is absolute, any other lies below `base`; the
// result is lexically normal ("." and ".." folded, no trailing separator).
std::wstring ResolveDestination(const std::wstring& base, const std::wstring& text);
// Whether the text holds the full path of one of `sources` anywhere (a plain, case-sensitive
// substring test, as the dialog refuses a folder moved into itself).
bool ContainsSourcePath(const std::wstring& text, const std::vector<std::wstring>& sources);
// The folder relative destinations start from, from the first item of a request: the item's own
// folder kind when it is a folder, else its parent's. A file-system folder gives the item's parent
// folder; an archive, a catalogued disc and a private archive give the desktop's folder; any other
// kind gives nothing (empty).
std::wstring BaseFolderOf(CDataManager& manager, const DirEntryRefCountPtr& first);

}  // namespace destination_history
