// Pictures made by the tests with ImageMagick and exiftool, files rotated or written in place by
// our code and read back by tools we did not write (djpeg, jpegtran, exiftool, tiffinfo).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Data/DataManager.h"
#include "DocumentFixture.h"

// Output of a shell command (stdout); the arguments are the tests' own fixed names.
inline std::string Shell(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

inline std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }

inline std::vector<uint8_t> BytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

inline fs::path FreshFolder(const std::string& name) {
    const fs::path p = Env().dir / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// exiftool names the DateTime tag (0x0132) ModifyDate.
// A 70 x 50 JPEG (not a whole number of blocks, so a lossless quarter turn trims an edge) with
// the EXIF tags a camera writes.
inline fs::path MakeCameraJpeg(const fs::path& path, int orientation = 6) {
    Shell("convert -size 70x50 gradient:red-blue -fill white -draw 'rectangle 5,5 20,15' -quality 92 " + Q(path));
    Shell("exiftool -q -overwrite_original -n -Orientation=" + std::to_string(orientation) +
        " -ExifImageWidth=70 -ExifImageHeight=50 '-ModifyDate=2001:02:03 04:05:06' -SubSecTime=12"
        " -Software=Camera " + Q(path));
    return path;
}

inline std::string Tag(const fs::path& path, const std::string& tag) {
    return Shell("exiftool -n -s3 -" + tag + " " + Q(path));
}

// The decoded pixels as djpeg writes them (PNM).
inline std::string Djpeg(const fs::path& path) { return Shell("djpeg -pnm " + Q(path) + " | md5sum"); }
