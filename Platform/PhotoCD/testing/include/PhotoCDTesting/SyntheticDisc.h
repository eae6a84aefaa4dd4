// Writes small synthetic Photo CD files: an INFO.PCD, an OVERVIEW.PCD and image packs whose
// luma and chroma planes are given by functions, so a test knows every sample it decodes.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "PhotoCD/PhotoCD.h"

namespace photocd::testing {

// Sample of a plane at (x, y) in that plane's own resolution.
using SampleFn = std::function<uint8_t(int x, int y)>;

inline void PutBE(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * (bytes - 1 - i)));
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> InfoBytes(const std::string& serial12, uint32_t created, uint16_t count) {
    std::vector<uint8_t> b(32, 0);
    std::memcpy(b.data(), "PHOTO_CD", 8);
    b[8] = 1;
    std::memcpy(b.data() + 10, serial12.data(), std::min<size_t>(12, serial12.size()));
    PutBE(b, 22, created, 4);
    PutBE(b, 26, created, 4);
    PutBE(b, 30, count, 2);
    return b;
}

inline std::vector<uint8_t> OverviewBytes(const std::vector<uint8_t>& orientations) {
    std::vector<uint8_t> b(kSectorSize, 0);
    std::memcpy(b.data(), "PCD_OPA", 7);
    PutBE(b, 10, static_cast<uint32_t>(orientations.size()), 2);
    std::memcpy(b.data() + 0x100, orientations.data(), orientations.size());
    return b;
}

// An image pack holding Base/16 and Base, both drawn from the same functions over
// normalised coordinates so the two resolutions show the same picture.
inline std::vector<uint8_t> ImagePackBytes(uint32_t scanTime, uint8_t rotation, const SampleFn& luma,
                                           const SampleFn& c1, const SampleFn& c2) {
    const size_t end = 96 * kSectorSize + 768 * 512 * 3 / 2;
    std::vector<uint8_t> b(end, 0);
    std::memcpy(b.data() + kSectorSize, "PCD_IPI", 7);
    PutBE(b, 0x80B, scanTime, 4);
    b[0xE02] = rotation;
    const auto plane = [&](size_t offset, int w, int h, int scale) {
        size_t at = offset;
        for (int pair = 0; pair < h / 2; ++pair) {
            for (int row = 0; row < 2; ++row)
                for (int x = 0; x < w; ++x) b[at++] = luma(x * scale, (2 * pair + row) * scale);
            for (int x = 0; x < w / 2; ++x) b[at++] = c1(x * scale, pair * scale);
            for (int x = 0; x < w / 2; ++x) b[at++] = c2(x * scale, pair * scale);
        }
    };
    plane(4 * kSectorSize, 192, 128, 4);
    plane(96 * kSectorSize, 768, 512, 1);
    return b;
}

// A disc folder: PHOTO_CD/INFO.PCD, OVERVIEW.PCD and IMAGES/IMG0001.PCD and so on.
inline void WriteDisc(const std::filesystem::path& root, const std::string& serial12, uint32_t created,
                      const std::vector<uint8_t>& orientations, const std::vector<uint8_t>& pack) {
    const auto dir = root / "PHOTO_CD";
    WriteFile(dir / "INFO.PCD", InfoBytes(serial12, created, static_cast<uint16_t>(orientations.size())));
    WriteFile(dir / "OVERVIEW.PCD", OverviewBytes(orientations));
    for (size_t i = 0; i < orientations.size(); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG%04zu.PCD", i + 1);
        WriteFile(dir / "IMAGES" / name, pack);
    }
}

}  // namespace photocd::testing
