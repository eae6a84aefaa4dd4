/*
 * Makes the tests' media files: a sine WAV assembled byte by byte in memory and written in one go,
 * and an AVI produced by running gst-launch-1.0. Both report failure through their return value.
 */
#include "MediaTesting/MediaFixtures.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "WinTesting/RunProgram.h"

namespace mediatest {

namespace {

// Low byte first, as RIFF files need on any host.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

bool WriteSineWave(const std::filesystem::path& file, double seconds, int rate) {
    const uint32_t samples = uint32_t(std::lround(seconds * rate));
    const uint32_t dataBytes = samples * 2;
    std::vector<uint8_t> bytes;
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header less 8 is 36.
    Put32(bytes, 36 + dataBytes);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(bytes, 16);
    Put16(bytes, 1);  // PCM
    Put16(bytes, 1);  // mono
    Put32(bytes, uint32_t(rate));
    Put32(bytes, uint32_t(rate) * 2);
    Put16(bytes, 2);
    Put16(bytes, 16);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    Put32(bytes, dataBytes);
    for (uint32_t i = 0; i < samples; ++i) {
        // The peak of 12000 stays well inside the 16-bit range, so the cast cannot overflow.
        const double v = std::sin(2 * 3.14159265358979323846 * 440.0 * i / rate) * 12000.0;
        Put16(bytes, uint16_t(int16_t(std::lround(v))));
    }
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

bool WriteTestVideo(const std::filesystem::path& file, int frames, int width, int height, std::string* why) {
    const wintest::ProgramRun run = wintest::RunProgram(
        {"/usr/bin/gst-launch-1.0", "-q", "videotestsrc", "num-buffers=" + std::to_string(frames), "!",
         "video/x-raw,width=" + std::to_string(width) + ",height=" + std::to_string(height) + ",framerate=30/1", "!",
         "jpegenc", "quality=95", "!", "avimux", "!", "filesink", "location=" + file.string()});
    // Filled on success too, so callers must go by the return value and not by whether this is
    // empty.
    if (why) *why = run.output;
    return run.exitCode == 0 && std::filesystem::exists(file);
}

}  // namespace mediatest
