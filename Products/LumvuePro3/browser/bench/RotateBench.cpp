// Turning a 24-megapixel picture in place, beside the tools that do the same in the same run:
// a lossless quarter turn of a JPEG with its EXIF update against `jpegtran -rotate 90 -trim
// -copy all` (goal: at most 1.3 times its time), and a PNG turned through decoding against
// `vips rot` (goal: at most 2 times). Both tools run as processes, as a user would run them; our
// plug-in calls run in worker processes, as the program makes them (the pixels travel through
// their memory files), and our rotation replaces the file durably (one sync of the file and of
// its folder), where the tools write a new file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Browser/OrganiseRules.h"
#include "Browser/Rotate.h"
#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

struct Pictures {
    Pictures() {
        char tmpl[] = "/tmp/lumvue-rotate-bench-XXXXXX";
        folder = ::mkdtemp(tmpl);
        InitDIBManager();
        manager = MakeCodecPlugInManager(folder / "journal");
        SetImagePlugInManager(manager.get());
        // 6000 x 4000 of smooth gradients and noise, as a camera's picture compresses.
        const std::string jpeg = (folder / "master.jpg").string(), png = (folder / "master.png").string();
        Shell("convert -size 6000x4000 gradient:navy-orange -attenuate 0.3 +noise Gaussian -quality 92 " + jpeg);
        Shell("exiftool -q -overwrite_original -n -Orientation=1 -ExifImageWidth=6000 -ExifImageHeight=4000 "
              "'-ModifyDate=2001:02:03 04:05:06' -Make=Bench " + jpeg);
        Shell("convert " + jpeg + " " + png);
        // The camera's picture standing on its side: the automatic rotation's input.
        const std::string sideways = (folder / "sideways.jpg").string();
        Shell("cp " + jpeg + " " + sideways + " && exiftool -q -overwrite_original -n -Orientation=6 " + sideways);
    }
    ~Pictures() {
        SetImagePlugInManager(nullptr);
        manager.reset();
        fs::remove_all(folder);
    }
    static void Shell(const std::string& command) {
        if (std::system(command.c_str()) != 0) std::abort();
    }
    // A fresh copy of the master to turn (not timed).
    fs::path Fresh(const std::string& master, const std::string& name) {
        const fs::path path = folder / name;
        fs::copy_file(folder / master, path, fs::copy_options::overwrite_existing);
        return path;
    }
    fs::path folder;
    std::unique_ptr<CPlugInManager> manager;
    CDataManager data;
};

Pictures& ThePictures() {
    static Pictures pictures;
    return pictures;
}

void RotateOurs(benchmark::State& state, const char* master, const char* name) {
    Pictures& p = ThePictures();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path path = p.Fresh(master, name);
        const DirEntryRefCountPtr item = p.data.GetDirEntry(win::Utf8ToWide(path.string()));
        state.ResumeTiming();
        if (CRotate::RotateFile(item, 90, 0, 1, nullptr, nullptr, 1, 0) != 1) state.SkipWithError("not rotated");
    }
}

void RotatePeer(benchmark::State& state, const std::string& command) {
    Pictures& p = ThePictures();
    const std::string full = "cd " + p.folder.string() + " && " + command;
    for (auto _ : state)
        if (std::system(full.c_str()) != 0) state.SkipWithError("the tool failed");
}

// The automatic rotation as the frame runs it: the angle chosen from the stored orientation, the
// file turned (its original kept), and the refresh's thumbnail decoded at the list's cell size
// (the decoder scales in the DCT).
void BM_AutoRotateWithRefresh_Ours(benchmark::State& state) {
    Pictures& p = ThePictures();
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path path = p.Fresh("sideways.jpg", "upright.jpg");
        fs::remove_all(p.folder / "[Originals]");
        const DirEntryRefCountPtr item = p.data.GetDirEntry(win::Utf8ToWide(path.string()));
        state.ResumeTiming();
        // The orientation as the catalogue's record holds it (this manager has no catalogue).
        const std::optional<unsigned> angle = AutoRotateAngle(L"6", false, 0);
        if (!angle || CRotate::RotateFile(item, *angle, 0, 1, nullptr, nullptr, 1, 1) != 1) {
            state.SkipWithError("not rotated");
            break;
        }
        Image picture(item->GetPath().c_str());
        ImageLoadOptions options;
        options.width = 160;
        options.height = 120;
        if (!picture.Decode(options)) {
            state.SkipWithError("no thumbnail");
            break;
        }
    }
}
void BM_AutoRotateWithRefresh_Jpegtran(benchmark::State& state) {
    RotatePeer(state, "jpegtran -rotate 90 -outfile peer.jpg sideways.jpg");
}
BENCHMARK(BM_AutoRotateWithRefresh_Ours)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_AutoRotateWithRefresh_Jpegtran)->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_LosslessJpeg_Ours(benchmark::State& state) { RotateOurs(state, "master.jpg", "ours.jpg"); }
void BM_LosslessJpeg_Jpegtran(benchmark::State& state) {
    RotatePeer(state, "jpegtran -rotate 90 -trim -copy all -outfile peer.jpg master.jpg");
}
void BM_DecodedPng_Ours(benchmark::State& state) { RotateOurs(state, "master.png", "ours.png"); }
void BM_DecodedPng_VipsRot(benchmark::State& state) { RotatePeer(state, "vips rot master.png peer.png d90"); }

BENCHMARK(BM_LosslessJpeg_Ours)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_LosslessJpeg_Jpegtran)->Unit(benchmark::kMillisecond)->Iterations(8);
BENCHMARK(BM_DecodedPng_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DecodedPng_VipsRot)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
