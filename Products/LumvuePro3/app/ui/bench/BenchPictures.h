// The benchmarks' picture folders: one picture with its 160 x 120 EXIF thumbnail, encoded by
// ImageMagick, cjpeg and one exiftool run, copied as IMG_0000.jpg, IMG_0001.jpg, ... so that a
// folder of thousands takes one encode.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

// Makes `count` copies in `folder` (which must exist) of a picture of the ImageMagick `gradient`
// ("'#3060c0'-'#e0a040'"), 640 x 480 unless `size` says ("6000x4000"); `thumb` is the
// thumbnail's scratch file. `grain` adds a camera's sensor noise, so that the entropy decode
// costs what a photograph's does; `link` makes the copies hard links, so that a folder of
// thousands of large files takes the room of one. False when a tool failed.
inline bool MakeCopiedPictures(const std::filesystem::path& folder, int count, const std::string& gradient,
                               const std::filesystem::path& thumb, const std::string& size = "640x480",
                               bool grain = false, bool link = false) {
    namespace fs = std::filesystem;
    const fs::path first = folder / "IMG_0000.jpg";
    const std::string noise = grain ? " -attenuate 0.4 +noise Gaussian" : "";
    const std::string make = "convert -size " + size + " gradient:" + gradient + noise +
                             " ppm:- | cjpeg -quality 90 -outfile '" +
                             first.string() + "' && convert -size 160x120 gradient:" + gradient +
                             " ppm:- | cjpeg -quality 80 -outfile '" + thumb.string() +
                             "' && exiftool -q -overwrite_original '-ThumbnailImage<=" + thumb.string() + "' '" +
                             first.string() + "'";
    if (std::system(make.c_str()) != 0) return false;
    for (int i = 1; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
        if (link) {
            std::error_code error;
            fs::remove(folder / name, error);
            fs::create_hard_link(first, folder / name, error);
            if (error) return false;
        } else {
            fs::copy_file(first, folder / name, fs::copy_options::overwrite_existing);
        }
    }
    return true;
}
