// The filter windows' tests' sheet: test pages with a caption and a slider that write their
// activations into the host's log, the last page with the tab flags asked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/slider.h>
#include <wx/stattext.h>

#include "EditUI/TabFilterPage.h"
#include "EditUI/TabFilterSheet.h"
#include "FakeFilterHost.h"

namespace testsheet {

inline std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// A page with a caption and a slider below the preset strip that writes its activations into the
// host's log.
class TestPage : public CTabFilterPage {
public:
    TestPage(FakeFilterHost* log, std::wstring title, uint32_t flags = 0)
        : CTabFilterPage(26100), log(log), title(std::move(title)), flags(flags) {}
    int CreatePage(wxWindow* parent) override { return CreatePanel(parent) ? 1 : 0; }
    void OnInitDialog() override {
        new wxStaticText(this, wxID_ANY, wxString(title) + " amount", wxPoint(10, 40));
        slider = new wxSlider(this, wxID_ANY, 50, 0, 100, wxPoint(10, 62), wxSize(200, -1));
    }
    int GetTabInfo(FilterTabInfo* info, IFilterCB* host) override {
        m_host = host;
        info->flags = flags;
        SetTabTitle(*info, title);
        return 1;
    }
    int RenderFilteredImage(const CDIBPtr&, CDIBPtr*, RECT, int, int, PixelProgressFunc, void*, int) override { return 0; }
    std::wstring GetTitle(int) override { return title; }
    void GetSettings(std::wstring& text) override { text = L"<page/>"; }
    void OnActivate() override { log->log.push_back(Narrow(title) + ".OnActivate"); }
    void OnDeactivate() override {
        log->log.push_back(Narrow(title) + ".OnDeactivate");
        CTabFilterPage::OnDeactivate();
    }
    int HandlesEKey() override { return 1; }

    FakeFilterHost* log;
    std::wstring title;
    uint32_t flags;
    wxSlider* slider = nullptr;
};

// A group's sheet: its pages are members, added in the constructor.
class TestSheet : public CTabFilterSheet {
public:
    TestSheet(FakeFilterHost* host, const wchar_t* name, std::vector<std::wstring> titles, uint32_t lastFlags = 0)
        : CTabFilterSheet(name) {
        m_host = host;
        for (size_t i = 0; i < titles.size(); ++i)
            pages.push_back(std::make_unique<TestPage>(host, titles[i], i + 1 == titles.size() ? lastFlags : 0));
        for (auto& page : pages) AddPage(page.get());
    }
    ~TestSheet() override {
        // The pages' windows go before the sheet's.
        for (auto& page : pages) page.reset();
    }
    std::vector<std::unique_ptr<TestPage>> pages;
};

}  // namespace testsheet
