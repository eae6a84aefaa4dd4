// Opening the difference window on two 24-megapixel pictures (6000 x 4000, colour channels
// amplified 10 times, with the mean differences and both pictures' histograms) until its picture
// has painted, beside ImageMagick's count of the differing pixels of the same two pictures
// (`compare -metric AE`, run as a process) in the same run. Goal: no slower than the peer.
// Needs a display: run under xvfb-run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <wx/app.h>
#include <wx/frame.h>

#include "Compare/DifferenceTexts.h"
#include "CompareUI/ImageDifferenceFrame.h"
#include "ImageLib/DIB.h"
#include "ImageLib/DIBManager.h"
#include "WindowBench.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// The picture as a binary PPM, which ImageMagick reads without decoding work of its own.
bool WritePpm(const CDIBPtr& picture, const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    std::string row(size_t(kWidth) * 3, '\0');
    for (int y = 0; y < kHeight; ++y) {
        const uint8_t* p = picture->GetScanLine(y);
        for (int x = 0; x < kWidth; ++x) {
            row[size_t(x) * 3] = char(p[3 * x + 2]);
            row[size_t(x) * 3 + 1] = char(p[3 * x + 1]);
            row[size_t(x) * 3 + 2] = char(p[3 * x]);
        }
        out.write(row.data(), std::streamsize(row.size()));
    }
    return bool(out);
}

struct Setup {
    bool ok = false;
    fs::path folder;
    CDIBPtr first, second;
    wxFrame* comparison = nullptr;
    Setup() {
        folder = StartWindowBench("compare-difference-bench");
        if (folder.empty()) return;
        // A noisy gradient, and the same with every fourth row brightened in a band.
        first = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
        second = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
        if (first.IsNull() || second.IsNull()) return;
        for (int y = 0; y < kHeight; ++y) {
            uint8_t* a = first->GetScanLine(y);
            uint8_t* b = second->GetScanLine(y);
            for (int x = 0; x < kWidth; ++x, a += 3, b += 3) {
                const int noise = (x * 7919 + y * 104729) % 23;
                a[0] = uint8_t(x * 255 / kWidth + noise);
                a[1] = uint8_t(y * 255 / kHeight + noise);
                a[2] = uint8_t(((x / 64 + y / 64) & 1) * 120 + noise * 3);
                const bool changed = y % 4 == 0 && x > kWidth / 4 && x < kWidth / 2;
                for (int c = 0; c < 3; ++c) b[c] = changed ? uint8_t(std::min(255, a[c] + 30)) : a[c];
            }
        }
        if (!WritePpm(first, folder / "first.ppm") || !WritePpm(second, folder / "second.ppm")) return;
        comparison = new wxFrame(nullptr, wxID_ANY, "Compare Pictures", wxPoint(0, 0), wxSize(800, 600));
        comparison->Show();
        ok = true;
    }
    ~Setup() { fs::remove_all(folder); }
};

Setup& S() {
    static Setup setup;
    return setup;
}

void BM_OpenDifferenceFrame(benchmark::State& state) {
    if (!S().ok) return state.SkipWithError("no display: run under xvfb-run");
    for (auto _ : state) {
        auto* frame = new CImageDifferenceFrame(S().comparison);
        if (!frame->Create()) return state.SkipWithError("the window was not made");
        frame->SetSize(1600, 1000);
        frame->GetDialog()->SetAmplification(10);
        frame->GetDialog()->SetDifferenceKind(kDifferenceChannels);
        frame->SetImages(S().first, S().second);
        frame->SetImageNames(L"first.ppm", L"second.ppm");
        frame->ComputeStatistics();
        frame->ShowDifference(10);
        // The picture's view is the frame's child beside the side panel: its first paint ends the
        // opening.
        bool painted = false;
        for (wxWindow* child : frame->GetChildren())
            if (child != frame->GetDialog())
                child->Bind(wxEVT_PAINT, [&painted](wxPaintEvent& event) {
                    painted = true;
                    event.Skip();
                });
        frame->Show();
        for (int turn = 0; !painted && turn < 2000; ++turn) {
            TurnEvents();
            if (!painted) ::usleep(500);
        }
        if (!painted) return state.SkipWithError("the picture never painted");
        state.PauseTiming();
        frame->Close();
        for (int i = 0; i < 10; ++i) TurnEvents();
        state.ResumeTiming();
    }
    state.SetLabel("kind 3, amplification 10, 6000 x 4000");
}
BENCHMARK(BM_OpenDifferenceFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// The peer: ImageMagick counts the pixels that differ between the same two pictures.
void BM_ImageMagickCompareAE(benchmark::State& state) {
    if (!S().ok) return state.SkipWithError("no display: run under xvfb-run");
    const std::string command = "compare -metric AE " + (S().folder / "first.ppm").string() + " " +
                                (S().folder / "second.ppm").string() + " null: 2>&1";
    long counted = 0;
    for (auto _ : state) {
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return state.SkipWithError("no ImageMagick");
        char answer[64] = {};
        if (!std::fgets(answer, sizeof answer, pipe)) answer[0] = 0;
        ::pclose(pipe);
        counted = long(std::strtod(answer, nullptr));  // large counts come as "1.49e+06"
    }
    if (counted == 0) state.SkipWithError("ImageMagick counted nothing");
    state.SetLabel("peer: compare -metric AE, " + std::to_string(counted) + " pixels differ");
}
BENCHMARK(BM_ImageMagickCompareAE)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
