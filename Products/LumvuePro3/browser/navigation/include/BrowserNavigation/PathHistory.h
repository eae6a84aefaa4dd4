// The stored history of the path box: a binary registry value of records, each one byte of kind,
// a 32-bit little-endian length, the payload and two zero bytes. Kind 1 holds a path (length in
// UTF-16 units, the payload UTF-16LE); kind 2 an item-id list (length in bytes, terminator
// included). The value ends at two zero bytes where a record would begin, at an unknown kind, or
// where a record would run past its end: anything written by any version reads safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint8_t kPathHistoryText = 1;
inline constexpr uint8_t kPathHistoryItemIdList = 2;
// The path box writes at most this many entries.
inline constexpr size_t kPathHistoryLength = 20;

struct PathHistoryRecord {
    uint8_t kind = kPathHistoryText;
    std::wstring path;               // kind 1
    std::vector<uint8_t> itemIdList;  // kind 2, the list's bytes with its terminator
    friend bool operator==(const PathHistoryRecord&, const PathHistoryRecord&) = default;
};

std::vector<PathHistoryRecord> ReadPathHistory(const uint8_t* data, size_t size);
// The first `maxCount` records (all for 0), ended by two zero bytes.
std::vector<uint8_t> WritePathHistory(const std::vector<PathHistoryRecord>& records, size_t maxCount);
