// The ADPCM conversion beside sox's decode of the same file (sox started as a process, and its
// start alone, so that its decode-only time shows), and the WAV reader beside a plain read loop
// of the same file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "SoundEngine/Adpcm.h"
#include "SoundEngine/SoundEdits.h"
#include "SoundEngine/WavFile.h"
#include "Win/WidePath.h"
#include "WinTesting/RunProgram.h"

namespace {

namespace fs = std::filesystem;

// The folder is made at the first call and shared by the whole run, so the input files and the
// outputs of the benchmarks sit side by side under fixed names.
const ScratchFolder& Folder() {
    static const ScratchFolder folder;
    return folder;
}

// 60 s of a stereo sine in IMA ADPCM, made by sox once.
const fs::path& ImaFile() {
    // The static's initializer runs sox at the first call only; later calls return the stored
    // path.
    static const fs::path path = [] {
        const fs::path p = Folder().path() / "sixty.wav";
        wintest::RunProgram({"/usr/bin/sox", "-D", "-n", "-r", "44100", "-c", "2", "-e", "ima-adpcm", p.string(),
                             "synth", "60", "sine", "1000", "sine", "440"});
        return p;
    }();
    return path;
}

// 100 MB of 16-bit stereo samples written by CWavFile once.
const fs::path& LargeWav() {
    static const fs::path path = [] {
        const fs::path p = Folder().path() / "large.wav";
        const WAVEFORMATEX format = MakePcmFormat(2, 44100, 16);
        CWavFile file;
        file.Open(win::WideOfPath(p).c_str(), &format, WAVEFILE_WRITE);
        std::vector<BYTE> chunk(1 << 20);
        // 31 is odd, so the bytes run through all 256 values before they repeat: 0, 31, 62, and at
        // i = 9 it is 279 - 256 = 23.
        for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = BYTE(i * 31);
        DWORD written = 0;
        // One chunk is 1,048,576 bytes, a whole number of 4-byte stereo frames, so no frame is
        // split between writes. A hundred of them make 104,857,600 bytes of samples.
        for (int i = 0; i < 100; ++i) file.Write(DWORD(chunk.size()), chunk.data(), &written);
        file.Close();
        return p;
    }();
    return path;
}

void BM_ConvertAdpcmToPcm(benchmark::State& state) {
    // Asking for the input path here makes the file before the timed loop starts. The output is
    // one path, written again by every iteration.
    const std::wstring in = win::WideOfPath(ImaFile()), out = win::WideOfPath(Folder().path() / "ours.wav");
    for (auto _ : state)
        if (ConvertAdpcmToPcm(in.c_str(), out.c_str()) != 0) state.SkipWithError("conversion failed");
}
BENCHMARK(BM_ConvertAdpcmToPcm)->Unit(benchmark::kMillisecond);

// sox works in a child process, so its decode shows in the elapsed time but not in this process's
// CPU time. Compare the elapsed times.
void BM_SoxDecode(benchmark::State& state) {
    const std::string in = ImaFile().string(), out = (Folder().path() / "sox.wav").string();
    for (auto _ : state) {
        const auto run = wintest::RunProgram({"/usr/bin/sox", "-D", in, "-e", "signed-integer", "-b", "16", out});
        if (run.exitCode != 0) state.SkipWithError("sox failed");
    }
}
BENCHMARK(BM_SoxDecode)->Unit(benchmark::kMillisecond);

// sox's start and end with nothing to decode: BM_SoxDecode less this is its decode-only time.
void BM_SoxStartOnly(benchmark::State& state) {
    const std::string out = (Folder().path() / "empty.wav").string();
    for (auto _ : state) {
        // The null input has no end of its own; "trim 0 0" cuts it to zero length, so sox only
        // starts, writes an empty WAV and exits.
        const auto run = wintest::RunProgram({"/usr/bin/sox", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", out,
                                              "trim", "0", "0"});
        if (run.exitCode != 0) state.SkipWithError("sox failed");
    }
}
BENCHMARK(BM_SoxStartOnly)->Unit(benchmark::kMillisecond);

void BM_WavFileRead(benchmark::State& state) {
    const std::wstring path = win::WideOfPath(LargeWav());
    // The same 64 KiB as in BM_PlainReadLoop, so both loops ask for the data in equal pieces: the
    // samples fill 1600 of them.
    std::vector<BYTE> buffer(64 * 1024);
    for (auto _ : state) {
        // Opening and reading the header belong to the timed work, as the open does in the plain
        // loop.
        CWavFile file;
        file.Open(path.c_str(), nullptr, WAVEFILE_READ);
        DWORD got = 0;
        uint64_t total = 0;
        while (SUCCEEDED(file.Read(buffer.data(), DWORD(buffer.size()), &got)) && got) total += got;
        benchmark::DoNotOptimize(total);
    }
    // The file's full size, header included, is counted here and in the plain loop, which keeps
    // the two rates comparable.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(LargeWav())));
}
BENCHMARK(BM_WavFileRead)->Unit(benchmark::kMillisecond);

void BM_PlainReadLoop(benchmark::State& state) {
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        const int fd = ::open(LargeWav().c_str(), O_RDONLY | O_CLOEXEC);
        uint64_t total = 0;
        // Signed, so that a result of -1 ends the loop instead of counting as a huge length.
        ssize_t got;
        while ((got = ::read(fd, buffer.data(), buffer.size())) > 0) total += uint64_t(got);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(LargeWav())));
}
BENCHMARK(BM_PlainReadLoop)->Unit(benchmark::kMillisecond);

// Mixing a recording over 60 s of 44.1 kHz 16-bit stereo, beside a plain saturating add over the
// same buffers.
const std::vector<uint8_t>& MixBuffer(int seed) {
    // The seed is also the index, so only 0 and 1 are valid. A buffer is filled at its first use
    // and not resized afterwards, so returned references stay good.
    static std::vector<uint8_t> buffers[2];
    std::vector<uint8_t>& b = buffers[seed];
    if (b.empty()) {
        b.resize(size_t(60) * 44100 * 4);
        uint32_t x = 12345u + uint32_t(seed);
        // A linear congruential generator modulo 2^32. The top byte is taken because the low bits
        // repeat after short periods; the fixed start gives the same noise in every run.
        for (uint8_t& v : b) v = uint8_t((x = x * 1103515245u + 12345u) >> 24);
    }
    return b;
}

void BM_MixRecording(benchmark::State& state) {
    const WAVEFORMATEX format = MakePcmFormat(2, 44100, 16);
    // A copy, because mixing writes into it and the shared buffer must stay as generated for
    // BM_PlainSaturatingAdd. The recording is only read, so a reference is enough.
    std::vector<uint8_t> sound = MixBuffer(0);
    const std::vector<uint8_t>& recording = MixBuffer(1);
    for (auto _ : state) {
        MixSamples(sound, {0, sound.size()}, recording, format, format, false);
        benchmark::DoNotOptimize(sound.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sound.size()));
}
BENCHMARK(BM_MixRecording)->Unit(benchmark::kMillisecond);

void BM_PlainSaturatingAdd(benchmark::State& state) {
    std::vector<uint8_t> sound = MixBuffer(0);
    const std::vector<uint8_t>& recording = MixBuffer(1);
    for (auto _ : state) {
        auto* a = reinterpret_cast<int16_t*>(sound.data());
        const auto* b = reinterpret_cast<const int16_t*>(recording.data());
        // The sum is formed in 32 bits and then clamped: 30000 + 10000 = 40000 becomes 32767,
        // where 16 bits would wrap to a negative value. Each iteration adds onto the result of the
        // one before.
        for (size_t i = 0; i < sound.size() / 2; ++i) a[i] = int16_t(std::clamp(int32_t(a[i]) + int32_t(b[i]), -32768, 32767));
        benchmark::DoNotOptimize(sound.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(sound.size()));
}
BENCHMARK(BM_PlainSaturatingAdd)->Unit(benchmark::kMillisecond);

}  // namespace
