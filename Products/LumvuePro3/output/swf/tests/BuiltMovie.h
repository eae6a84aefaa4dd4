// Building a slide show into a scratch file and reading the movie back with both independent
// readers: the tests' walker and yaswfp, whose readings must agree line for line, with the
// header checked against the file and every bitmap decoded by djpeg to its shape's size.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "Swf/FlashSlideShow.h"
#include "SwfWalker.h"
#include "Win/TextCodec.h"
#include "WinTesting/RunProgram.h"
#include "YaswfpReader.h"

namespace swftest {

inline std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline bool BuildTo(FlashSlideShow& show, const std::filesystem::path& path) {
    return show.Build(win::Utf8ToWide(path.string()).c_str());
}

// The width and height djpeg decodes `jpeg` to; 0 × 0 when it cannot.
inline std::pair<int, int> DecodedSize(const std::vector<uint8_t>& jpeg, const std::filesystem::path& scratch) {
    std::ofstream(scratch, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    const wintest::ProgramRun run = wintest::RunProgram({"/usr/bin/djpeg", "-pnm", "-outfile", scratch.string() + ".pnm", scratch.string()});
    if (run.exitCode != 0) return {0, 0};
    std::ifstream pnm(scratch.string() + ".pnm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0;
    pnm >> magic >> width >> height;
    return magic == "P6" || magic == "P5" ? std::pair{width, height} : std::pair{0, 0};
}

// Both readings of the movie at `path`, checked against each other and the file.
inline swfwalk::Movie ReadMovie(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = FileBytes(path);
    swfwalk::Movie movie = swfwalk::Walk(bytes);
    EXPECT_TRUE(movie.ok) << movie.error;
    EXPECT_EQ(movie.signature, "FWS");
    EXPECT_EQ(movie.version, 4);
    EXPECT_EQ(movie.fileLength, bytes.size());
    EXPECT_EQ(movie.frame.bits, 31);
    EXPECT_EQ(movie.frameCount, movie.Count(1));

    const swfyaswfp::Reading reading = swfyaswfp::Read(path);
    EXPECT_TRUE(reading.ok) << reading.output;
    EXPECT_EQ(reading.lines, movie.Lines());

    // Each bitmap decodes to the size of the shape that shows it, defined right after it.
    for (size_t i = 0; i + 1 < movie.tags.size(); ++i) {
        if (movie.tags[i].code != 21) continue;
        const swfwalk::Tag& shape = movie.tags[i + 1];
        EXPECT_EQ(shape.code, 2);
        if (shape.fills.size() != 2) {
            ADD_FAILURE() << "no image shape after bitmap " << movie.tags[i].id;
            continue;
        }
        EXPECT_EQ(shape.fills[1].rfind("bitmap " + std::to_string(movie.tags[i].id) + " ", 0), 0u) << shape.fills[1];
        const auto [width, height] = DecodedSize(movie.tags[i].body, path.parent_path() / "cut.jpg");
        EXPECT_EQ(width * 20, shape.bounds.xMax);
        EXPECT_EQ(height * 20, shape.bounds.yMax);
    }
    return movie;
}

}  // namespace swftest
