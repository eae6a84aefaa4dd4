// Saving a 24-megapixel picture as JPEG through CImageSaver and the standard encoder plug-in,
// beside libjpeg-turbo's tjCompress2 at the same quality (90) and subsampling (4:2:0); and a
// metadata rewrite of that JPEG through WriteMetadataItem beside libexiv2's writeMetadata on a
// copy of the same file. Processor time of the whole process, in one run. Then a metadata write
// into a 10 MB JPEG beside exiftool -overwrite_original on a copy of the same file, each a whole
// run in wall time (exiftool is a program of its own; ours includes its syncs, exiftool syncs
// nothing).
#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <exiv2/exiv2.hpp>

#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "ImageSaving/ImageSaver.h"
#include "ImageSaving/MetadataWriter.h"
#include "Metadata/MetadataList.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// At 24 bits a row takes 6000 * 3 = 18000 bytes, a multiple of four, so it needs no padding, and
// the whole picture takes 72 MB.
constexpr int kWidth = 6000, kHeight = 4000;
constexpr uint32_t kJPG = PI_FORMAT_ID('J', 'P', 'G', 0);

// Shared by the benchmarks through Data(). Construction order matters: the DIB manager and the
// encoder plug-ins must be ready before a picture is created or encoded.
struct Setup {
    CPlugInManager manager;
    fs::path folder;
    CDIBPtr picture;
    Setup() {
        char tmpl[] = "/tmp/lumvue-savebench-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so `tmpl` has to be a writable array, and
        // it is read as the folder only after this call.
        if (!::mkdtemp(tmpl)) std::abort();
        folder = tmpl;
        ::setenv("LUMVUE_REGISTRY_DIR", tmpl, 1);
        InitDIBManager();
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Bench";
        host.defaultFolders = false;
        host.journalFolder = (folder / "journal").string();
        manager.Init(host, 1);
        manager.SetHandleExceptions(false);  // encoding in this process, so that it is measured
        manager.AddPlugInFolder(win::Utf8ToWide(LUMVUE_CODEC_PLUGINS).c_str());
        manager.LoadPlugIns();
        SetImagePlugInManager(&manager);
        // The negative height asks for rows stored top-down, which is how tjCompress2 reads the
        // same bits below with its flags at 0.
        picture = GetDIBManager()->CreateDIB(kWidth, -kHeight, 24);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* row = picture->GetScanLine(y);
            for (int x = 0; x < kWidth; ++x) {
                // Repeatable noise from 0 to 22. The largest sum, 5999 * 7919 + 3999 * 104729, is
                // about 466 million and fits an int.
                const int noise = (x * 7919 + y * 104729) % 23;
                // The cast keeps the low eight bits: at x = 5999 the ramp gives 254, and with a
                // noise of 22 the sum 276 is stored as 20.
                row[3 * x] = uint8_t(x * 255 / kWidth + noise);
                row[3 * x + 1] = uint8_t(y * 255 / kHeight + noise);
                // A checkerboard of 64-pixel squares: at (64, 0) the sum 1 + 0 is odd and adds
                // 120, at (64, 64) it is even and adds 0. The peak is 120 + 66 = 186, so nothing
                // wraps here.
                row[3 * x + 2] = uint8_t(((x / 64 + y / 64) & 1) * 120 + noise * 3);
            }
        }
    }
    ~Setup() {
        // The body runs before the members are destroyed, so the global pointer is cleared while
        // `manager` still exists.
        SetImagePlugInManager(nullptr);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

Setup& Data() {
    // Built at the first call and kept until exit. The benchmarks call Data() ahead of their
    // loops, which keeps the set-up out of the timings even though the library may enter a
    // benchmark function several times.
    static Setup setup;
    return setup;
}

void SaverJpeg(benchmark::State& state) {
    Setup& s = Data();
    const fs::path out = s.folder / "saver.jpg";
    // The record points into the shared picture rather than holding pixels, so one record serves
    // all iterations.
    IEP_PageW page{};
    page.header = s.picture->GetBitmapInfo();
    page.bits = s.picture->GetBits();
    page.pixelFormat = s.picture->GetPixelFormat();
    for (auto _ : state) {
        state.PauseTiming();
        // With the last output gone, each iteration saves a new file; an existing one would bring
        // in the carrying over of pages and the replacement of a target.
        fs::remove(out);
        state.ResumeTiming();
        CImageSaver saver;
        // The chain stops at the first non-zero result. Close has to be part of the timed work,
        // because the target appears only there.
        if (saver.Open(kJPG, win::Utf8ToWide(out.string()).c_str()) != 0 ||
            saver.WritePage(0, 1, &page, nullptr, nullptr, nullptr) != 0 || saver.Close(nullptr, nullptr, 0, nullptr, 0) != 0)
            state.SkipWithError("save failed");
    }
}
BENCHMARK(SaverJpeg)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void TurboJpegCompress(benchmark::State& state) {
    Setup& s = Data();
    const fs::path out = s.folder / "turbo.jpg";
    tjhandle handle = tjInitCompress();
    for (auto _ : state) {
        // A null pointer with flags 0 makes tjCompress2 allocate the buffer itself, which is why
        // it is reset in each iteration and given back with tjFree.
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        if (tjCompress2(handle, s.picture->GetBits(), kWidth, int(s.picture->GetBytesPerLine()), kHeight, TJPF_BGR, &jpeg,
                        &size, TJSAMP_420, 90, 0) != 0)
            state.SkipWithError("tjCompress2 failed");
        // Writing the result to a file is timed too, since the saver's figure also includes its
        // file output.
        if (FILE* f = std::fopen(out.c_str(), "wb")) {
            std::fwrite(jpeg, 1, size, f);
            std::fclose(f);
        }
        tjFree(jpeg);
    }
    tjDestroy(handle);
}
BENCHMARK(TurboJpegCompress)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The 24-megapixel JPEG the rewrites start from, copied before each run.
const fs::path& RewriteSource() {
    // Encoded once, at the first call, which comes while the timer is paused; later calls return
    // the same path.
    static const fs::path source = [] {
        const fs::path p = Data().folder / "source.jpg";
        if (EncodeDIB(Data().picture, kJPG, nullptr, win::Utf8ToWide(p.string()).c_str(), nullptr, nullptr) != 0)
            std::abort();
        return p;
    }();
    return source;
}

// Our metadata write of one EXIF text (the artist) into `file`.
void WriteArtist(benchmark::State& state, const fs::path& file) {
    const char artist[] = "Benchmark Artist";
    // `sizeof artist` is 17: the 16 characters and the closing zero, which EXIF counts as part of
    // an ASCII value.
    auto* item = new CExifMetadataItem(md::NewExifEntry(0x013B, md::kAscii, artist, sizeof artist));
    if (WriteMetadataItem(win::Utf8ToWide(file.string()).c_str(), 0, item, nullptr, nullptr) != 0)
        state.SkipWithError("write failed");
    // Reached after a failed write as well, because SkipWithError does not leave the function.
    item->Release();
}

void WriteMetadataItemJpeg(benchmark::State& state) {
    const fs::path copy = Data().folder / "rewrite.jpg";
    for (auto _ : state) {
        state.PauseTiming();
        // Overwriting the copy makes each run add the artist to the same starting file instead of
        // rewriting a tag left by the run before.
        fs::copy_file(RewriteSource(), copy, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        WriteArtist(state, copy);
    }
}
BENCHMARK(WriteMetadataItemJpeg)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void Exiv2WriteMetadata(benchmark::State& state) {
    const fs::path copy = Data().folder / "exiv2.jpg";
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(RewriteSource(), copy, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(copy.string());
        // Loads the metadata already in the file; writeMetadata writes what the image object
        // holds, so without this step existing entries would be lost.
        image->readMetadata();
        image->exifData()["Exif.Image.Artist"] = "Benchmark Artist";
        image->writeMetadata();
    }
}
BENCHMARK(Exiv2WriteMetadata)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// A JPEG of about 10 MB: a 15-megapixel picture of fine noise at the encoder's default quality.
const fs::path& LargeSource() {
    // The DIB manager must already be initialised here. Both callers see to that by taking
    // Data().folder before their loops.
    static const fs::path source = [] {
        constexpr int kLargeWidth = 4480, kLargeHeight = 3360;
        CDIBPtr noisy = GetDIBManager()->CreateDIB(kLargeWidth, -kLargeHeight, 24);
        // A fixed seed gives the same picture, and so the same input, in each run of the program.
        uint32_t seed = 12345;
        for (int y = 0; y < kLargeHeight; ++y) {
            uint8_t* row = noisy->GetScanLine(y);
            for (int x = 0; x < 3 * kLargeWidth; ++x) {
                // Unsigned arithmetic wraps modulo 2^32 by definition. The top byte is used below
                // because the low bits of such a generator repeat quickly.
                seed = seed * 1664525u + 1013904223u;
                // Averages a left-to-right ramp with the noise, at most (254 + 255) / 2 = 254, so
                // the cast loses nothing. The first byte of the picture has ramp 0 and noise 5,
                // giving 2.
                row[x] = uint8_t((x / 3 * 255 / kLargeWidth + (seed >> 24)) / 2);
            }
        }
        const fs::path p = Data().folder / "large.jpg";
        if (EncodeDIB(noisy, kJPG, nullptr, win::Utf8ToWide(p.string()).c_str(), nullptr, nullptr) != 0) std::abort();
        return p;
    }();
    return source;
}

// Call it first in each iteration: it returns with the timer running again, and its first call
// also builds the large source while the timer is paused.
void FreshCopy(benchmark::State& state, const fs::path& copy) {
    state.PauseTiming();
    fs::copy_file(LargeSource(), copy, fs::copy_options::overwrite_existing);
    // Taken before the metadata is written, in units of 10^6 bytes.
    state.counters["MB"] = double(fs::file_size(copy)) / 1e6;
    state.ResumeTiming();
}

void WriteMetadataItem10MB(benchmark::State& state) {
    const fs::path copy = Data().folder / "large-ours.jpg";
    for (auto _ : state) {
        FreshCopy(state, copy);
        WriteArtist(state, copy);
    }
}
BENCHMARK(WriteMetadataItem10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void ExiftoolOverwriteOriginal10MB(benchmark::State& state) {
    const fs::path copy = Data().folder / "large-exiftool.jpg";
    const std::string file = copy.string();
    // posix_spawnp wants non-const pointers but leaves the strings alone. `file` must outlive the
    // loop because the array points into it, and the null ends the list.
    char* argv[] = {const_cast<char*>("exiftool"), const_cast<char*>("-q"), const_cast<char*>("-overwrite_original"),
                    const_cast<char*>("-Artist=Benchmark Artist"), const_cast<char*>(file.c_str()), nullptr};
    for (auto _ : state) {
        FreshCopy(state, copy);
        pid_t child = 0;
        int status = 0;
        // Waiting inside the timed part makes the figure cover the child's whole run. The order of
        // the tests matters: `status` is meaningful only after waitpid has returned this child.
        if (::posix_spawnp(&child, "exiftool", nullptr, nullptr, argv, environ) != 0 ||
            ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("exiftool failed");
    }
}
// Wall time is needed because the work happens in a child process, which this process's own
// processor clock does not count.
BENCHMARK(ExiftoolOverwriteOriginal10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
