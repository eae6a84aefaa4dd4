// A full repaint of the criteria list with 200 rows (list criteria whose lookup names are cached
// after the first paint), beside a plain wxListCtrl in report mode showing the same 200 sentences
// as text in the same run. Needs a display: run under xvfb-run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/listctrl.h>

#include "BrowserSearchUI/SearchAdvancedListView.h"
#include "Chrome/UiColorScheme.h"
#include "Data/MetadataField.h"
#include "Foundation/ResourceModule.h"

namespace {

constexpr int kRows = 200;

bool StartToolkit() {
    static const bool started = [] {
        const auto root = std::filesystem::temp_directory_path() / ("search-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        ::setenv("LUMVUE_REGISTRY_DIR", root.c_str(), 1);
        ::setenv("GDK_BACKEND", "x11", 1);
        static int argc = 1;
        static char name[] = "CriteriaListBench";
        static char* argv[] = {name, nullptr};
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv)) return false;
        wxTheApp->CallOnInit();
        FillUiColorSchemeTable();
        SetUiColorScheme(GetDefaultUiColorScheme());
        return true;
    }();
    return started;
}

// Lets the window manager map the windows and the lists lay themselves out at idle time.
void Settle() {
    for (int i = 0; i < 30; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxYield();
        ::usleep(10000);
    }
}

class NoHost : public ISearchAdvancedHost {
public:
    bool PickFields(std::vector<const MetadataField*>&) override { return false; }
    void ShowMessage(UINT) override {}
    Answer AskEmptyValue(const CSearchProperty&) override { return Answer::Yes; }
    const MetadataField* FieldByID(int32_t) override { return nullptr; }
};

struct Criteria {
    NoHost host;
    CSearchAdvancedModel model{nullptr, host};
    std::vector<std::unique_ptr<MetadataField>> fields;
    ResourceModule texts;
    Criteria() {
        texts.SetString(900, L"Field name");
        SetDefaultResourceModule(&texts);
        for (int i = 0; i < kRows; ++i) {
            fields.push_back(std::make_unique<MetadataField>(1 + i % 300, 0, 0, 0, false, false, 900, false, 0, 0));
            fields.back()->SetKind(i % 2 ? MetadataField::kOpenList : MetadataField::kInteger);
            fields.back()->SetDBID(1000 + i);
            CriterionRow* row = model.Add(fields.back().get());
            if (auto* list = dynamic_cast<CListSearchProperty*>(row->criterion())) list->GetChosen() = {1, 2, 3};
        }
    }
    ~Criteria() { SetDefaultResourceModule(nullptr); }
};

// Invalidates the whole window (the report list paints in a child window) and paints it now.
void Repaint(wxWindow* window) {
    window->Refresh();
    for (wxWindow* child : window->GetChildren()) child->Refresh();
    window->Update();
    for (wxWindow* child : window->GetChildren()) child->Update();
}

void BM_CriteriaList(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Criteria criteria;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Criteria", wxPoint(0, 0), wxSize(640, 480));
    auto* list = new CSearchAdvancedListView(frame, wxID_ANY, criteria.model, nullptr);
    list->CreateChildren();
    list->Reload();
    frame->Show();
    Settle();
    for (auto _ : state) Repaint(list);
    frame->Destroy();
    Settle();
}
BENCHMARK(BM_CriteriaList)->Unit(benchmark::kMicrosecond);

// The peer: the same sentences as plain text in a report-mode list.
void BM_PlainListCtrl(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    Criteria criteria;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Plain", wxPoint(0, 0), wxSize(640, 480));
    auto* list = new wxListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_NO_HEADER);
    list->InsertColumn(0, "", wxLIST_FORMAT_LEFT, 600);
    struct FixedMeasure : ICriterionTextMeasure {
        SIZE Measure(const std::wstring& text) const override { return SIZE{LONG(text.size()) * 7, 13}; }
    } measure;
    CriterionRowLayout layout(measure, CriterionRowTexts::Load(), [](int64_t, uint32_t e) { return L"entry " + std::to_wstring(e); });
    for (int i = 0; i < kRows; ++i) layout.Layout(criteria.model.Row(size_t(i)), RECT{}, RECT{});
    for (int i = 0; i < kRows; ++i) list->InsertItem(i, criteria.model.Row(size_t(i)).ItemText());
    frame->Show();
    list->SetSize(frame->GetClientSize());
    Settle();
    if (!list->IsShownOnScreen()) return state.SkipWithError("the list is not on screen");
    for (auto _ : state) Repaint(list);
    frame->Destroy();
    Settle();
}
BENCHMARK(BM_PlainListCtrl)->Unit(benchmark::kMicrosecond);

}  // namespace
