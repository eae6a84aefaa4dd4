// The sound-annotation player's Play up to its start report for a short wave made by sox, beside
// a bare wxMediaCtrl on the same back end loading and playing the same file until it plays, in
// the same process and run (run under xvfb-run). Goal: at most 1.2 × the bare control + 5 ms.
#include <benchmark/benchmark.h>

#include <wx/frame.h>
#include <wx/mediactrl.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "BenchToolkit.h"
#include "ChromeUI/SoundAnnotationPlayer.h"

namespace {

// A half-second tone, made once for the binary.
const std::filesystem::path& ShortWave() {
    static const std::filesystem::path path = [] {
        const std::filesystem::path made =
            std::filesystem::temp_directory_path() / ("sound-play-bench-" + std::to_string(::getpid()) + ".wav");
        const std::string command = "sox -n -r 22050 -b 16 -c 1 '" + made.string() + "' synth 0.5 sine 440 vol 0.3";
        if (std::system(command.c_str()) != 0) return std::filesystem::path();
        std::atexit([] { std::filesystem::remove(ShortWave()); });
        return made;
    }();
    return path;
}

void BM_SoundAnnotationPlay(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    if (ShortWave().empty()) return state.SkipWithError("sox made no wave");
    SoundAnnotationPlayer player;
    const std::wstring file = ShortWave().wstring();
    for (auto _ : state) {
        bool started = false;
        const int played = player.Play(file, L"item", 1, [&](intptr_t, int event) {
            started = started || event == SoundAnnotationPlayer::kStarted;
        }, 0);
        if (played != 1 || !started) return state.SkipWithError("the sound did not start");
        state.PauseTiming();
        player.Stop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SoundAnnotationPlay)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// What a caller without the player writes: a new control on a hidden window, Load and Play,
// then the toolkit's events handled until the control plays.
void BM_BareMediaCtrlLoadAndPlay(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    if (ShortWave().empty()) return state.SkipWithError("sox made no wave");
    auto* hidden = new wxFrame(nullptr, wxID_ANY, "bare media");
    hidden->Hide();
    const wxString file(ShortWave().wstring());
    for (auto _ : state) {
        auto* media = new wxMediaCtrl();
        media->Create(hidden, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(1, 1), 0, wxMEDIABACKEND_GSTREAMER);
        if (!media->Load(file) || !media->Play()) {
            delete media;
            hidden->Destroy();
            return state.SkipWithError("the control did not play");
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (media->GetState() != wxMEDIASTATE_PLAYING && std::chrono::steady_clock::now() < until) {
            wxTheApp->Yield(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        state.PauseTiming();
        media->Stop();
        delete media;
        state.ResumeTiming();
    }
    hidden->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_BareMediaCtrlLoadAndPlay)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
