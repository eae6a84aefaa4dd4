// A selection change in the properties pane from one image to another, with all six pages of the
// file tab applicable, beside the same pages shown in a plain wxScrolledWindow whose wxBoxSizer
// lays them out again. Each page costs the same on both sides: eight labels set anew. Each
// iteration ends once the pane's posted refresh has run. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include <wx/aui/framemanager.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "BenchToolkit.h"
#include "Browser/IBrowser.h"
#include "Data/DirEntry.h"
#include "Notify/UpdateKinds.h"
#include "PropertiesUI/PropertyBar2.h"
#include "PropertiesUI/PropertyDialog.h"

namespace {

const wxSize kFrame(700, 700);
constexpr int kLabels = 8;
constexpr int kPageHeight = 150;

DirEntryRefCountPtr Item(const std::wstring& name) {
    FindData data;
    data.name = name;
    return DirEntryRefCountPtr(new CDirEntry(L"/pictures/" + name, std::move(data)));
}

// The page content both sides share: eight labels naming the item.
struct Labels {
    std::array<wxStaticText*, kLabels> labels{};
    void Make(wxWindow* page) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        for (auto*& label : labels) {
            label = new wxStaticText(page, wxID_ANY, "-");
            sizer->Add(label, 0, wxALL, 2);
        }
        page->SetSizer(sizer);
    }
    void Fill(const wxString& name) {
        for (int i = 0; i < kLabels; ++i) labels[size_t(i)]->SetLabel(wxString::Format("%s field %d", name, i));
    }
};

class BenchPage : public CPropertyDialog {
public:
    BenchPage(CPropertyBar2* pane, wxWindow* host) : CPropertyDialog(pane, host) {
        m_labels.Make(this);
        SetSize(200, kPageHeight);
    }
    void Refresh() override {
        DirEntryRefCountPtr item;
        if (GetPane()->GetSelectionCount() > 0) GetPane()->GetFirstSelected(item);
        m_labels.Fill(item ? wxString(item->GetName()) : wxString());
        Layout();
    }
    bool IsApplicable(const CDirRefTable& selection) override { return selection.GetCount() > 0; }

private:
    Labels m_labels;
};

class OneItemFrame : public IBrowser {
public:
    explicit OneItemFrame(wxWindow* window) : m_window(window) {}
    void GetItems(int, CDirRefTable& items, bool) override {
        if (item) items.Add(item);
    }
    wxWindow* GetFrameWnd() override { return m_window; }
    DirEntryRefCountPtr item;

private:
    wxWindow* m_window;
};

bool OnFileTab(PageSlot slot) {
    for (PageSlot s : PagesOfTab(kTabFile))
        if (s == slot) return true;
    return false;
}

void BM_PropertyBarSelectionChange(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kFrame);
    wxAuiManager manager(frame);
    OneItemFrame browser(frame);
    browser.item = Item(L"a.jpg");
    auto* pane = new CPropertyBar2(frame, nullptr, &browser,
                                   [](PageSlot slot, CPropertyBar2* p, IBrowser*, wxWindow* host) -> CPropertyDialog* {
                                       return OnFileTab(slot) ? new BenchPage(p, host) : nullptr;
                                   });
    manager.AddPane(pane, pane->MakePaneInfo("Properties").CenterPane());
    manager.Update();
    SettleOnScreen(pane);
    const DirEntryRefCountPtr items[2] = {Item(L"a.jpg"), Item(L"b.jpg")};
    UpdateType update(kUpdateCurrentItemChanged);
    int n = 0;
    for (auto _ : state) {
        browser.item = items[++n % 2];
        pane->Update(nullptr, &update);
        wxTheApp->ProcessPendingEvents();  // the pane's posted refresh
    }
    if (pane->GetCurrentTab() != kTabFile) state.SkipWithError("the file tab is not shown");
    manager.UnInit();
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_PropertyBarSelectionChange)->Unit(benchmark::kMicrosecond);

// The peer: the same six pages in a scrolled window, refreshed, shown and laid out by its sizer.
void BM_ScrolledSizerSelectionChange(benchmark::State& state) {
    if (!StartToolkit()) return state.SkipWithError("no display");
    wxFrame* frame = ShownFrame(kFrame);
    auto* scrolled = new wxScrolledWindow(frame, wxID_ANY, wxPoint(0, 0), frame->GetClientSize());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    std::array<Labels, 6> pages;
    std::array<wxPanel*, 6> panels{};
    for (size_t i = 0; i < pages.size(); ++i) {
        panels[i] = new wxPanel(scrolled, wxID_ANY, wxDefaultPosition, wxSize(200, kPageHeight));
        pages[i].Make(panels[i]);
        panels[i]->SetMinSize(wxSize(-1, kPageHeight));
        sizer->Add(panels[i], 0, wxEXPAND);
    }
    scrolled->SetSizer(sizer);
    scrolled->SetScrollRate(0, 12);
    SettleOnScreen(scrolled);
    const DirEntryRefCountPtr items[2] = {Item(L"a.jpg"), Item(L"b.jpg")};
    int n = 0;
    for (auto _ : state) {
        const DirEntryRefCountPtr item = items[++n % 2];
        for (size_t i = 0; i < pages.size(); ++i) {
            pages[i].Fill(wxString(item->GetName()));
            panels[i]->Layout();
            sizer->Show(panels[i], true);
        }
        scrolled->Scroll(0, 0);
        sizer->Layout();
        scrolled->FitInside();
    }
    frame->Destroy();
    wxTheApp->Yield(true);
}
BENCHMARK(BM_ScrolledSizerSelectionChange)->Unit(benchmark::kMicrosecond);

}  // namespace
