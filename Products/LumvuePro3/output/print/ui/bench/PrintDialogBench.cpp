// Opening the print dialog over 500 selected JPEGs until its first composition is done (the page
// information of every picture read, the full pages composed), beside opening GTK's print dialog
// (wxPrintDialog) until it is on the screen. Run under xvfb-run.
#include <benchmark/benchmark.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/printdlg.h>

#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Foundation/ThreadLib.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "ImageLib/DIBManager.h"
#include "PrintUI/PrintComponent.h"
#include "PrintUI/PrintDlg.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 500;

// The toolkit, the thread layer, the codecs and a registry of the run's own, once.
struct Setting {
    fs::path folder;
    CPlugInManager plugIns;
    CDirRefTable items;
    bool ok = false;
    Setting() {
        std::string pattern = (fs::temp_directory_path() / "lumvue-print-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        fs::create_directories(folder / "hives");
        ::setenv("LUMVUE_REGISTRY_DIR", (folder / "hives").c_str(), 1);
        static int argc = 1;
        static wxChar arg0[] = wxT("print_dialog_bench");
        static wxChar* argv[] = {arg0, nullptr};
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv) || !ThreadLib::Init(31, 0)) return;
        InitDIBManager();
        LoadCodecPlugIns(plugIns, (folder / "journal").string());
        const fs::path first = folder / "p.jpg";
        const std::string command = "convert -size 640x480 gradient:gray-white -depth 8 ppm:- | cjpeg -quality 80 > '" +
                                    first.string() + "'";
        if (std::system(command.c_str()) != 0) return;
        for (int i = 0; i < kPictures; ++i) {
            const fs::path copy = folder / ("p" + std::to_string(i) + ".jpg");
            fs::copy_file(first, copy, fs::copy_options::overwrite_existing);
            FindData data;
            data.name = copy.filename().wstring();
            items.Add(DirEntryRefCountPtr(new CDirEntry(copy.wstring(), std::move(data))));
        }
        ok = true;
    }
    ~Setting() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Setting& Once() {
    static Setting setting;
    return setting;
}

void BM_OpenPrintDialogToFirstComposition(benchmark::State& state) {
    Setting& s = Once();
    if (!s.ok) return state.SkipWithError("no display or no JPEG tools");
    CPrintComponent component;
    component.SetModalRunner([](CPrintDlg& dlg) {
        // Ended as soon as the first composition's pages are there.
        dlg.Bind(wxEVT_IDLE, [&dlg](wxIdleEvent& event) {
            if (dlg.IsModal() && !dlg.IsClosing() && dlg.Workers().ArePagesReady()) dlg.CancelDialog();
            else event.RequestMore();
        });
        return dlg.ShowModal();
    });
    for (auto _ : state) {
        component.PrintItems(MakePrintRequest(L"Software\\Lumvue Bench", L"Bench"), nullptr, s.items,
                             {CPrintDlgSettings::kLaunchFullPage, kPrintFullPage});
    }
    state.counters["pictures"] = kPictures;
}
BENCHMARK(BM_OpenPrintDialogToFirstComposition)->Unit(benchmark::kMillisecond)->UseRealTime();

// Cancels GTK's print dialog once it is on the screen.
gboolean CancelWhenShown(gpointer) {
    bool answered = false;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        if (!GTK_IS_PRINT_UNIX_DIALOG(w->data) || !gtk_widget_get_mapped(GTK_WIDGET(w->data))) continue;
        gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
        answered = true;
    }
    g_list_free(windows);
    return answered ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// The peer: the toolkit's own print dialog, opened and shown on the same display.
void BM_OpenGtkPrintDialog(benchmark::State& state) {
    if (!Once().ok) return state.SkipWithError("no display");
    for (auto _ : state) {
        wxPrintDialogData data;
        wxPrintDialog dialog(nullptr, &data);
        g_timeout_add(1, CancelWhenShown, nullptr);
        dialog.ShowModal();
    }
}
BENCHMARK(BM_OpenGtkPrintDialog)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
