// Rewriting a 24-megapixel JPEG with automatic levels, beside the same decode, levels stretch
// (the same clipping) and encode done directly with libjpeg-turbo in the same run, written whole
// and renamed into place as well (no document, no metadata). The picture is written by
// libjpeg-turbo in the setup; the routine's decode and encode run in the codec plug-ins' worker
// processes, as in the program.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Data/DataManager.h"
#include "Develop/AutoLevels.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Viewer/ReplaceOriginal.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// Compress reads all three, so the setup's picture and the peer's output have the same size and
// quality; a buffer handed to it must hold kWidth * kHeight * 3 bytes.
constexpr int kWidth = 6000, kHeight = 4000, kQuality = 90;

struct AutoLevelsSetup {
    CPlugInManager plugIns;
    // The original is written once and then only read; work is overwritten from it for each pass
    // of the routine.
    fs::path folder, original, work;

    AutoLevelsSetup() {
        // mkdtemp replaces the X's in place, so this must be a writable array; afterwards it holds
        // the folder's real name.
        char pattern[] = "/tmp/lumvue-autolevels-bench-XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        folder = pattern;
        ::setenv("LUMVUE_REGISTRY_DIR", pattern, 1);
        InitDIBManager();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Bench";
        host.defaultFolders = false;
        host.journalFolder = (folder / "journal").string();
        plugIns.Init(host, 1);
        plugIns.SetQuietMode();
        plugIns.AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        plugIns.LoadPlugIns();
        // Registers the address of a member, so the destructor has to clear it before plugIns goes
        // away.
        SetImagePlugInManager(&plugIns);
        original = folder / "original.jpg";
        work = folder / "work.jpg";
        // A dim photograph-like picture (gradients and texture) that the stretch brightens.
        std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                uint8_t* p = &rgb[(size_t(y) * kWidth + size_t(x)) * 3];
                // The largest sum, 5999 * 7919 + 3999 * 104729 = 466317352, still fits an int; the
                // remainder is 0 to 22.
                const int noise = (x * 7919 + y * 104729) % 23;
                // Red runs from 40 to at most 40 + 119 + 22 = 181, so the cast never wraps and
                // there is room at both ends for the stretch.
                p[0] = uint8_t(40 + x * 120 / kWidth + noise);
                p[1] = uint8_t(40 + y * 120 / kHeight + noise);
                p[2] = uint8_t(40 + ((x / 64 + y / 64) & 1) * 90 + noise);
            }
        std::vector<uint8_t> jpeg = Compress(rgb);
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before a benchmark opens it.
        std::ofstream(original, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()),
                                                         std::streamsize(jpeg.size()));
    }
    // The body runs before the members are destroyed, so the global pointer is cleared while
    // plugIns still exists.
    ~AutoLevelsSetup() {
        SetImagePlugInManager(nullptr);
        fs::remove_all(folder);
    }

    // Takes packed RGB rows (pitch 0 means width * 3). With out null and size 0 TurboJPEG
    // allocates the output itself, which is why it is copied into a vector and released with
    // tjFree.
    static std::vector<uint8_t> Compress(const std::vector<uint8_t>& rgb) {
        tjhandle handle = tjInitCompress();
        unsigned char* out = nullptr;
        unsigned long size = 0;
        tjCompress2(handle, rgb.data(), kWidth, 0, kHeight, TJPF_RGB, &out, &size, TJSAMP_420, kQuality, 0);
        std::vector<uint8_t> bytes(out, out + size);
        tjFree(out);
        tjDestroy(handle);
        return bytes;
    }
};

// Built on the first call and shared by both benchmarks; each calls it ahead of its loop, so the
// setup is not timed.
AutoLevelsSetup& Setup() {
    static AutoLevelsSetup setup;
    return setup;
}

void BM_ReplaceOriginalWithAutoLevels(benchmark::State& state) {
    AutoLevelsSetup& setup = Setup();
    CDataManager manager;
    ReplaceOriginalSteps steps;
    steps.ask = [](const std::wstring&) { return true; };
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass starts from a fresh copy, since the previous one left a stretched picture in
        // work; the copy and the entry lookup stay outside the timing.
        fs::copy_file(setup.original, setup.work, fs::copy_options::overwrite_existing);
        const DirEntryRefCountPtr item = manager.GetDirEntry(setup.work.wstring());
        state.ResumeTiming();
        if (ReplaceOriginalWithAutoLevels(item, nullptr, nullptr, steps) != 1) state.SkipWithError("not replaced");
    }
}

// The peer: decode, per-channel limits from the histogram with the same clipping, one table per
// channel, encode, and the file written beside the target, synced and renamed over it.
void BM_TurboJpegAutoLevels(benchmark::State& state) {
    AutoLevelsSetup& setup = Setup();
    std::ifstream in(setup.original, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. Reading happens
    // once, before the timed loop.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    tjhandle decoder = tjInitDecompress();
    std::vector<uint8_t> rgb(size_t(kWidth) * kHeight * 3);
    // Both names are in one folder, so the rename stays within a file system and replaces the
    // target in one step.
    const fs::path temporary = setup.folder / ".peer.tmp", target = setup.folder / "peer.jpg";
    for (auto _ : state) {
        // Refills the whole buffer, which the previous pass left stretched.
        tjDecompress2(decoder, bytes.data(), bytes.size(), rgb.data(), kWidth, 0, kHeight, TJPF_RGB, 0);
        std::array<std::array<int32_t, 256>, 3> counts{};
        for (size_t i = 0; i < rgb.size(); i += 3)
            for (int c = 0; c < 3; ++c) ++counts[size_t(c)][rgb[i + size_t(c)]];
        const int64_t pixels = int64_t(kWidth) * kHeight;
        std::array<std::array<uint8_t, 256>, 3> tables{};
        for (int c = 0; c < 3; ++c) {
            int black = 0, white = 255;
            FindLimits(counts[size_t(c)].data(), 256, PercentCount(pixels, 0.0), PercentCount(pixels, 0.5), &black,
                       &white);
            for (int v = 0; v < 256; ++v) {
                // With black 40 and white 181, 100 becomes 60 * 255 / 141 = 108, while 30 gives
                // -18 and 200 gives 289, which the clamp turns into 0 and 255. Limits that meet or
                // cross keep the value, which also avoids dividing by zero.
                const int stretched = white > black ? (v - black) * 255 / (white - black) : v;
                tables[size_t(c)][size_t(v)] = uint8_t(std::clamp(stretched, 0, 255));
            }
        }
        for (size_t i = 0; i < rgb.size(); i += 3)
            for (int c = 0; c < 3; ++c) rgb[i + size_t(c)] = tables[size_t(c)][rgb[i + size_t(c)]];
        const std::vector<uint8_t> jpeg = AutoLevelsSetup::Compress(rgb);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The sync comes before the rename, so the data is on disk before the target's name points
        // to it.
        if (fd < 0 || ::write(fd, jpeg.data(), jpeg.size()) != ssize_t(jpeg.size()) || ::fsync(fd) != 0)
            state.SkipWithError("not written");
        ::close(fd);
        fs::rename(temporary, target);
    }
    tjDestroy(decoder);
}

}  // namespace

BENCHMARK(BM_ReplaceOriginalWithAutoLevels)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_TurboJpegAutoLevels)->Unit(benchmark::kMillisecond)->MinTime(3.0);
