// Opening the settings dialog until its preview is on the screen with its first frame (the GL
// engine draws the first still as it makes its window) and plays, beside opening the same dialog
// with the preview switched off (the page's engine factory left empty): what the live preview
// adds to the dialog's opening. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/timer.h>

#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "SlideShow/SlideShowOptions.h"
#include "SlideShowRunUI/SlideShowDlg.h"
#include "SlideShowUI/D3DSlideShow.h"
#include "WinTesting/ScratchRegistry.h"

namespace {

namespace fs = std::filesystem;

bool Start() {
    static int argc = 1;
    static wxChar arg0[] = wxT("slideshow_dialog_bench");
    static wxChar* argv[] = {arg0, nullptr};
    static const bool started = [] {
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv)) return false;
        static ResourceModule bundle;
        std::wstring error;
        const fs::path folder = fs::path(LUMVUE_SOURCE_ROOT) / "Resources/1033";
        LoadStringTableFile(folder / "strings.txt", bundle, error);
        LoadResourceFiles(folder, bundle, error);
        SetDefaultResourceModule(&bundle);
        return true;
    }();
    return started;
}

// One opening: the dialog's window made and shown, until `ready`; then it closes.
template <class Ready>
void OpenOnce(CSlideShowOptions& options, CSlideShow& engine, Ready ready) {
    CSlideShowDlg dialog(nullptr);
    dialog.SetOptions(&options, nullptr);
    dialog.SetShow(&engine, TRUE);
    dialog.HideSourcePage();
    wxTimer poll;
    poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        wxDialog* window = dialog.Window();
        if (window && window->IsShownOnScreen() && ready(dialog)) window->EndModal(wxID_CANCEL);
    });
    poll.Start(1);
    dialog.DoModal();
}

void BM_OpenSettingsUntilThePreviewPlays(benchmark::State& state) {
    if (!Start()) return state.SkipWithError("no display");
    wintest::ScratchRegistry registry;
    CSlideShowOptions options(L"Software\\LumvueBench", kSlideShowValuePrefix);
    CD3DSlideShow engine;
    CSlideShowBasicPage::ResetPreviewFactory();
    for (auto _ : state)
        OpenOnce(options, engine, [](CSlideShowDlg& dialog) {
            CSlideShow* preview = dialog.BasicPage().Preview();
            wxWindow* window = dialog.Window()->FindWindow(int(CSlideShowBasicPage::kPreviewId));
            return preview && preview->IsPlaying() && window && window->IsShownOnScreen();
        });
}
BENCHMARK(BM_OpenSettingsUntilThePreviewPlays)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The peer: the same dialog with no preview, until it is on the screen.
void BM_OpenSettingsWithoutPreview(benchmark::State& state) {
    if (!Start()) return state.SkipWithError("no display");
    wintest::ScratchRegistry registry;
    CSlideShowOptions options(L"Software\\LumvueBench", kSlideShowValuePrefix);
    CD3DSlideShow engine;
    CSlideShowBasicPage::SetPreviewFactory(nullptr);
    for (auto _ : state) OpenOnce(options, engine, [](CSlideShowDlg&) { return true; });
    CSlideShowBasicPage::ResetPreviewFactory();
}
BENCHMARK(BM_OpenSettingsWithoutPreview)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
