// What the viewer's benchmarks share: the toolkit started once (the benches of one program share
// it), a folder of the bench's own for the registry and the trash, the colour scheme, the language
// bundle and the codec plug-ins, the photograph-like 6000 x 4000 JPEGs they open (written by
// cjpeg), and the loop that turns the toolkit until a paint has ended.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/image.h>

#include "Chrome/UiColorScheme.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/DIBManager.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace viewer_bench {

namespace fs = std::filesystem;

inline constexpr int kPictureWidth = 6000, kPictureHeight = 4000;
// The frames and views measure at the size of a full HD screen.
inline constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

// The toolkit, the bundle and the codec plug-ins of one bench, in a folder named after it; `ok`
// false without a display or when the toolkit could not start.
struct Setting {
    bool ok = false;
    fs::path folder;
    CPlugInManager plugIns;
    ResourceModule bundle;

    explicit Setting(const std::string& name) {
        if (!std::getenv("DISPLAY")) return;
        folder = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        ::setenv("LUMVUE_REGISTRY_DIR", folder.c_str(), 1);
        ::setenv("GDK_BACKEND", "x11", 1);
        // The deletes' trash lies in the bench's folder (GLib reads this once, at its first use).
        ::setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
        if (!wxTheApp) {
            static int argc = 1;
            static char program[] = "ViewerUI_bench";
            static char* argv[] = {program, nullptr};
            wxApp::SetInstance(new wxApp);
            if (!wxEntryStart(argc, argv)) return;
            wxTheApp->CallOnInit();
        }
        FillUiColorSchemeTable();
        SetUiColorScheme(GetDefaultUiColorScheme());
        std::wstring error;
        LoadResourceFiles(LUMVUE_BUNDLE, bundle, error);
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
        SetImagePlugInManager(&plugIns);
        ok = true;
    }
    ~Setting() {
        if (!folder.empty()) fs::remove_all(folder);
    }
    Setting(const Setting&) = delete;
    Setting& operator=(const Setting&) = delete;
};

// A photograph-like picture of 6000 x 4000: gradients and texture.
inline wxImage PhotoLikePicture() {
    wxImage picture(kPictureWidth, kPictureHeight, false);
    unsigned char* data = picture.GetData();
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x, data += 3) {
            const int noise = (x * 7919 + y * 104729) % 23;
            data[0] = uint8_t(x * 255 / kPictureWidth + noise);
            data[1] = uint8_t(y * 255 / kPictureHeight + noise);
            data[2] = uint8_t(((x / 64 + y / 64) & 1) * 120 + noise * 3);
        }
    return picture;
}

// `picture` compressed by cjpeg at quality 90 into each of `jpegs` (through a PPM in `scratch`);
// false when one could not be written.
inline bool WriteJpegs(const wxImage& picture, const std::vector<fs::path>& jpegs, const fs::path& scratch) {
    const fs::path ppm = scratch / "picture.ppm";
    {
        std::ofstream out(ppm, std::ios::binary);
        out << "P6\n" << picture.GetWidth() << " " << picture.GetHeight() << "\n255\n";
        out.write(reinterpret_cast<const char*>(picture.GetData()),
                  std::streamsize(size_t(picture.GetWidth()) * size_t(picture.GetHeight()) * 3));
    }
    bool written = true;
    for (const fs::path& jpeg : jpegs)
        written = written &&
                  std::system(("cjpeg -quality 90 -outfile '" + jpeg.string() + "' '" + ppm.string() + "'").c_str()) == 0;
    fs::remove(ppm);
    return written;
}

// False, with the benchmark skipped, when the bench's setting is not ready.
inline bool Ready(const Setting& setting, benchmark::State& state) {
    if (!setting.ok) state.SkipWithError("no display or no cjpeg: run under xvfb-run with libjpeg-turbo-progs");
    return setting.ok;
}

// The bytes of a file, as a peer reads it before it decodes.
inline std::vector<uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One turn of the toolkit: posted events, then what the windowing system has queued.
inline void Turn() {
    wxTheApp->ProcessPendingEvents();
    wxYield();
}

// Turns the toolkit until `done` answers true.
template <class Done>
void RunUntil(Done done) {
    while (!done()) {
        Turn();
        if (!done()) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
}

// A frame of a bench destroyed, and the toolkit turned until it has gone.
inline void DestroyAndTurn(wxWindow* frame) {
    frame->Destroy();
    for (int i = 0; i < 10; ++i) Turn();
}

}  // namespace viewer_bench
