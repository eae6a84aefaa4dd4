// One image of the oldest image database, as its blocks store it. The converters' reader
// gives the fields their meaning; here they are named by position.
//
// Record (little-endian): total length (this field included), flags, integers 1 to 5,
// 16-bit values 1 and 2, bytes 1 and 2, 16-bit value 3, integers 6 to 9, a zero word, five
// texts (4-byte length and the bytes, length 0 for none), then the optional numbers A (int,
// flag 0x02), B (16-bit, 0x04), C, D and E (int; 0x08, 0x10, 0x20).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class IDBItem {
public:
    static constexpr uint32_t kMinRecordLength = 72;
    static constexpr int32_t kHasA = 0x02, kHasB = 0x04, kHasC = 0x08, kHasD = 0x10, kHasE = 0x20;

    // Reads the record at *cursor and moves the cursor and the remaining count past it: 0.
    // A record that is short, longer than the bytes left, or whose texts or numbers run
    // past its own end: -1, with the cursor, the count and this item unchanged.
    int ReadRecord(const uint8_t** cursor, uint32_t* remaining);

    int32_t m_flags = 0;
    int32_t m_int[9] = {};  // integers 1 to 9
    uint16_t m_short1 = 0, m_short2 = 0, m_short3 = 0;
    uint8_t m_byte1 = 0, m_byte2 = 0;
    std::string m_text[5];  // 8-bit texts; empty when absent
    std::optional<int32_t> m_optA;
    std::optional<uint16_t> m_optB;
    std::optional<int32_t> m_optC, m_optD, m_optE;
};
