// Media files for tests, made where the test wants them.
#pragma once

#include <filesystem>
#include <string>

namespace mediatest {

// A 16-bit mono PCM WAV of a 440 Hz sine at `rate` samples a second, `seconds` long.
bool WriteSineWave(const std::filesystem::path& file, double seconds, int rate = 8000);

// A video of GStreamer's test pattern (colour bars) written by its AVI muxer through
// gst-launch-1.0: `frames` frames at 30 a second, width × height, motion JPEG. False with the
// tool's output in `why` when it fails.
bool WriteTestVideo(const std::filesystem::path& file, int frames, int width, int height, std::string* why = nullptr);

// The audio sink of the tests: the stream keeps its real pace and nothing is heard.
inline constexpr const char* kSilentSink = "fakesink sync=true";

}  // namespace mediatest
