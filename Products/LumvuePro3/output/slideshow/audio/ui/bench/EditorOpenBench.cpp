// The audio annotation editor from its entry point (`EditAudioAnnotation`, what the browser's
// Record or Edit command calls) to the editor ready: the dialog built and shown, the capture
// device initialised and its formats probed. Beside it the same dialog opened over the media
// layer's fake capture device, which costs no GStreamer source. Goal: at most 300 ms more than
// the fake device. The first run goes over the system's capture devices (the device monitor and
// the default source), or over $LUMVUE_CAPTURE_SOURCE when it is set. Run under a display
// (xvfb-run).
#include <benchmark/benchmark.h>

#include <chrono>

#include <wx/app.h>
#include <wx/eventfilter.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "FoundationUI/WindowHelpers.h"
#include "Media/AudioElements.h"
#include "Media/CaptureDevice.h"
#include "SoundEditorUI/DlgAudioEditor.h"

namespace {

using Clock = std::chrono::steady_clock;

bool StartToolkit() {
    static const bool started = [] {
        static int argc = 1;
        static char name[] = "EditorOpenBench";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        return wxEntryStart(argc, argv);
    }();
    return started;
}

// Notes when the editor's initialisation has run and then ends the dialog: the time is taken
// right after its init-dialog handler, where the editor says it is ready.
class ReadyWatch : public wxEventFilter {
public:
    ReadyWatch() { wxEvtHandler::AddFilter(this); }
    ~ReadyWatch() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() != wxEVT_INIT_DIALOG) return Event_Skip;
        if (auto* editor = dynamic_cast<CDlgAudioEditor*>(event.GetEventObject())) {
            editor->CallAfter([this, editor] {
                ready = Clock::now();
                if (editor->IsModal()) editor->EndModal(wxID_CANCEL);
            });
        }
        return Event_Skip;
    }
    Clock::time_point ready{};
};

void OpenUntilReady(benchmark::State& state, bool fake) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    media::SetAudioSinkDescription("fakesink sync=true");
    media::SetFakeCaptureDevice(fake);
    // A failed start would ask with a message box; here it ends the run instead.
    bool failed = false;
    const MessageBoxHandler previous = SetMessageBoxHandler([&](wxWindow*, const std::wstring&, const std::wstring&, UINT) {
        failed = true;
        return IDOK;
    });
    auto* owner = new wxFrame(nullptr, wxID_ANY, "Browser", wxPoint(40, 40), wxSize(640, 480));
    owner->Show();
    ReadyWatch watch;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        EditAudioAnnotation(DirEntryRefCountPtr(), nullptr, owner);
        if (failed) break;
        state.SetIterationTime(std::chrono::duration<double>(watch.ready - start).count());
        wxTheApp->ProcessIdle();
    }
    owner->Destroy();
    wxTheApp->ProcessIdle();
    SetMessageBoxHandler(previous);
    media::SetFakeCaptureDevice(false);
    if (failed) state.SkipWithError("the editor could not start its capture");
}

void BM_EditorReadyOverTheCaptureDevices(benchmark::State& state) { OpenUntilReady(state, false); }
BENCHMARK(BM_EditorReadyOverTheCaptureDevices)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EditorReadyOverTheFakeDevice(benchmark::State& state) { OpenUntilReady(state, true); }
BENCHMARK(BM_EditorReadyOverTheFakeDevice)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
