// The set-metadata wizard's main page over 5,000 selected files, made and shown until its preview
// has painted, beside the toolkit's own notebook with a control of the same kind per field, the
// page's combo boxes and buttons and an empty list, shown the same way (goal: at most 1.5 times).
// Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include "BatchClassic/BatchSetMetadata.h"
#include "BatchClassic/SetMetadataFields.h"
#include "BatchClassicUI/SetMetadataWizard.h"
#include "BenchToolkit.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "FakeCatalog.h"
#include "Win/TextCodec.h"

namespace {

namespace fs = std::filesystem;
// Times two ways of opening a window, ten rounds apiece, each ending once a list has painted. One
// benchmark opens the real wizard page over a shared, once-built set of files and an initialized
// operation; the other builds a dialog of stock controls from the same field table, so a new table
// row reaches both. ShowUntilPainted does the showing and waiting for both, which keeps the two
// times comparable. Construction, painting and destruction all fall inside the timed loops, while
// starting the toolkit and making the files stay outside.
constexpr int kFiles = 5000;
// Given both to the operation's Initialize and to the page, so the two work on the same key.
constexpr const wchar_t* kAppKey = L"Software\\LumvueBench\\SetMetadataWizard";

// Member order matters here: the manager is given the catalog's address, and the operation those
// of the tables and the counter, so each is declared after what it points to and destroyed before
// it.
struct Files {
    Files() {
        root = fs::temp_directory_path() / "setmetadata-wizard-bench";
        fs::create_directories(root);
        for (int i = 0; i < kFiles; ++i) {
            const fs::path path = root / ("IMG_" + std::to_string(10000 + i) + ".jpg");
            // Files from an earlier run are kept and reused, so only the first run writes them.
            // The names run from IMG_10000.jpg to IMG_14999.jpg, and the content is a single byte,
            // not a picture.
            if (!fs::exists(path)) std::ofstream(path) << "x";
            items.Add(manager.GetDirEntry(win::Utf8ToWide(path.string())));
        }
        operation.SetItems(&items);
        operation.Initialize(kAppKey);
    }
    fs::path root;
    FakeCatalog catalog;
    CDataManager manager{&catalog};
    CDirRefTable items, changed, added, removed;
    int created = 0;
    CBatchSetMetadata operation{nullptr, &changed, &added, &removed, &created, L"x.chm", true};
};

// Built at the first call and kept until the program ends, so later rounds reuse the same entries
// and the same operation, with whatever state earlier pages left in it.
Files& TheFiles() {
    static Files files;
    return files;
}

// Shows `window`, runs the toolkit until `list` is on the screen and has it paint there.
void ShowUntilPainted(wxWindow* window, wxWindow* list) {
    window->Show();
    // The wait gives up after five seconds without reporting it; such a round still counts, and
    // shows up as a time above 5000 ms.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!list->IsShownOnScreen() && std::chrono::steady_clock::now() < end) wxTheApp->Yield(true);
    // Update paints the invalid area at once instead of at some later event, so the painting falls
    // inside the measured round. The yield after it handles what is still queued.
    list->Update();
    wxTheApp->Yield(true);
}

void BM_OpenMainPageOver5000Files(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    // Fetched before the loop so that making 5,000 files and their entries is not timed.
    Files& files = TheFiles();
    int formatted = 0;
    for (auto _ : state) {
        auto* sheet = new CBatchSetMetadataPropertySheet(nullptr, files.operation);
        auto* page = new CBatchSetMetadataMainDialog(sheet, files.operation, kAppKey, true);
        sheet->GetPageAreaSizer()->Add(page);
        sheet->SetPageSize(sheet->FromDIP(wxSize(600, 520)));
        sheet->CreateResetButton(page);
        sheet->ShowPage(page);
        ShowUntilPainted(sheet, page->GetPreview());
        // Read before the sheet is destroyed, as the page goes with it. Each round overwrites the
        // value, so the counter shows the last round's number, not a sum.
        formatted = page->GetFormattedCells();
        sheet->Destroy();
        wxTheApp->Yield(true);
    }
    state.counters["formatted"] = formatted;
}
BENCHMARK(BM_OpenMainPageOver5000Files)->Unit(benchmark::kMillisecond)->Iterations(10);

// The toolkit's own controls of the page: per field row its kind's control and a button.
void BM_BareNotebookWithTheSameControls(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    using Kind = BatchSetMetadata::FieldKind;
    for (auto _ : state) {
        auto* dialog = new wxDialog(nullptr, wxID_ANY, L"Set Metadata", wxDefaultPosition, wxDefaultSize,
                                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
        auto* body = new wxBoxSizer(wxVERTICAL);
        auto* book = new wxNotebook(dialog, wxID_ANY);
        // One notebook page per number, in this order. The field table is scanned once for each,
        // and a row whose tabID is not listed here gets no controls, so a new tab must be added to
        // keep the comparison fair.
        const int tabs[] = {4616, 4617, 4619, 4634, 4635, 4620, 4615};
        for (const int tab : tabs) {
            auto* panel = new wxPanel(book);
            // Three columns, so each field must add exactly three items: label, cell and button.
            // The controls sit in a sizer of their own for that reason: a date field with a
            // reference label has a date picker, a time picker and a text box, yet fills one
            // column.
            auto* rows = new wxFlexGridSizer(3, 4, 6);
            for (const BatchSetMetadata::FieldRow& row : BatchSetMetadata::FieldTable()) {
                if (row.tabID != tab) continue;
                rows->Add(new wxStaticText(panel, wxID_ANY, row.settingName));
                wxSizer* cell = new wxBoxSizer(wxHORIZONTAL);
                if (row.kind == Kind::Date) {
                    cell->Add(new wxDatePickerCtrl(panel, wxID_ANY, wxDefaultDateTime, wxDefaultPosition, wxDefaultSize,
                                                   wxDP_DROPDOWN | wxDP_SHOWCENTURY | wxDP_ALLOWNONE));
                    cell->Add(new wxTimePickerCtrl(panel, wxID_ANY));
                } else if (row.kind == Kind::Choice) {
                    cell->Add(new wxComboBox(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                             nullptr, wxCB_READONLY));
                } else {
                    cell->Add(new wxTextCtrl(panel, wxID_ANY, L"*"));
                }
                if (row.referenceLabelID) cell->Add(new wxTextCtrl(panel, wxID_ANY, wxEmptyString), 0, wxRESERVE_SPACE_EVEN_IF_HIDDEN);
                rows->Add(cell);
                rows->Add(new wxButton(panel, wxID_ANY, L">", wxDefaultPosition, wxSize(28, 28)));
            }
            panel->SetSizer(rows);
            book->AddPage(panel, std::to_wstring(tab));
        }
        body->Add(book, 1, wxEXPAND);
        for (int i = 0; i < 2; ++i)
            body->Add(new wxComboBox(dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                                     wxCB_READONLY));
        body->Add(new wxButton(dialog, wxID_ANY, L"Save As..."));
        body->Add(new wxButton(dialog, wxID_ANY, L"Delete"));
        auto* list = new wxListCtrl(dialog, wxID_ANY, wxDefaultPosition, wxSize(-1, 140), wxLC_REPORT);
        list->AppendColumn(L"File");
        list->AppendColumn(L"New value");
        body->Add(list, 0, wxEXPAND);
        // Fitting comes first because it sizes the dialog to its content; done after SetSize, it
        // would replace the 620 by 640 size.
        dialog->SetSizerAndFit(body);
        dialog->SetSize(dialog->FromDIP(wxSize(620, 640)));
        ShowUntilPainted(dialog, list);
        // Destroy only queues a dialog for deletion; the yield lets the toolkit carry it out
        // within the round, so windows do not pile up.
        dialog->Destroy();
        wxTheApp->Yield(true);
    }
}
BENCHMARK(BM_BareNotebookWithTheSameControls)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
