// The column of a develop tab: a task pane whose groups each hold one control group's window.
// Beyond the pane's collapsing and scrolling it paints the captions with their expander, reset,
// presets and on/off buttons and the current group's highlight, closes groups from the bottom up
// so that an opened one fits (auto-collapse; Shift inverts it for one click), centres a column of
// 260 pixels, scrolls a whole slice per wheel notch and keeps the groups' expand states and the
// current group in the registry by title.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/font.h>

#include "ControlsUI/lists/TaskWnd.h"
#include "DevelopMode/DevelopGroupLayout.h"

class CDevelopGroup;

inline constexpr wchar_t kDevelopGroupExpandStatesKey[] =
    L"Software\\Vyk Systems\\Corvelle\\Version 1.0\\Develop\\GroupExpandStates";

class CDevelopGroupContainerCtrl : public CTaskWnd {
public:
    static constexpr unsigned kCollapsedIcon = 27361, kExpandedIcon = 27362, kOnIcon = 27243, kOffIcon = 27244,
                              kPresetsIcon = 27245, kResetIcon = 27237, kResetAtDefaultIcon = 27423;
    static constexpr unsigned kPresetsTip = 27280, kResetTip = 27285, kOffTip = 27286, kOnTip = 27287;

    CDevelopGroupContainerCtrl();
    // Unregisters the pane from the wheel routing.
    ~CDevelopGroupContainerCtrl() override;

    bool Create(wxWindow* parent);
    // A created group's window becomes the only task of a new, collapsed pane group; the pane
    // group's id, or 0 for a group without a window.
    int AddGroup(CDevelopGroup* group);
    // Takes the group's pane group out of the column; the group's window stays, hidden.
    void RemoveGroup(CDevelopGroup* group);

    void LoadExpandStates();
    void SaveExpandStates() const;
    void CollapseAll();
    void ExpandAll();
    // Collapses groups from the last one up until the column fits the pane, never `excluded`
    // (a pane group id, 0: none); `extra` is the height of a body about to open.
    void CollapseToFit(int excluded, int extra);
    bool IsGroupCollapsed(const CDevelopGroup* group) const;
    bool ContainsGroup(const CDevelopGroup* group) const { return PaneGroupOf(group) != 0; }
    void SetGroupSize(CDevelopGroup* group, int width, int height);
    void SetCurrentGroup(CDevelopGroup* group);
    CDevelopGroup* GetCurrentGroup() const { return m_current; }
    bool ReactivateCurrentGroup();
    void NotifyNewImage();
    void NotifyImageReady();
    void SetAutoCollapse(int on) { m_autoCollapse = on; }
    int GetAutoCollapse() const { return m_autoCollapse; }

    std::vector<CDevelopGroup*> GetGroups() const;
    int PaneGroupOf(const CDevelopGroup* group) const;
    // A group's caption in client coordinates (as scrolled now); empty when it is not shown.
    wxRect GetCaptionRect(const CDevelopGroup* group) const;
    wxRect GetCellRect(const CDevelopGroup* group, develop_groups::CaptionCell cell) const;
    // The caption button drawn hot (none: CaptionCell::None).
    develop_groups::CaptionCell GetHotCell() const { return m_hotCell; }

protected:
    void DrawGroup(wxDC& dc, int id, const CTaskGroup& group, const wxRect* view) override;
    void OnLeftUp(wxMouseEvent& event) override;
    void OnWheel(wxMouseEvent& event) override;
    int SideMargin(int clientWidth) const override { return develop_groups::ColumnMargin(clientWidth); }
    void OnLayoutDone() override;

private:
    struct Entry {
        int paneGroup;
        CDevelopGroup* group;
    };
    const Entry* EntryAt(int x, int y) const;  // client coordinates: a caption or a body
    const Entry* EntryOf(const CDevelopGroup* group) const;
    develop_groups::CaptionButtons ButtonsOf(CDevelopGroup& group) const;
    void ClickCaption(const Entry& entry, develop_groups::CaptionCell cell, bool shift);
    void Invalidate(const CDevelopGroup* group);
    void ApplyColours();
    void OnMotion(wxMouseEvent& event);
    void SetHotCell(const CDevelopGroup* group, develop_groups::CaptionCell cell);

    std::vector<Entry> m_entries;
    CDevelopGroup* m_current = nullptr;
    int m_autoCollapse = 1;
    bool m_wheelTarget = false;
    // The caption button under the pointer, and whether the left button went down on it.
    const CDevelopGroup* m_hotGroup = nullptr;
    develop_groups::CaptionCell m_hotCell = develop_groups::CaptionCell::None;
    bool m_pressed = false;
    wxFont m_captionFont, m_boldFont;
    wxBitmap m_icons[7];
    struct CaptionKey {
        std::wstring title;
        COLORREF fill, ink;
        int width, height;
        auto operator<=>(const CaptionKey&) const = default;
    };
    const wxBitmap& CaptionText(const std::wstring& title, COLORREF fill, COLORREF ink, wxSize room);
    std::map<CaptionKey, wxBitmap> m_captions;
};
