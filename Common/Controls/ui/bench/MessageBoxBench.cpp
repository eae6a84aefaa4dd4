// Showing a typical message box (60 words, three buttons): construction, layout with the
// rich-text drawer and the first paint, beside the toolkit's generic message dialog with the same
// text shown the same way. Run under xvfb-run.
#include "ControlsUI/PPMessageBox.h"
#include "BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <wx/msgdlg.h>

namespace {

const wchar_t kWords[] =
    L"The pictures you selected are also used by two albums and one slide show. Deleting them removes "
    L"them from the catalog and from the disk, and the albums and the slide show will show empty places "
    L"where they were. You can move the pictures to the recycle bin instead and keep them for later. "
    L"Do you want to delete the pictures now?";

// The generic dialog builds its windows when shown modally; this runs that step alone.
class GenericBox : public wxGenericMessageDialog {
public:
    using wxGenericMessageDialog::wxGenericMessageDialog;
    void Build() { DoCreateMsgdialog(); }
};

void FirstPaint(wxDialog& dialog) {
    dialog.Show();
    dialog.Update();
    wxTheApp->Yield(true);
    dialog.Hide();
}

void BM_PPMessageBoxShow(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    MessageBoxParams params;
    params.caption = L"Delete pictures";
    params.messageText = kWords;
    params.style = 3 | 0x30 | PPMB_NOSOUND;
    for (auto _ : state) {
        CPPMessageBoxTemplate box(params);
        FirstPaint(box);
    }
}
BENCHMARK(BM_PPMessageBoxShow)->Unit(benchmark::kMillisecond);

void BM_GenericMessageDialogShow(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    for (auto _ : state) {
        GenericBox box(nullptr, kWords, "Delete pictures", wxYES_NO | wxCANCEL | wxICON_WARNING);
        box.Build();
        FirstPaint(box);
    }
}
BENCHMARK(BM_GenericMessageDialogShow)->Unit(benchmark::kMillisecond);

}  // namespace
