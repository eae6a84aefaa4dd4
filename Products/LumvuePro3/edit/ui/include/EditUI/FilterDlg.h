// The filter host dialog: the panel in the edit panel, beside the image in edit and develop mode,
// that holds the open filter group's sheet and the buttons around it (help, preview bar toggle,
// undo, redo, apply without closing, apply and close, cancel in the edit layout; five buttons and
// the develop menu in the develop layout). It hands its buttons and keys to the edit manager
// (IFilterCB), owns the manager's timers and hands each tick to its FilterImage, scrolls in
// 4-pixel units when it is shorter than its design, grows by 90 pixels for tall pages, and keeps
// per group whether the preview bar was shown and at which zoom. Nothing of a filter's run
// happens inside its handlers: applying goes through the manager's timers.
#pragma once

#include <map>
#include <memory>

#include <wx/event.h>
#include <wx/font.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include "Edit/FilterBase.h"
#include "Edit/FilterHostLayout.h"

class CVykButtonST;
class wxMenu;
class wxScrollBar;

// WM_USER + 200: a page or the manager asks the dialog to apply (develop mode: to refresh). The
// event's id is the message's number; GetExtraLong carries its lParam.
wxDECLARE_EVENT(EVT_FILTER_HOST_APPLY, wxCommandEvent);
inline constexpr int kFilterHostApplyMessage = 1224;

class CFilterDlg : public wxPanel, public IFilterHostDialog {
public:
    static constexpr int kTemplateId = filterhost::kTemplateId;

    CFilterDlg();
    ~CFilterDlg() override;
    CFilterDlg(const CFilterDlg&) = delete;
    CFilterDlg& operator=(const CFilterDlg&) = delete;

    // Creates the window with its buttons, hidden placeholder and scroll bar (the dialog's
    // initialisation).
    bool Create(wxWindow* parent, wxWindowID id = kTemplateId);

    // ---- the edit manager's operations ----
    void SetHost(IFilterCB* host);
    void SetFilter(IFilterBase* filter);
    void ReleaseFilter();
    void SetDevelopLayout(int develop);
    void ShowApply(int show);
    void ShowCancel(int show);
    void ShowApplyNoClose(int show);
    void ShowUndoRedo(int show);
    void ShowPreviewToggle(int show);
    void AllowCancel(int allow);
    void EnableApplyNoClose(int enable);
    void UpdateUndoRedo();
    void SetPreviewBarChecked(int checked, int apply);
    void GrowBy(int pixels);
    // The state of the toggle, returned (0 when the bar stays hidden).
    int RestorePreviewBar();

    // ---- IFilterHostDialog ----
    // One-shot: a timer fires once, unless the manager was busy when it fired and neither set it
    // again nor killed it while it handled the tick; then it fires again after the same delay,
    // so work that waited for the run still comes.
    void SetTimer(int id, int milliseconds) override;
    void KillTimer(int id) override;
    void Attach(IFilterBase* dialog, const wchar_t* name) override;
    void Detach() override { ReleaseFilter(); }
    void SetHostsDevelop(int develop) override { SetDevelopLayout(develop); }
    void RefreshButtons() override { UpdateUndoRedo(); }
    void SetOptions(int tallLayout, int) override { m_tallLayout = tallLayout != 0; }
    void SavePreviewBarState() override;
    void RestorePreviewBarState() override { RestorePreviewBar(); }
    int CheckPreviewBar(int checked) override {
        SetPreviewBarChecked(checked, 1);
        return 1;
    }
    int IsDevelopLayout() override { return m_developLayout; }

    // ---- commands (the buttons' and the menu's; public for the program's tests) ----
    void OnApplyAndClose();
    void OnCancel();
    void OnHelp();
    void OnPreviewToggle();
    void OnApplyNoClose();
    void OnUndo();
    void OnRedo();
    void RunDevelopMenuCommand(int command);
    // The develop menu as the button opens it: the first popup of menu 27248, item 27398 removed
    // or greyed by the host's state.
    std::unique_ptr<wxMenu> MakeDevelopMenu();

    // The keys go to the open group (its sheet's controls), so that Escape, E and the zoom keys
    // reach it; to the dialog itself without a sheet.
    void FocusGroup();

    IFilterCB* GetHost() const { return m_host; }
    IFilterBase* GetFilter() const { return m_filter; }
    wxWindow* GetSheetWindow() const { return m_sheetWnd.get(); }
    CVykButtonST* GetButton(int id) const;
    const CFilterHostGeometry& Geometry() const { return m_geometry; }
    // Shown while the dialog is shorter than its design.
    wxScrollBar* GetScrollBar() const { return m_scrollBar; }
    bool IsTimerRunning(int id) const;
    // The tool tip each button would show now (undo and redo carry the step).
    wxString TooltipOf(int id) const;
    // Paints what the dialog draws itself (background and band) into `dc`.
    void DrawBackground(wxDC& dc);

private:
    class Timer;
    void OnTimerTick(int id);
    void LayOutButtons();
    void NoteButtonPlace();
    // The window follows a new design height: scroll range, placeholder, places.
    void AfterGrowth();
    void ApplyScroll();
    void OnButton(wxCommandEvent& event);
    void OnHostApply(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMove(wxMoveEvent& event);
    void OnScroll(wxScrollEvent& event);
    void OnWheel(wxMouseEvent& event);
    // The client area the buttons and the sheet are placed in: the scroll bar's strip left out.
    wxSize PlacesSize() const;
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnHelpKey(wxHelpEvent& event);
    bool HandleKey(const PageKeyEvent& event);
    void ShowDevelopMenu();
    void RestoreZoomLevel();
    void RefreshTooltip(int id);

    std::array<CVykButtonST*, 12> m_buttons{};
    wxFont m_buttonFont;
    IFilterCB* m_host = nullptr;
    IFilterBase* m_filter = nullptr;
    wxWeakRef<wxWindow> m_sheetWnd;
    bool m_sheetIsGroup = false;  // the group owns its sheet's window (it is that window)
    RECT m_sheetRect{};
    CFilterHostGeometry m_geometry;
    int m_initialised = 0;
    bool m_tallLayout = false;
    int m_saveEnabled = 1;
    FilterHostSwitches m_switches;
    int m_developLayout = 0;
    int m_hostKind = 0;
    wxWindow* m_placeholder = nullptr;  // control 26307
    wxScrollBar* m_scrollBar = nullptr;
    wxSize m_clientSize;  // as the last size event left it
    std::map<int, std::unique_ptr<Timer>> m_timers;
    class KeyFilter;
    std::unique_ptr<KeyFilter> m_keys;
};
