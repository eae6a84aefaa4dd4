// The benchmarks' 24 MP Bayer DNG with a JPEG preview, made once in the build tree.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "../tests/DngWriter.h"
#include "../tests/RawTestSupport.h"

// Writes a synthetic 6000 x 4000 DNG if none exists yet and hands out its path, from which
// BenchBytes loads the file; both results are function statics, so the benchmarks share one
// buffer.
inline const std::string& BenchFile() {
    static const std::string path = [] {
        std::filesystem::create_directories(POLLISK_BENCH_DATA);
        const std::string file = std::string(POLLISK_BENCH_DATA) + "/bayer-24mp-jpeg-preview.dng";
        if (!std::filesystem::exists(file)) {
            SyntheticDngDescription spec;
            spec.width = 6000;
            spec.height = 4000;
            spec.previewWidth = 1500;
            spec.previewHeight = 1000;
            spec.previewJpeg = true;
            // Renamed only after a successful write, so an interrupted run leaves no partial file
            // that the exists check would accept.
            const std::string temp = file + ".part";
            if (WriteBayerDng(temp, spec)) std::filesystem::rename(temp, file);
        }
        return file;
    }();
    return path;
}

inline const std::vector<uint8_t>& BenchBytes() {
    static const std::vector<uint8_t> bytes = ReadBytes(BenchFile());
    return bytes;
}
