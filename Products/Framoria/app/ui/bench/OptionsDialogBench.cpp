// A photo frame's options dialog from its construction to its first paint (filled from its frame,
// shown, painted), beside a bare wxDialog with the same controls (lists, sliders, boxes, buttons,
// labels and group boxes) in one column, built and shown the same way. Goal: at most 1.5 times the peer. Run under a display (xvfb-run).
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "FramoriaAppUI/OptionsDlg.h"

namespace {

// The result sits in a static, so the toolkit is started once, by whichever benchmark runs first,
// and a failed start is remembered instead of being tried again.
bool StartToolkit() {
    static const bool started = [] {
        // Static, because the toolkit takes argc by reference and may keep argv beyond this call.
        static int argc = 1;
        static char name[] = "OptionsDialogBench";
        static char* argv[] = {name, nullptr};
        // Set before wxEntryStart, which would otherwise create an application object itself.
        wxApp::SetInstance(new wxApp);
        return wxEntryStart(argc, argv);
    }();
    return started;
}

// A frame that answers the dialog with a frame's defaults and draws nothing.
struct StillFrame : IOptionsFrame {
    // Created along with the struct, so StartToolkit must have succeeded first. The struct doesn't
    // free it; the benchmark calls Destroy on it.
    wxFrame* window = new wxFrame(nullptr, wxID_ANY, "Frame", wxPoint(900, 40), wxSize(320, 240));
    std::wstring folder = L"/home/ann/Pictures", section = L"Frame1";
    BOOL paused = FALSE;
    wxWindow* GetFrameWindow() const override { return window; }
    int GetOpacity() const override { return 95; }
    int GetSlideDuration() const override { return 10; }
    int GetRandomOrder() const override { return 0; }
    int GetTransitionIndex() const override { return 0; }
    int GetSizeIndex() const override { return 1; }
    int GetStyleIndex() const override { return 0; }
    std::wstring GetThemeName() const override { return L"Ebony"; }
    const std::wstring& GetPictureFolder() const override { return folder; }
    int GetIncludeSubfolders() const override { return 1; }
    const std::wstring& GetSectionName() const override { return section; }
    int GetOwnerFrameCount() const override { return 2; }
    BOOL IsShowPaused() const override { return paused; }
    void PauseShow(BOOL p) override { paused = p; }
    // Empty, like the two below, so that no drawing by the frame is counted in the dialog's time.
    void HideButtons(BOOL, BOOL) override {}
    void Render(int, bool) override {}
    void ApplyOptions(const std::wstring&, int, int, int, int, int, int, int, BOOL, BOOL, BOOL) override {}
};

// Shows `dialog` and runs the toolkit until its first paint has been handled.
void ShowUntilPainted(wxDialog* dialog) {
    bool painted = false;
    // Bound before Show, so the first paint can't be missed. The flag is set at the start of the
    // handling, but the loop tests it only after Yield has returned, so the rest of that paint is
    // timed too.
    dialog->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
        painted = true;
        // Lets the dialog's own paint handling run as well.
        event.Skip();
    });
    dialog->Show();
    while (!painted) wxTheApp->Yield(true);
}

void BM_OptionsDialogToFirstPaint(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    StillFrame frame;
    frame.window->Show();
    for (auto _ : state) {
        auto* dialog = new COptionsDlg(&frame, frame.window);
        // Called directly because ShowModal would block in its own event loop.
        dialog->OnInitDialog();
        ShowUntilPainted(dialog);
        state.PauseTiming();
        // Without ShowModal the frame has to be restored by hand, before the dialog goes.
        dialog->DestroyWindow();
        dialog->Destroy();
        // Destroy only queues a top-level window for deletion; the idle pass deletes it, so
        // dialogs don't pile up from one iteration to the next.
        wxTheApp->ProcessIdle();
        state.ResumeTiming();
    }
    frame.window->Destroy();
}
// The library picks the iteration count to fill two seconds, teardown excluded: at 20 ms a dialog,
// about 100 iterations.
BENCHMARK(BM_OptionsDialogToFirstPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_BareDialogToFirstPaint(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    auto* owner = new wxFrame(nullptr, wxID_ANY, "Frame", wxPoint(900, 40), wxSize(320, 240));
    owner->Show();
    for (auto _ : state) {
        auto* dialog = new wxDialog(owner, wxID_ANY, "Photo Frame Options");
        auto* column = new wxBoxSizer(wxVERTICAL);
        // Proportion 0 keeps each control at its own height, while wxEXPAND stretches it to the
        // column's width.
        auto add = [&](wxWindow* control) { column->Add(control, 0, wxEXPAND | wxALL, 3); };
        add(new wxTextCtrl(dialog, wxID_ANY, "/home/ann/Pictures"));
        for (const char* text : {"Browse...", "Help", "Save as Default", "Cancel", "OK"}) add(new wxButton(dialog, wxID_ANY, text));
        for (const char* text : {"Include subfolders", "Apply to all photo frames", "Always on top",
                                 "Apply to all photo frames", "Start the photo frames when I log on"})
            add(new wxCheckBox(dialog, wxID_ANY, text));
        // Arguments are value, minimum, maximum. Both sliders start where StillFrame puts the real
        // dialog, at 10 and 95, matching the labels below.
        add(new wxSlider(dialog, wxID_ANY, 10, 1, 74));
        add(new wxSlider(dialog, wxID_ANY, 95, 20, 100));
        for (const char* text : {"10 seconds", "95%", "Folder:", "Show each picture for:", "Order:", "Transition:",
                                 "Opacity:", "Size:", "Theme:"})
            add(new wxStaticText(dialog, wxID_ANY, text));
        for (const char* text : {"Pictures", "Slide show", "Frame"}) add(new wxStaticBox(dialog, wxID_ANY, text));
        // Each wxArrayString copies its strings while the temporary array still lives. The leading
        // count must equal the array's size.
        for (const wxArrayString& entries : {wxArrayString{2, std::array<wxString, 2>{"In order", "Random"}.data()},
                                             wxArrayString{3, std::array<wxString, 3>{"None", "Slide", "Fade"}.data()},
                                             wxArrayString{3, std::array<wxString, 3>{"Small", "Medium", "Large"}.data()},
                                             wxArrayString{3, std::array<wxString, 3>{"Ebony", "Paper", "Silver"}.data()}}) {
            auto* list = new wxChoice(dialog, wxID_ANY, wxDefaultPosition, wxDefaultSize, entries);
            // A wxChoice starts with nothing selected, so the first entry is chosen to have text
            // to paint.
            list->SetSelection(0);
            add(list);
        }
        // Fitted after the last control is added, since the size comes from the column's contents,
        // and before centring, which depends on that size.
        dialog->SetSizerAndFit(column);
        dialog->CentreOnParent();
        ShowUntilPainted(dialog);
        state.PauseTiming();
        dialog->Destroy();
        wxTheApp->ProcessIdle();
        state.ResumeTiming();
    }
    owner->Destroy();
}
BENCHMARK(BM_BareDialogToFirstPaint)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
