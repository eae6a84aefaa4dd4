// Small fixtures of the search tests: a scratch folder, file bytes built by hand, and criteria.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "BrowserSearch/SavedSearch.h"

// The largest single allocation since watching began (CountingAllocator.cpp).
void WatchAllocations(bool on);
size_t LargestAllocation();

// A folder of its own for each test, removed afterwards.
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumvue-search-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    const std::filesystem::path& path() const { return path_; }
    std::wstring wide() const { return path_.wstring(); }

private:
    std::filesystem::path path_;
};

// Little-endian bytes as the file layout gives them.
class Bytes {
public:
    Bytes& i32(int64_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint64_t(v) >> (8 * i)));
        return *this;
    }
    Bytes& u16(uint16_t v) {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
        return *this;
    }
    Bytes& f64(double v) {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return i32(int64_t(bits & 0xFFFFFFFFu)).i32(int64_t(bits >> 32));
    }
    Bytes& header(int32_t count) {
        bytes.insert(bytes.end(), {'S', 'R', 'C', 'H'});
        return i32(0x00010000).i32(count);
    }
    Bytes& record(int32_t type, int32_t size) { return i32(type).i32(size); }
    // The strings with their 0 units and the closing one (ASCII here).
    Bytes& strings(std::initializer_list<const char*> list) {
        for (const char* s : list) {
            for (; *s; ++s) u16(uint16_t(uint8_t(*s)));
            u16(0);
        }
        return u16(0);
    }
    std::vector<uint8_t> bytes;
};

inline std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

template <class T>
std::unique_ptr<SavedSearchAdv<T>> Criterion(int32_t field, int32_t oper, int32_t type, std::vector<T> values) {
    auto c = std::make_unique<SavedSearchAdv<T>>(field, oper, type);
    c->values = std::move(values);
    return c;
}
