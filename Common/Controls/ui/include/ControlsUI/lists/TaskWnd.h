// The explorer-style task pane: a scrolling stack of collapsible groups holding text commands,
// owner-drawn strips and embedded windows. The layout, hit testing and focus moves live in
// CTaskPane; this window measures, paints the whole content height through one memory DC, scrolls
// with its own bar and places embedded windows after every layout (never while painting).
// A text command sends wxEVT_MENU with its command id to the pane's parent.
#pragma once

#include "Controls/tasks/TaskPane.h"
#include "Foundation/ResourceModule.h"

#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <memory>
#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/window.h>

// Remembers a DC's font, pen, brush, colours and background mode and puts them back.
class CDCObjectSaver {
public:
    explicit CDCObjectSaver(wxDC& dc);
    ~CDCObjectSaver() { Restore(); }
    CDCObjectSaver(const CDCObjectSaver&) = delete;
    CDCObjectSaver& operator=(const CDCObjectSaver&) = delete;
    void Restore();

private:
    wxDC* m_dc;
    wxFont m_font;
    wxPen m_pen;
    wxBrush m_brush;
    wxColour m_text, m_back;
    int m_mode;
};

// The drawer of an owner-drawn strip.
class CTaskDrawCallback : public TaskDrawSource {
public:
    virtual void Draw(wxDC& dc, const wxRect& rect) = 0;
};

class CTaskWnd : public wxWindow {
public:
    static constexpr int kControlId = 1000;
    static constexpr UINT kCollapsedIcon = 3600, kExpandedIcon = 3601;

    // `module` holds the chevrons and command icons (null: the default resources).
    explicit CTaskWnd(const ResourceModule* module = nullptr);
    ~CTaskWnd() override;
    bool Create(wxWindow* parent, const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    int AddGroup(const wxString& caption, bool special = false, const wxBitmap& bitmap = wxNullBitmap, int after = 0);
    int AddGroup(UINT stringId, bool special = false, const wxBitmap& bitmap = wxNullBitmap, int after = 0);
    // An icon id other than -1 loads a 16 x 16 picture and indents the caption.
    int AddButton(int parent, int command, const wxString& caption, bool indent = false, int iconId = -1);
    int AddButton(int parent, int command, UINT stringId, bool indent = false, int iconId = -1);
    int AddOwnerDraw(int parent, CTaskDrawCallback* callback);
    int AddWindow(int parent, wxWindow* window);
    bool Remove(int id);

    bool SetVisible(int id, bool visible, bool recursive = false);
    bool IsVisible(int id) const { return m_pane.IsVisible(id); }
    bool SetEnabled(int id, bool enabled);
    bool IsEnabled(int id) const { return m_pane.IsEnabled(id); }
    void Expand(int id, bool expand);
    bool IsExpanded(int id) const { return m_pane.IsExpanded(id); }
    void SetCollapsible(int id, bool collapsible);
    bool IsCollapsible(int id) const { return m_pane.IsCollapsible(id); }
    void SetGroupCaption(int id, const wxString& caption);
    void SetGroupCaption(int id, UINT stringId);
    wxString GetGroupCaption(int id) const { return m_pane.GetGroupCaption(id); }
    wxWindow* GetWindow(int id) const;
    bool ReplaceWindow(int id, wxWindow* window);
    int GetCommandId(int id) const { return m_pane.GetCommandId(id); }
    int GetFirstTopLevel() const { return m_pane.GetFirstTopLevel(); }
    int GetFirstChild(int id) const { return m_pane.GetFirstChild(id); }
    int GetNextSibling(int id) const { return m_pane.GetNextSibling(id); }

    void SetColors(bool gradient, COLORREF background1, COLORREF background2, bool noBody, const TaskColorSet& normal,
                   const TaskColorSet& special);
    void GetColors(bool& gradient, COLORREF& background1, COLORREF& background2, bool& noBody, TaskColorSet& normal,
                   TaskColorSet& special) const;
    // The gap between groups and the header height (the search pane uses 4 and 16).
    void SetSpacing(int spacing);
    void SetHeaderHeight(int height);

    int LockUpdate() { return m_pane.LockUpdate(); }
    int UnlockUpdate();

    // Paints the content (content coordinates) on any DC, as the window does; with a view, only
    // the items that reach into it.
    void DrawContent(wxDC& dc, const wxRect* view = nullptr);
    const CTaskPane& Pane() const { return m_pane; }
    CTaskPane& Pane() { return m_pane; }
    // Lays out, moves embedded windows and the bar, and repaints (unless updates are locked).
    void UpdatePane();
    // The command links' enabling, asked of `source` whenever the program is idle (as menu items'
    // states are) and by UpdateCommandStates; without a source links keep what SetEnabled gave.
    void SetCommandStateSource(std::function<std::optional<bool>(int command)> source);
    void UpdateCommandStates();

protected:
    // What a pane of its own looks and answers like: the groups' painting, the release of the left
    // button and the wheel (each default is the explorer look and behaviour), the side margin of
    // the groups for a client width (-1: the spacing) and what follows every layout.
    virtual void DrawGroup(wxDC& dc, int id, const CTaskGroup& group, const wxRect* view);
    // An open group's links and owner-drawn strips (a pane that paints its own captions).
    void DrawGroupItems(wxDC& dc, int id, const CTaskGroup& group, const wxRect* view);
    virtual void OnLeftUp(wxMouseEvent& event);
    virtual void OnWheel(wxMouseEvent& event);
    virtual int SideMargin(int /*clientWidth*/) const { return -1; }
    virtual void OnLayoutDone() {}
    // With the test log on: the "task pane laid out" event.
    void ReportLayout() const;
    void Run(const std::optional<int>& command);

private:
    struct WindowItem;
    void Relayout();
    void DrawButton(wxDC& dc, const CTaskButton& button);
    std::unique_ptr<TaskPicture> Picture(const wxBitmap& bitmap) const;

    void OnPaint(wxPaintEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnScroll(wxScrollWinEvent& event);

    const ResourceModule* m_module;
    CTaskPane m_pane;
    std::map<int, std::unique_ptr<WindowItem>> m_windows;
    wxBitmap m_chevrons[2];  // collapsed, expanded
    wxFont m_font, m_bold;
    std::unordered_map<std::wstring, int> m_widths;  // caption widths in the item font
    std::function<std::optional<bool>(int command)> m_commandState;
};
