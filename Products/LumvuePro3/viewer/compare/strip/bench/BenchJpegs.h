// What the comparison window's benchmarks read: large JPEGs written by cjpeg (a noisy gradient
// with a checker of its own phase, so that no two compress alike).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

// Picture `index` of `width` x `height` as a quality-90 JPEG at `jpeg`, read once so that it is in
// the page cache; false when cjpeg fails.
inline bool WriteBenchJpeg(const std::filesystem::path& jpeg, int width, int height, int index) {
    const std::filesystem::path ppm = jpeg.parent_path() / "picture.ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        std::string row(size_t(width) * 3, '\0');
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const int noise = (x * 7919 + y * 104729 + index * 31) % 23;
                row[size_t(x) * 3] = char(x * 255 / width + noise);
                row[size_t(x) * 3 + 1] = char(y * 255 / height + noise);
                row[size_t(x) * 3 + 2] = char(((x / 64 + y / 64 + index) & 1) * 120 + noise * 3);
            }
            out.write(row.data(), std::streamsize(row.size()));
        }
    }
    const std::string command = "cjpeg -quality 90 -outfile '" + jpeg.string() + "' '" + ppm.string() + "'";
    const bool written = std::system(command.c_str()) == 0;
    std::filesystem::remove(ppm);
    std::ifstream(jpeg, std::ios::binary).ignore(std::numeric_limits<std::streamsize>::max());
    return written;
}
