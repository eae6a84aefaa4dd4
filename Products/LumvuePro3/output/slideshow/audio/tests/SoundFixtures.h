// Fixtures of the sound engine's tests: known samples, and the independent tools (sox, Python's
// wave module) that write and read WAV files beside our code.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "Win/WidePath.h"
#include "WinTesting/RunProgram.h"

namespace soundtest {

inline const char* kSox = "/usr/bin/sox";
inline const char* kPython = "/usr/bin/python3";

// A field of a packed record by value: gtest's comparisons take references, which a packed
// field cannot give.
template <class T>
T Field(T value) {
    return value;
}

inline std::wstring Wide(const std::filesystem::path& path) { return win::WideOfPath(path); }

inline wintest::ProgramRun Sox(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kSox);
    return wintest::RunProgram(arguments);
}

// Interleaved 16-bit samples of a sine per channel (the right channel a quarter softer than the
// left, so that swapped channels show), as little-endian bytes.
inline std::string Sine16(int rate, int channels, int frames, double hertz, double amplitude = 12000) {
    std::string bytes(size_t(frames) * size_t(channels) * 2, '\0');
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            const double gain = c == 0 ? 1.0 : 0.75;
            const auto v = int16_t(std::lround(amplitude * gain * std::sin(2 * M_PI * hertz * f / rate)));
            std::memcpy(&bytes[(size_t(f) * size_t(channels) + size_t(c)) * 2], &v, 2);
        }
    return bytes;
}

// 8-bit unsigned samples that differ from byte to byte.
inline std::string Ramp8(int frames, int channels) {
    std::string bytes(size_t(frames) * size_t(channels), '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7 + 3) & 0xFF);
    return bytes;
}

inline std::vector<int16_t> Samples16(const std::string& bytes) {
    std::vector<int16_t> samples(bytes.size() / 2);
    if (!samples.empty()) std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The samples sox decodes from `file`, as raw bytes (in the file's own sample format unless
// `options` say otherwise).
inline std::string SoxRaw(const ScratchFolder& folder, const std::filesystem::path& file, const std::string& name,
                          std::vector<std::string> options = {}) {
    const std::filesystem::path raw = folder.path() / name;
    std::vector<std::string> arguments = {"-D", file.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("-t");
    arguments.push_back("raw");
    arguments.push_back(raw.string());
    const wintest::ProgramRun run = Sox(arguments);
    if (run.exitCode != 0) return "sox failed: " + run.output;
    return ReadFileBytes(raw);
}

// A WAV file written by sox from raw bytes ("signed-integer", "unsigned-integer"), with
// `outputOptions` (an ADPCM encoding) before the output's name.
inline wintest::ProgramRun SoxFromRaw(const std::filesystem::path& raw, int rate, int channels, int bits,
                                      const std::string& encoding, const std::filesystem::path& out,
                                      std::vector<std::string> outputOptions = {}) {
    std::vector<std::string> arguments = {"-D", "-t", "raw", "-r", std::to_string(rate), "-c", std::to_string(channels),
                                          "-b", std::to_string(bits), "-e", encoding, raw.string()};
    arguments.insert(arguments.end(), outputOptions.begin(), outputOptions.end());
    arguments.push_back(out.string());
    return Sox(arguments);
}

inline uint32_t Le32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}
inline uint16_t Le16(const std::string& bytes, size_t at) {
    uint16_t v = 0;
    std::memcpy(&v, bytes.data() + at, 2);
    return v;
}
inline void Put32(std::string& bytes, size_t at, uint32_t v) { std::memcpy(&bytes[at], &v, 4); }
inline void Put16(std::string& bytes, size_t at, uint16_t v) { std::memcpy(&bytes[at], &v, 2); }
inline std::string Le32Bytes(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// Upward zero crossings of one channel of 16-bit interleaved samples.
inline int UpwardCrossings(const std::vector<int16_t>& samples, int channels, int channel) {
    int crossings = 0;
    for (size_t i = size_t(channel + channels); i < samples.size(); i += size_t(channels))
        if (samples[i - size_t(channels)] < 0 && samples[i] >= 0) ++crossings;
    return crossings;
}

}  // namespace soundtest
