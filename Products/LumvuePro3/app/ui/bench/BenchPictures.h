// The benchmarks' picture folders: one picture with its 160 x 120 EXIF thumbnail, encoded by
// ImageMagick, cjpeg and one exiftool run, copied as IMG_0000.jpg, IMG_0001.jpg, ... so that a
// folder of thousands takes one encode.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Makes `count` copies in `folder` (which must exist) of a 640 x 480 picture of the ImageMagick
// `gradient` ("'#3060c0'-'#e0a040'"); `thumb` is the thumbnail's scratch file. False when a
// tool failed.
inline bool MakeCopiedPictures(const std::filesystem::path& folder, int count, const std::string& gradient,
                               const std::filesystem::path& thumb) {
    namespace fs = std::filesystem;
    const fs::path first = folder / "IMG_0000.jpg";
    const std::string make = "convert -size 640x480 gradient:" + gradient + " ppm:- | cjpeg -quality 90 -outfile '" +
                             first.string() + "' && convert -size 160x120 gradient:" + gradient +
                             " ppm:- | cjpeg -quality 80 -outfile '" + thumb.string() +
                             "' && exiftool -q -overwrite_original '-ThumbnailImage<=" + thumb.string() + "' '" +
                             first.string() + "'";
    if (std::system(make.c_str()) != 0) return false;
    for (int i = 1; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
        fs::copy_file(first, folder / name, fs::copy_options::overwrite_existing);
    }
    return true;
}
