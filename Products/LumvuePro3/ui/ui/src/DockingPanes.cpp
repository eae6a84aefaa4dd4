/*
 * Supplies the panes docked through wxAUI, their tabbed groups, and the text form in which a
 * layout is saved and restored. A pane builds its content when it first comes on screen, and a
 * timer fades the floating frame around it according to where the pointer is. Tabbed groups are
 * panes that hold other panes as notebook pages. The manager's perspective does not describe those
 * pages, so SaveLayout appends them and LoadLayout recreates the groups before it applies the
 * perspective.
 */
#include "ChromeUI/DockingPanes.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/tokenzr.h>
#include <wx/toplevel.h>

#include "ChromeUI/LumvueVisualStyle.h"
#include "ChromeUI/UiDrawing.h"

namespace {
constexpr int kFadeTimerMs = 100;
constexpr int kFadeFastMs = 30;
// The least width and height of a pane in pixels, and also the floor below which FitToTabs does
// not go.
constexpr int kPaneMinSide = 100;
}  // namespace

CLumvueDockingControlBar::CLumvueDockingControlBar(wxWindow* parent, const wxString& name)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, name), m_fadeTimer(this) {
    // The scheme's text colour with its background, handed to the texts of the content (those that
    // still have the pane's): the toolkit's own text colour goes with its own background and
    // vanishes on a dark scheme.
    auto schemeColours = [this] {
        // The old colour has to be read before the pane gets the new one; otherwise the comparison
        // below would miss the children that should follow. A child with a text colour of its own
        // keeps it.
        const wxColour before = GetForegroundColour(), text = UiColour(GetUiPaneTextColor());
        SetBackgroundColour(UiColour(GetUiPaneBackColor()));
        SetForegroundColour(text);
        for (wxWindow* child : GetChildren())
            if (child->ShouldInheritColours() && child->GetForegroundColour() == before) child->SetForegroundColour(text);
    };
    schemeColours();
    Bind(wxEVT_SHOW, &CLumvueDockingControlBar::OnShow, this);
    // A pane created visible gets no show event from GTK: its first idle turn on screen counts.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& e) {
        if (!m_contentCreated && IsShownOnScreen()) EnsureContent();
        e.Skip();
    });
    Bind(wxEVT_TIMER, &CLumvueDockingControlBar::OnFadeTimer, this, m_fadeTimer.GetId());
    Bind(wxEVT_SYS_COLOUR_CHANGED, [this, schemeColours](wxSysColourChangedEvent& e) {
        schemeColours();
        Refresh();
        e.Skip();
    });
}

CLumvueDockingControlBar::~CLumvueDockingControlBar() { m_fadeTimer.Stop(); }

// The window's name becomes the pane's name in the manager, the key by which LoadLayout and the
// perspective find the pane again.
wxAuiPaneInfo CLumvueDockingControlBar::MakePaneInfo(const wxString& caption) const {
    return wxAuiPaneInfo().Name(GetName()).Caption(caption).MinSize(kPaneMinSide, kPaneMinSide).BestSize(200, 200);
}

// True only for a docked pane that is shown; a floating one takes no room in the frame. For a
// tabbed member the parent is the notebook and the grandparent the holding bar, so the question
// passes to that bar, provided the member itself is shown.
bool CLumvueDockingControlBar::IsShownInFrame() const {
    auto* self = const_cast<CLumvueDockingControlBar*>(this);
    wxAuiManager* manager = wxAuiManager::GetManager(self);
    if (!manager) return false;
    // A member of a tabbed pane takes the room of the pane that holds it.
    const wxAuiPaneInfo& pane = manager->GetPane(self);
    if (!pane.IsOk()) {
        auto* holder = GetParent() ? dynamic_cast<CLumvueDockingControlBar*>(GetParent()->GetParent()) : nullptr;
        return holder && holder != this && IsShown() && holder->IsShownInFrame();
    }
    return !pane.IsFloating() && pane.IsShown();
}

void CLumvueDockingControlBar::OnShow(wxShowEvent& event) {
    if (event.IsShown()) EnsureContent();
    if (m_fadeOn && FloatingFrame()) {
        if (event.IsShown()) {
            // Each showing starts again at the shown alpha, with the quicker 30 ms timer, whatever
            // the fade had reached before.
            m_fade.alpha = m_fade.shownAlpha;
            FloatingFrame()->SetTransparent(wxByte(m_fade.alpha));
            m_fadeTimer.Start(kFadeFastMs);
        } else {
            m_fadeTimer.Stop();
        }
    }
    event.Skip();
}

void CLumvueDockingControlBar::EnsureContent() {
    if (m_contentCreated) return;
    // Set before CreateContent, so that a show event or idle turn arriving while the content is
    // built does not build it twice.
    m_contentCreated = true;
    CreateContent();
    Layout();
}

// Looked up on every call, because docking and floating change the pane's top-level window. Null
// means docked, and the fading code then leaves the program's own window alone.
wxTopLevelWindow* CLumvueDockingControlBar::FloatingFrame() const {
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(const_cast<CLumvueDockingControlBar*>(this)));
    // Docked, the pane's top-level window is the frame itself, which has no parent.
    return top && top->GetParent() ? top : nullptr;
}

void CLumvueDockingControlBar::SetFade(bool on, int shownAlpha, int fadedAlpha, int nearAlpha, int fadeInStep,
                                       int fadeOutStep) {
    const bool wasOn = m_fadeOn;
    m_fadeOn = on;
    m_fade = PaneFade{shownAlpha, fadedAlpha, nearAlpha, fadeOutStep, fadeInStep, shownAlpha};
    wxTopLevelWindow* frame = FloatingFrame();
    if (!on) {
        m_fadeTimer.Stop();
        if (frame) {
            // An empty region gives the frame its full shape back, in case the fade had cut it
            // down to the client area.
            frame->SetShape(wxRegion());
            frame->SetTransparent(255);
        }
        return;
    }
    // Started even while the pane is docked: the ticks do nothing then, and fading takes hold once
    // the pane floats.
    m_fadeTimer.Start(kFadeTimerMs);
    if (!frame) return;
    const bool inside = frame->GetScreenRect().Contains(wxGetMousePosition());
    // Fading newly turned on for a visible pane starts from opaque and lets the timer step down.
    // With a near alpha of 220 and a faded alpha of 120, a second call with the pointer outside
    // sets 120 at once, while the first sets 255.
    m_fade.alpha = (!IsShown() || wasOn) ? (inside ? nearAlpha : fadedAlpha) : 255;
    frame->SetTransparent(wxByte(m_fade.alpha));
}

// PaneFade::Step decides and this method carries it out: the frame's shape, the timer's next
// interval (0 keeps the present one) and the opacity, set only when it changed. A frame with no
// main window to compare counts as on the same monitor.
void CLumvueDockingControlBar::OnFadeTimer(wxTimerEvent&) {
    wxTopLevelWindow* frame = FloatingFrame();
    if (!frame || !IsShownOnScreen()) return;
    const bool inside = frame->GetScreenRect().Contains(wxGetMousePosition());
    wxWindow* main = frame->GetParent() ? wxGetTopLevelParent(frame->GetParent()) : nullptr;
    const bool sameMonitor = !main || wxDisplay::GetFromWindow(frame) == wxDisplay::GetFromWindow(main);
    const PaneFade::Tick tick = m_fade.Step(inside, sameMonitor);
    if (tick.region == PaneFade::Region::whole) frame->SetShape(wxRegion());
    if (tick.region == PaneFade::Region::clientOnly) {
        // Only the client area shows: the floating frame's caption and border disappear.
        const wxPoint client = frame->GetClientAreaOrigin();
        frame->SetShape(wxRegion(wxRect(client, frame->GetClientSize())));
    }
    if (tick.nextIntervalMs) m_fadeTimer.Start(tick.nextIntervalMs);
    if (tick.changed) frame->SetTransparent(wxByte(m_fade.alpha));
}

void CLumvuePaneExtBar::SetContent(wxWindow* content) {
    if (!content) return;
    m_content = content;
    // The content must be a child of this pane before the sizer takes it, since a sizer places
    // children of its own window.
    content->Reparent(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(content, 1, wxEXPAND);
    SetSizer(sizer);
    Layout();
}

CVykTabWnd::CVykTabWnd(wxWindow* parent, wxWindowID id)
    : wxAuiNotebook(parent, id, wxDefaultPosition, wxDefaultSize, wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE) {
    // The notebook takes ownership of the art provider and deletes it.
    SetArtProvider(new CLumvueTabArt);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this](wxAuiNotebookEvent& e) {
        Refresh();
        e.Skip();
    });
}

// Adds up the widths the art gives for each tab, measured without a close button and with the
// selected tab marked as active. The result is 0 without pages or art.
int CVykTabWnd::GetTabsWidth() {
    wxAuiTabArt* art = GetArtProvider();
    if (!art) return 0;
    wxClientDC dc(this);
    const int front = GetSelection();
    int width = 0;
    for (size_t i = 0; i < GetPageCount(); ++i) {
        int extent = 0;
        art->GetTabSize(dc, this, GetPageText(i), GetPageBitmap(i), int(i) == front, wxAUI_BUTTON_STATE_HIDDEN, &extent);
        width += extent;
    }
    return width;
}

CVykTabbedControlBar::CVykTabbedControlBar(wxWindow* parent, const wxString& name)
    : CLumvueDockingControlBar(parent, name), m_tabs(new CVykTabWnd(this)) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_tabs, 1, wxEXPAND);
    SetSizer(sizer);
}

// Makes the pane a child of the notebook, which is the nesting IsShownInFrame relies on to find
// the holding bar.
void CVykTabbedControlBar::AddMember(CLumvueDockingControlBar* pane, const wxString& caption) {
    pane->Reparent(m_tabs);
    m_tabs->AddPage(pane, caption);
}

// Writes name:caption for each page, joined by "|", and last the front mark with the selected
// page's name. Two pages give "Tree:Folders|Info:Details|" followed by the mark and "Tree". Names
// must therefore hold none of the separators nor begin with the mark, and captions no "|" or ";";
// a colon in a caption is harmless because the reader splits at the first one.
wxString CVykTabbedControlBar::SaveGroup() const {
    wxString members;
    for (size_t i = 0; i < m_tabs->GetPageCount(); ++i) {
        if (i) members += '|';
        members += m_tabs->GetPage(i)->GetName() + ':' + m_tabs->GetPageText(i);
    }
    if (const int front = m_tabs->GetSelection(); front != wxNOT_FOUND)
        members += wxString('|') + kFrontTabMark + m_tabs->GetPage(size_t(front))->GetName();
    return members;
}

// An empty or unknown name selects the first tab, which covers groups saved without a front mark.
void CVykTabbedControlBar::BringToFront(const wxString& name) {
    for (size_t i = 0; i < m_tabs->GetPageCount(); ++i)
        if (m_tabs->GetPage(i)->GetName() == name) {
            m_tabs->SetSelection(i);
            return;
        }
    if (m_tabs->GetPageCount() > 0) m_tabs->SetSelection(0);
}

void CVykTabbedControlBar::FitToTabs(wxAuiPaneInfo& info) {
    // A few pixels for the strip's ends and the pane's border.
    constexpr int kStripEnds = 8;
    // Tabs of 60, 72 and 58 pixels make 190, so the least width becomes 198; tabs of 80 in all
    // would give 88, and the floor of 100 applies. The least height stays as it was.
    info.MinSize(std::max(kPaneMinSide, m_tabs->GetTabsWidth() + kStripEnds), info.min_size.y);
}

// Cuts off one character, so the front mark must stay one character long. A group without a mark
// gives an empty name.
wxString FrontTabOfGroup(const wxString& members) {
    for (const wxString& member : wxStringTokenize(members, "|", wxTOKEN_STRTOK))
        if (member.StartsWith(kFrontTabMark)) return member.Mid(1);
    return {};
}

// The perspective comes first, then a line break, then the groups as name=members separated by
// ";". LoadLayout splits at the first line break.
wxString SaveLayout(wxAuiManager& manager) {
    wxString groups;
    wxAuiPaneInfoArray& panes = manager.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        auto* tabbed = dynamic_cast<CVykTabbedControlBar*>(panes[i].window);
        if (!tabbed) continue;
        if (!groups.empty()) groups += ';';
        groups += panes[i].name + '=' + tabbed->SaveGroup();
    }
    return manager.SavePerspective() + '\n' + groups;
}

// The groups come first because LoadPerspective places only panes the manager already knows by
// name. Text without a line break is taken as a plain perspective with no groups. The result is
// that of LoadPerspective alone.
bool LoadLayout(wxAuiManager& manager, const wxString& layout, const PaneFactory& factory) {
    const wxString perspective = layout.BeforeFirst('\n');
    const wxString groups = layout.AfterFirst('\n');
    wxWindow* frame = manager.GetManagedWindow();
    for (const wxString& group : wxStringTokenize(groups, ";", wxTOKEN_STRTOK)) {
        const wxString name = group.BeforeFirst('=');
        // A group whose name the manager already has is left as it is, so loading a layout again
        // does not add a second one.
        if (manager.GetPane(name).IsOk()) continue;
        auto* tabbed = new CVykTabbedControlBar(frame, name);
        for (const wxString& member : wxStringTokenize(group.AfterFirst('='), "|", wxTOKEN_STRTOK)) {
            if (member.StartsWith(kFrontTabMark)) continue;
            // The factory is given the notebook as parent and the member's saved name. A member
            // for which it returns null is dropped, and the rest of the group is still built.
            CLumvueDockingControlBar* pane = factory ? factory(tabbed->GetTabWnd(), member.BeforeFirst(':')) : nullptr;
            if (pane) tabbed->AddMember(pane, member.AfterFirst(':'));
        }
        tabbed->BringToFront(FrontTabOfGroup(group.AfterFirst('=')));
        manager.AddPane(tabbed, tabbed->MakePaneInfo(name));
    }
    return manager.LoadPerspective(perspective, true);
}
