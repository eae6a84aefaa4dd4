// Colour conversion of a 24-megapixel picture beside lcms2's own cmsDoTransform over the same
// buffers and beside tificc on the same TIFF; thread scaling with per-thread transforms beside
// lcms2 at the same thread counts; the no-profile list beside a plain unordered_set; a
// 160 x 120 thumbnail stored and loaded through the store and the plug-in beside TurboJPEG.
#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <turbojpeg.h>

#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unordered_set>

#include <lcms2.h>

#include "CodecPlugIns.h"
#include "Data/ICMCache.h"
#include "FakeCatalog.h"
#include "TestProfiles.h"

namespace fs = std::filesystem;

namespace {

// Sets this program's colour cache and thumbnail store beside peers that are given equal input.
// Folder() prepares the scratch directories, the DIB manager and the two profiles, and Picture
// calls it before making an image. Big keeps one picture of each depth for the whole run, so the
// conversions share a source whose making is not timed. The MP/s counters use the literal 24.0,
// which is kWidth x kHeight in millions, so a change to either constant must be carried over to
// them.
constexpr int kWidth = 6000, kHeight = 4000;

const fs::path& Folder() {
    // The language guards this initialisation, so the converting threads can all call Folder()
    // while the set-up still runs just once.
    static const fs::path folder = [] {
        const fs::path path = fs::temp_directory_path() / "lumvue-color-bench";
        fs::create_directories(path);
        setenv("XDG_CACHE_HOME", (path / "cache").c_str(), 1);
        // The runtime folder is a tmpfs on a desktop (/run/user/<uid>); /dev/shm stands in.
        const fs::path runtime = fs::exists("/dev/shm") ? fs::path("/dev/shm/lumvue-color-bench") : path;
        // Without /dev/shm this is the folder already made above, which create_directories
        // accepts.
        fs::create_directories(runtime);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // Needed before Picture asks GetDIBManager() for an image.
        InitDIBManager();
        WriteSrgbProfile(path / "srgb.icc");
        WriteWideProfile(path / "wide.icc");
        return path;
    }();
    return folder;
}

std::wstring W(const fs::path& path) { return win::Utf8ToWide(path.string()); }

CDIBPtr Picture(int width, int height, int bits) {
    Folder();
    CDIBPtr image = GetDIBManager()->CreateDIB(width, height, bits);
    uint8_t* p = image->GetBits();
    // Multiplying scatters the index and the shift picks middle bits, so neighbouring bytes
    // differ, yet the same size and depth always give the same picture. Byte 0 is 0; byte 1 is
    // 2654435761 >> 13 = 324027, whose low eight bits are 187.
    for (uint64_t i = 0; i < image->GetImageSize(); ++i) p[i] = uint8_t((i * 2654435761u) >> 13);
    return image;
}

const CDIBPtr& Big(int bits) {
    // The first call builds both pictures whichever depth it asks for: 72 MB of pixels at 24 bits
    // and 192 MB at 64. A value other than 24 selects the 64-bit one.
    static const CDIBPtr eight = Picture(kWidth, kHeight, 24), sixteen = Picture(kWidth, kHeight, 64);
    return bits == 24 ? eight : sixteen;
}

cmsHTRANSFORM DirectTransform(int bits) {
    cmsHPROFILE in = cmsOpenProfileFromFile((Folder() / "srgb.icc").c_str(), "r");
    cmsHPROFILE out = cmsOpenProfileFromFile((Folder() / "wide.icc").c_str(), "r");
    // Input and output share one format, so a target with the source's size and line stride fits.
    const cmsUInt32Number format = bits == 24 ? TYPE_BGR_8 : TYPE_RGBA_16;
    // Intent 0 is perceptual. lcms2 leaves the extra channel of the output unwritten unless
    // cmsFLAGS_COPY_ALPHA is given, so the four-channel format needs it and the three-channel one
    // does not.
    cmsHTRANSFORM t = cmsCreateTransform(in, format, out, format, 0,
                                         cmsFLAGS_NOCACHE | (bits == 24 ? 0 : cmsFLAGS_COPY_ALPHA));
    // The transform does not need the profiles once it is made. It belongs to the caller, who must
    // delete it.
    cmsCloseProfile(in);
    cmsCloseProfile(out);
    return t;
}

void BM_ConvertImage(benchmark::State& state) {
    const int bits = int(state.range(0));
    CICMCache cache;
    // Builds the pictures ahead of the loop; otherwise the first round would be charged for them.
    Big(bits);
    for (auto _ : state) {
        // Starts empty and is released each round, so obtaining the result's memory is part of the
        // time.
        CDIBPtr output;
        if (cache.ConvertImage(Big(bits), W(Folder() / "srgb.icc"), W(Folder() / "wide.icc"), output) != 0)
            state.SkipWithError("conversion failed");
    }
    // kIsRate divides by the elapsed time, here wall-clock time: 10 rounds in 2 seconds show as
    // 120.
    state.counters["MP/s"] = benchmark::Counter(24.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertImage)->Arg(24)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: lcms2 over the same source into a ready buffer.
void BM_DirectLcms(benchmark::State& state) {
    const int bits = int(state.range(0));
    const CDIBPtr& source = Big(bits);
    std::vector<uint8_t> target(source->GetImageSize());
    // Made once before the loop, so the rounds time the pixel work alone.
    cmsHTRANSFORM t = DirectTransform(bits);
    for (auto _ : state)
        cmsDoTransformLineStride(t, source->GetBits(), target.data(), kWidth, kHeight, source->GetBytesPerLine(),
                                 source->GetBytesPerLine(), 0, 0);
    cmsDeleteTransform(t);
    state.counters["MP/s"] = benchmark::Counter(24.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DirectLcms)->Arg(24)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer program on the same picture as a TIFF (reading and writing the files included).
void BM_Tificc(benchmark::State& state) {
    const int bits = int(state.range(0));
    // The depth is part of the name, so in24.tif and in64.tif stay side by side and later runs
    // reuse them.
    const fs::path in = Folder() / ("in" + std::to_string(bits) + ".tif"), out = Folder() / "out.tif";
    if (!fs::exists(in)) {
        const CDIBPtr& source = Big(bits);
        TIFF* tiff = TIFFOpen(in.c_str(), "w");
        // The layout tags must be in place before the first scanline, because libtiff works out
        // the row size from them.
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits == 24 ? 8 : 16);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, bits == 24 ? 3 : 4);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 64);
        // RGB accounts for three samples, so the fourth has to be declared as an extra one.
        if (bits == 64) {
            const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
        }
        for (int y = 0; y < kHeight; ++y) TIFFWriteScanline(tiff, source->GetScanLine(y), uint32_t(y), 0);
        TIFFClose(tiff);
    }
    // -w16 keeps 16-bit output for the deep picture, and -t0 is the same perceptual intent that
    // DirectTransform uses.
    const std::string command = std::string("tificc ") + (bits == 24 ? "" : "-w16 ") + "-i'" +
                                (Folder() / "srgb.icc").string() + "' -o'" + (Folder() / "wide.icc").string() +
                                "' -t0 '" + in.string() + "' '" + out.string() + "'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("tificc failed");
    state.counters["MP/s"] = benchmark::Counter(24.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Tificc)->Arg(24)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Threads each converting their own band: the cache's per-call transforms, and lcms2 with one
// transform per thread.
std::vector<CDIBPtr> Bands(int count) {
    std::vector<CDIBPtr> bands;
    // Each band is an image of its own, so threads share no pixels. The division rounds down: 7
    // bands get 571 rows each, 3,997 of the 4,000.
    for (int i = 0; i < count; ++i) bands.push_back(Picture(kWidth, kHeight / count, 24));
    return bands;
}

void BM_ConvertThreads(benchmark::State& state) {
    const int count = int(state.range(0));
    const std::vector<CDIBPtr> bands = Bands(count);
    CICMCache cache;
    for (auto _ : state) {
        // Starting and joining the threads falls inside the timed round here and in the lcms2
        // counterpart, so both carry that cost.
        std::vector<std::thread> threads;
        // i is captured by value because the loop goes on changing it while earlier threads run.
        // The references stay valid because the threads are joined before the round ends.
        for (int i = 0; i < count; ++i)
            threads.emplace_back([&, i] {
                // The output is the thread's own, while the one cache is shared, so waiting inside
                // the cache would show in the scaling.
                CDIBPtr output;
                cache.ConvertImage(bands[size_t(i)], W(Folder() / "srgb.icc"), W(Folder() / "wide.icc"), output);
            });
        for (std::thread& thread : threads) thread.join();
    }
    state.counters["MP/s"] = benchmark::Counter(24.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConvertThreads)->DenseRange(1, 15, 2)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DirectLcmsThreads(benchmark::State& state) {
    const int count = int(state.range(0));
    const std::vector<CDIBPtr> bands = Bands(count);
    std::vector<std::vector<uint8_t>> targets;
    // Allocated before the loop, one per band. Each thread writes only to the target with its own
    // index, so no lock is needed.
    for (const CDIBPtr& band : bands) targets.emplace_back(band->GetImageSize());
    for (auto _ : state) {
        std::vector<std::thread> threads;
        for (int i = 0; i < count; ++i)
            threads.emplace_back([&, i] {
                // Opens both profile files and builds the transform in every thread and round, so
                // that set-up is timed along with the pixels.
                cmsHTRANSFORM t = DirectTransform(24);
                const CDIBPtr& band = bands[size_t(i)];
                cmsDoTransformLineStride(t, band->GetBits(), targets[size_t(i)].data(), band->GetWidth(),
                                         band->GetHeight(), band->GetBytesPerLine(), band->GetBytesPerLine(), 0, 0);
                cmsDeleteTransform(t);
            });
        for (std::thread& thread : threads) thread.join();
    }
    state.counters["MP/s"] = benchmark::Counter(24.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DirectLcmsThreads)->DenseRange(1, 15, 2)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10,000 profile-less paths, each answered from the no-profile list.
struct NoProfile : ICMProfileImage {
    // Set before each lookup, which lets one object stand for all the paths in turn.
    std::wstring path;
    std::wstring GetFilePath() const override { return path; }
    // This and the two overrides below offer the cache no named profile and no embedded one.
    void Probe() override {}
    std::wstring GetNamedProfile() override { return {}; }
    bool ReadEmbeddedProfile(std::vector<uint8_t>&, size_t) override { return false; }
};

std::vector<std::wstring> Paths() {
    std::vector<std::wstring> paths;
    // The paths share a long beginning and differ only in the number, from IMG_0 to IMG_9999. The
    // item counts below repeat the 10,000 and must follow this bound.
    for (int i = 0; i < 10000; ++i) paths.push_back(L"/bench/no/such/folder/IMG_" + std::to_wstring(i) + L".jpg");
    return paths;
}

void BM_NoProfileList(benchmark::State& state) {
    CICMCache cache;
    const std::vector<std::wstring> paths = Paths();
    NoProfile image;
    // This untimed pass shows each path to the cache once, so the timed loop repeats lookups that
    // have already been made.
    for (const std::wstring& path : paths) {
        image.path = path;
        cache.GetProfilePath(image);
    }
    for (auto _ : state)
        for (const std::wstring& path : paths) {
            image.path = path;
            benchmark::DoNotOptimize(cache.GetProfilePath(image));
        }
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}
BENCHMARK(BM_NoProfileList);

void BM_UnorderedSetPeer(benchmark::State& state) {
    const std::vector<std::wstring> paths = Paths();
    // Holds the same strings that are looked up, so each lookup is a hit, and building the set is
    // not timed.
    const std::unordered_set<std::wstring> set(paths.begin(), paths.end());
    for (auto _ : state)
        for (const std::wstring& path : paths) benchmark::DoNotOptimize(set.count(path));
    state.SetItemsProcessed(int64_t(state.iterations()) * 10000);
}
BENCHMARK(BM_UnorderedSetPeer);

// A 160 x 120 thumbnail stored and loaded through the store and the plug-in.
void BM_ThumbnailStoreAndLoad(benchmark::State& state) {
    // Called ahead of the loop so that loading the plug-ins is not timed.
    CodecPlugIns();
    FakeCatalog catalog;
    CAssetStore store(catalog);
    // Equal size and depth give equal pixels, which is why the TurboJPEG peer can compress a
    // single picture twice.
    const CDIBPtr small = Picture(160, 120, 24), large = Picture(160, 120, 24);
    for (auto _ : state) {
        CDIBPtr back;
        // The load is tried only after a successful store, under the same number 7, and a failure
        // of either marks the benchmark as failed.
        if (!store.StoreThumbnails(7, small, 0, large) || !store.LoadThumbnail(7, back, false))
            state.SkipWithError("thumbnail failed");
    }
}
BENCHMARK(BM_ThumbnailStoreAndLoad)->Unit(benchmark::kMicrosecond);

// The peer: TurboJPEG compressing both pictures and decompressing one, quality 90, 4:2:0.
void BM_TurboJpegPeer(benchmark::State& state) {
    const CDIBPtr small = Picture(160, 120, 24);
    tjhandle compressor = tjInitCompress(), decompressor = tjInitDecompress();
    std::vector<uint8_t> pixels(160 * 120 * 3);
    for (auto _ : state) {
        // A null pointer makes tjCompress2 allocate the output itself, so both buffers must go
        // back through tjFree each round.
        unsigned char* jpeg[2] = {nullptr, nullptr};
        unsigned long size[2] = {0, 0};
        for (int i = 0; i < 2; ++i)
            tjCompress2(compressor, small->GetBits(), 160, int(small->GetBytesPerLine()), 120, TJPF_BGR, &jpeg[i],
                        &size[i], TJSAMP_420, 90, 0);
        // Pitch 0 means rows without padding, 160 x 3 = 480 bytes, which fills the 57,600 bytes of
        // pixels exactly.
        tjDecompress2(decompressor, jpeg[0], size[0], pixels.data(), 160, 0, 120, TJPF_BGR, 0);
        tjFree(jpeg[0]);
        tjFree(jpeg[1]);
    }
    tjDestroy(compressor);
    tjDestroy(decompressor);
}
BENCHMARK(BM_TurboJpegPeer)->Unit(benchmark::kMicrosecond);

}  // namespace
