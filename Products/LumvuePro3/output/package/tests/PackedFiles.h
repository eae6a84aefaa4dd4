// What the packer's tests share: a reader of packed files in Python written from the layout
// (count, rows of label length, label, offset and size, the table offset, the signature), a
// writer of such files by hand, and the entries both list.
#pragma once

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "WinTesting/RunProgram.h"

namespace packed {

struct Entry {
    uint64_t offset = 0, size = 0;
    std::string label, data;
    bool operator==(const Entry&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << "{" << e.offset << ", " << e.size << ", " << e.label.size() << " label bytes, " << e.data.size()
               << " data bytes}";
}

struct Listing {
    bool ok = false;       // the reader ran and the trailer was whole
    bool signed_ = false;  // the file ends with the signature
    uint64_t tableOffset = 0;
    std::vector<Entry> entries;
    std::string output;
};

// Reads by seeking, so that a sparse file of gigabytes costs nothing; prints "none" without the
// signature, else "table <offset> <count>" and one "entry <offset> <size> <label hex> <data hex>"
// a row ("-" for no bytes). Exits 3 when the rows do not end where the table offset field starts.
inline constexpr const char* kReader = R"PY(
import os, struct, sys
SIGNATURE = bytes([0x27, 0x3D, 0x26, 0x29, 0x31, 0x25, 0x3C, 0x36])
with open(sys.argv[1], "rb") as f:
    size = os.fstat(f.fileno()).st_size
    def at(offset, count):
        f.seek(offset)
        data = f.read(count)
        if len(data) != count:
            sys.exit(2)
        return data
    def u32(offset):
        return struct.unpack("<I", at(offset, 4))[0]
    if size < 12 or at(size - 8, 8) != SIGNATURE:
        print("none")
        sys.exit(0)
    table = u32(size - 12)
    count = u32(table)
    print("table", table, count)
    pos = table + 4
    for _ in range(count):
        length = u32(pos)
        label = at(pos + 4, length)
        offset = u32(pos + 4 + length)
        length_of_data = u32(pos + 8 + length)
        pos += 12 + length
        data = at(offset, length_of_data)
        print("entry", offset, length_of_data, label.hex() or "-", data.hex() or "-")
    if pos != size - 12:
        sys.exit(3)
)PY";

inline std::string FromHex(const std::string& hex) {
    std::string bytes;
    if (hex == "-") return bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

inline Listing Read(const std::filesystem::path& file) {
    const wintest::ProgramRun run = wintest::RunProgram({"/usr/bin/python3", "-c", kReader, file.string()});
    Listing listing;
    listing.output = run.output;
    listing.ok = run.exitCode == 0;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "table") {
            uint64_t count = 0;
            words >> listing.tableOffset >> count;
            listing.signed_ = true;
        } else if (kind == "entry") {
            Entry entry;
            std::string label, data;
            words >> entry.offset >> entry.size >> label >> data;
            entry.label = FromHex(label);
            entry.data = FromHex(data);
            listing.entries.push_back(entry);
        }
    }
    return listing;
}

inline void Put32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(char(value >> (8 * i)));
}

inline const std::string kSignature("\x27\x3D\x26\x29\x31\x25\x3C\x36", 8);

// A packed file by hand: the prior bytes, the entries' data back to back, their table.
inline std::string Pack(const std::string& prior, const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string file = prior, table;
    Put32(table, uint32_t(entries.size()));
    for (const auto& [label, data] : entries) {
        Put32(table, uint32_t(label.size()));
        table += label;
        Put32(table, uint32_t(file.size()));
        Put32(table, uint32_t(data.size()));
        file += data;
    }
    Put32(table, uint32_t(file.size()));
    return file + table + kSignature;
}

// The entries a packed file of `prior` holds after `entries` (label, data) in table order.
inline std::vector<Entry> Expected(uint64_t start, const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<Entry> out;
    for (const auto& [label, data] : entries) {
        out.push_back({start, data.size(), label, data});
        start += data.size();
    }
    return out;
}

}  // namespace packed
