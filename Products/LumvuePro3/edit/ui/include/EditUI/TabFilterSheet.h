// The window of a filter sheet: a child panel that shows a group's pages one per tab under the
// page tab strip, with the title strip above carrying the current page's title. What it does
// with its pages is CFilterSheetBase's; the window places them, paints in the scheme's colours
// and turns the strip's clicks into tab changes. Each group dialog derives from it, owns its pages
// as members and adds them in its constructor.
#pragma once

#include <string>

#include <wx/font.h>
#include <wx/panel.h>

#include "Edit/FilterSheetBase.h"
#include "EditUI/TabCtrlSetColors.h"

class CTabFilterPage;

class CTabFilterSheet : public wxPanel, public CFilterSheetBase {
public:
    static constexpr int kTemplateId = 26002, kPageTabsId = 26345, kTitleTabId = 27416;
    // Pages sit this far below the display area when the page tab strip shows.
    static constexpr int kPageTabsShift = 30;
    // A full-height sheet leaves this much of its parent's height to the host's buttons.
    static constexpr int kFullHeightMargin = 70;

    explicit CTabFilterSheet(std::wstring name, const ResourceModule* module = nullptr);
    ~CTabFilterSheet() override;

    // Makes the sheet's window as a child of `parent`, its pages in it.
    int CreateSheet(wxWindow* parent, wxWindow** window) override;

    void SetThemed(int themed);
    CTabCtrlSetGroupColors* GetPageTabs() const { return m_tabs; }
    CTabCtrlTitle* GetTitleTab() const { return m_titleTab; }

    // Enter and Escape never end a sheet; applying and cancelling go through the host.
    void OnOK() {}
    void OnCancel() {}

protected:
    int GetTabSelection() const override { return m_tabs ? m_tabs->GetCurSel() : -1; }
    void SetTabSelection(int index) override {
        if (m_tabs) m_tabs->SetCurSel(index);
    }
    bool HasTabWindow() const override { return m_tabs != nullptr; }
    void InsertTab(int index, const std::wstring& title) override { m_tabs->InsertItem(index, title); }
    void DeleteTab(int index) override { m_tabs->DeleteItem(index); }
    void CreatePageWindow(CFilterPageBase* page) override;
    void ShowPageWindow(CFilterPageBase* page, bool show) override;
    void LoadPageAccelerators(CFilterPageBase* page, int resourceId) override;
    void RedrawHostFrame() override;
    void ShowPageTitle(const std::wstring& title) override;

private:
    void OnInitDialog();
    // The test event log's line of the page just shown: its tab, title and the tabs' places.
    void NoteShownPage(const std::wstring& title) const;
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    static wxWindow* WindowOf(CFilterPageBase* page);

    CTabCtrlSetGroupColors* m_tabs = nullptr;
    CTabCtrlTitle* m_titleTab = nullptr;
    wxFont m_titleFont;
};
