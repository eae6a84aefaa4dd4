// The program's docking panes under wxAUI: a pane builds its content on its first showing and
// can fade while it floats; panes grouped as tabs live in one tabbed pane (C++ wxAUI cannot dock a
// pane onto another as a tab); layouts create panes by name through a factory.
#pragma once

#include <functional>
#include <map>
#include <string>

#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "Chrome/PaneFade.h"

class CLumvueDockingControlBar : public wxPanel {
public:
    CLumvueDockingControlBar(wxWindow* parent, const wxString& name);
    ~CLumvueDockingControlBar() override;

    // The pane's place in the manager: named, captioned, at least 100 x 100.
    wxAuiPaneInfo MakePaneInfo(const wxString& caption) const;
    bool IsContentCreated() const { return m_contentCreated; }
    // Whether the pane takes room inside its frame: docked and shown. A floating pane takes
    // none (wxAUI has no auto-hide panes, so that case never arises).
    bool IsShownInFrame() const;

    // The fade of the floating pane (the viewer passes 0, 64, 255, 25, 10).
    void SetFade(bool on, int shownAlpha, int fadedAlpha, int nearAlpha, int fadeInStep, int fadeOutStep);
    const PaneFade& GetFade() const { return m_fade; }

protected:
    // Builds the pane's windows; runs once, on the first showing.
    virtual void CreateContent() {}
    // Builds the content now unless it exists (for a pane asked for its content before its first
    // showing).
    void EnsureContent();

private:
    void OnShow(wxShowEvent& event);
    void OnFadeTimer(wxTimerEvent& event);
    // The floating frame that holds the pane, or null while it is docked.
    wxTopLevelWindow* FloatingFrame() const;

    bool m_contentCreated = false;
    bool m_fadeOn = false;
    PaneFade m_fade;
    wxTimer m_fadeTimer;
};

// A pane that shows a window some extension supplies.
class CLumvuePaneExtBar : public CLumvueDockingControlBar {
public:
    using CLumvueDockingControlBar::CLumvueDockingControlBar;
    // Takes the window as the pane's content; a null window changes nothing.
    void SetContent(wxWindow* content);
    wxWindow* GetContent() const { return m_content; }

private:
    wxWindow* m_content = nullptr;
};

// The program's tab window: repaints itself whenever the active tab changes.
class CVykTabWnd : public wxAuiNotebook {
public:
    CVykTabWnd(wxWindow* parent, wxWindowID id = wxID_ANY);
    // The width the tab strip needs to show every tab's caption whole.
    int GetTabsWidth();
};

// Panes docked together as tabs: one AUI pane holding a tab window of member panes.
class CVykTabbedControlBar : public CLumvueDockingControlBar {
public:
    CVykTabbedControlBar(wxWindow* parent, const wxString& name);
    void AddMember(CLumvueDockingControlBar* pane, const wxString& caption);
    CVykTabWnd* GetTabWnd() const { return m_tabs; }
    // The members in tab order, joined by '|', then the tab in front, for the layout record.
    wxString SaveGroup() const;
    // The member of that name becomes the tab in front; the first one when none has the name.
    void BringToFront(const wxString& name);
    // Its AUI pane is at least as wide as its tabs, so that no caption is cut; the pane's own
    // minimum still holds.
    void FitToTabs(wxAuiPaneInfo& info);

private:
    CVykTabWnd* m_tabs;
};

// Creates a pane by its name, so that a restored layout can rebuild its panes.
using PaneFactory = std::function<CLumvueDockingControlBar*(wxWindow* parent, const wxString& name)>;

// The frame's perspective with the tab groups beside it: "<perspective>\n<group>;<group>..."
// where a group is "<tabbed pane>=<name>:<caption>|<name>:<caption>|><name in front>" (a record
// from before the tab in front was kept has no last part: its first tab comes to the front).
inline constexpr const char* kFrontTabMark = ">";
// The name in front in a group's members ("<name>:<caption>|...|><name>"); empty when none is.
wxString FrontTabOfGroup(const wxString& members);
wxString SaveLayout(wxAuiManager& manager);
// Rebuilds the tab groups by name through the factory, then loads the perspective.
bool LoadLayout(wxAuiManager& manager, const wxString& layout, const PaneFactory& factory);
