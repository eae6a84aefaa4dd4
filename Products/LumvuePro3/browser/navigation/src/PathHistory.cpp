/*
 * Converts the path history between its stored byte form and a list of records. A record is a kind
 * byte, a 32-bit little-endian length, the payload and two zero bytes; two more zero bytes close
 * the list. Reading stops at the first record it cannot accept and keeps those before it.
 */
#include "BrowserNavigation/PathHistory.h"

#include "Options/ItemIdListCheck.h"
#include "Win/ByteCursor.h"
#include "Win/TextCodec.h"

std::vector<PathHistoryRecord> ReadPathHistory(const uint8_t* data, size_t size) {
    std::vector<PathHistoryRecord> records;
    if (!data) return records;
    size_t at = 0;
    for (;;) {
        if (size - at < 2 || (data[at] == 0 && data[at + 1] == 0)) break;
        const uint8_t kind = data[at];
        if (kind != kPathHistoryText && kind != kPathHistoryItemIdList) break;
        if (size - at < 5) break;
        // The length is widened to 64 bits so that doubling it and adding the end mark cannot
        // overflow.
        const uint64_t length = win::Load32(data + at + 1, win::ByteOrder::Little);
        // Text lengths count UTF-16 units, list lengths count bytes. A text of 2 units has a
        // payload of 4 and takes 5 + 4 + 2 = 11 bytes.
        const uint64_t payload = kind == kPathHistoryText ? length * 2 : length;
        if (payload + 2 > size - at - 5) break;  // the record would run past the value
        const uint8_t* bytes = data + at + 5;
        PathHistoryRecord record;
        record.kind = kind;
        if (kind == kPathHistoryText)
            record.path = win::Utf16ToWide(win::Utf16FromLEBytes(bytes, size_t(payload)));
        else if (IsValidItemIdList(bytes, size_t(payload) + 2))  // the list ends in the record's end mark
            record.itemIdList.assign(bytes, bytes + payload);
        else
            break;  // a damaged list: nothing may walk it
        records.push_back(std::move(record));
        at += 5 + size_t(payload) + 2;
    }
    return records;
}

// A maxCount of 0 means no limit. A record whose kind is not an item id list is written as text,
// and an empty input yields just the closing zeros.
std::vector<uint8_t> WritePathHistory(const std::vector<PathHistoryRecord>& records, size_t maxCount) {
    std::vector<uint8_t> out;
    size_t written = 0;
    for (const PathHistoryRecord& record : records) {
        if (maxCount && written == maxCount) break;
        std::vector<uint8_t> payload;
        uint32_t length = 0;
        if (record.kind == kPathHistoryItemIdList) {
            payload = record.itemIdList;
            length = uint32_t(payload.size());
        } else {
            const std::u16string units = win::WideToUtf16(record.path);
            payload = win::Utf16ToLEBytes(units);
            length = uint32_t(units.size());
        }
        out.push_back(record.kind == kPathHistoryItemIdList ? kPathHistoryItemIdList : kPathHistoryText);
        uint8_t size[4];
        win::Store32(size, length, win::ByteOrder::Little);
        out.insert(out.end(), size, size + 4);
        out.insert(out.end(), payload.begin(), payload.end());
        out.push_back(0);
        out.push_back(0);
        ++written;
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}
