/*
 * Builds the filmstrip pane: a caption bar with previous, next and toggle buttons above a list of
 * thumbnails. A press on previous or next is queued to the viewer as a menu command, while the
 * toggle changes the pane directly. Picks and menu commands made in the strip reach the viewer
 * through the bridge, and the fill, select and step methods drive the strip the other way. The
 * strip holds a pointer to the bridge, so the bridge has to outlive it. The strip can be deleted
 * before the pane, which is why the methods test for it first.
 */
#include "ViewerUI/ViewerThumbnailListWrapper.h"

#include <algorithm>

#include <wx/dcbuffer.h>
#include <wx/settings.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/WindowFader.h"
#include "Foundation/ResourceModule.h"
#include "Viewer/DecodeInterrupt.h"
#include "ViewerUI/RawProcessFileList.h"
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerChromeGroup.h"
#include "ViewerUI/ViewerDevelopCommands.h"

using namespace filmstrip;

namespace {

constexpr unsigned kPreviousTextId = 21332, kNextTextId = 21333;

std::wstring Text(unsigned id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

// Right and bottom count as exclusive edges, so left 10 and right 30 give a width of 20.
wxRect Wx(const RECT& r) { return wxRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// The arrows of the two text buttons and the toggle, drawn as the pictures of their icons.
void DrawArrow(wxDC& dc, const RECT& box, bool left, bool disabled, const wxColour& colour) {
    // A disabled arrow is blended halfway towards grey 160: a channel of 0 becomes 80, one of 255
    // becomes 207.
    const wxColour c = disabled ? wxColour((colour.Red() + 160) / 2, (colour.Green() + 160) / 2, (colour.Blue() + 160) / 2)
                                : colour;
    dc.SetPen(wxPen(c));
    dc.SetBrush(wxBrush(c));
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    const int d = left ? 1 : -1;  // the tip's side
    // For a left arrow with cx 20 the upright edge is at x 23 and the tip at 18; d of -1 mirrors
    // these to 17 and 22.
    const wxPoint points[3] = {wxPoint(cx + 3 * d, cy - 5), wxPoint(cx + 3 * d, cy + 5), wxPoint(cx - 2 * d, cy)};
    dc.DrawPolygon(3, points);
}

void DrawToggle(wxDC& dc, const RECT& box, bool expanded, bool hot, const wxColour& colour, const wxColour& hotBack) {
    // The fill comes before the chevron, which would otherwise be painted over.
    if (hot) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(hotBack));
        dc.DrawRectangle(Wx(box));
    }
    dc.SetPen(wxPen(colour, 2));
    const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
    // Expanded: a chevron down (collapse); collapsed: up (expand).
    const int d = expanded ? 1 : -1;
    // With cy 10 and d 1 the outer ends are at y 8 and the middle at 12; d of -1 swaps them.
    dc.DrawLine(cx - 4, cy - 2 * d, cx, cy + 2 * d);
    dc.DrawLine(cx, cy + 2 * d, cx + 4, cy - 2 * d);
}

}  // namespace

// What the strip asks of the frame: its options, data manager and image cache, and the moves.
class CViewerThumbnailListWrapper::Bridge : public IFileListFrame, public IStripViewer {
public:
    // The viewer may be null: the getters then return null, an index lookup gives -1 and the
    // commands do nothing.
    explicit Bridge(Viewer* viewer) : m_viewer(viewer) {}
    COptions* GetOptions() override { return m_viewer ? m_viewer->GetOptions() : nullptr; }
    CDataManager* GetDataManager() override { return m_viewer ? m_viewer->GetDataManager() : nullptr; }
    CImageCache* GetImageCache() override { return m_viewer ? m_viewer->GetImageCache() : nullptr; }

    void ShowStripItem(const DirEntryRefCountPtr& item) override {
        // A null viewer or item gives -1, so the test for index >= 0 also guards the use of
        // m_viewer after it. An item already shown is not navigated to again.
        const int index = ViewerIndexOf(item);
        if (index >= 0 && index != m_viewer->Images().Current()) m_viewer->Navigation().ShowItemAt(index, 0);
    }
    // The strip lists the items the modes take, so its index is the viewer's qualifying index.
    int GoToStripIndex(int index, bool interior) override { return m_viewer ? m_viewer->Navigation().GoToIndex(index, interior) : 0; }
    int ViewerIndexOf(const DirEntryRefCountPtr& item) override {
        return m_viewer && item ? m_viewer->Images().IndexOf(item) : -1;
    }
    // The strip's menu follows the viewer's develop commands: their presets, and each entry
    // enabled as the viewer's own command is.
    StripContextMenu StripMenu() override {
        if (!m_viewer) return {};
        ViewerDevelopCommands& develop = m_viewer->DevelopCommands();
        CDevelopPresetList& presets = develop.Presets();
        // The presets have to be loaded before they are counted, or the menu would be built
        // without their names.
        presets.LoadIfNeeded();
        std::vector<std::wstring> names;
        for (size_t i = 0; i < presets.GetCount(); ++i) names.push_back(presets.GetAt(i)->name);
        DevelopSettingsCommands& commands = develop.Commands();
        // The state of the first preset command stands for the whole group: one flag enables or
        // disables all the preset entries.
        return BuildStripContextMenu(m_viewer->LoadMenuModel(kStripMenu), names,
                                     commands.State(kFirstDevelopPresetCommand).enabled,
                                     commands.State(kCopyDevelopSettingsCommand).enabled,
                                     commands.State(kPasteDevelopSettingsCommand).enabled);
    }
    // Paste and the presets go to the strip's selection.
    void OnStripMenuCommand(int command, const DirEntryRefCountPtr& focused, const CDirRefTable& selected) override {
        if (!m_viewer) return;
        ViewerDevelopCommands& develop = m_viewer->DevelopCommands();
        // Copy reads the focused item alone, while paste and presets act on the whole selection.
        // Preset commands count from 1 and the preset list from 0, so command 3 applies preset 2.
        // The upper bound is the size of the viewer's preset command range, both ends included.
        if (command == kStripCopySettingsCommand)
            develop.Commands().CopyDevelopSettings(focused);
        else if (command == kStripPasteSettingsCommand)
            develop.PasteOnItems(selected);
        else if (command >= 1 && command <= kLastDevelopPresetCommand - kFirstDevelopPresetCommand + 1)
            develop.ApplyPresetOnItems(size_t(command - 1), selected);
    }
    // The viewer keeps no originals check before a move yet: every move is allowed as it is.
    bool CheckMoveTarget(int, int* moved) override {
        *moved = 0;
        return true;
    }
    CRawProcessFileList* m_strip = nullptr;

private:
    Viewer* m_viewer;
};

// ---- CFilmstripCaption ------------------------------------------------------------------------

CFilmstripCaption::CFilmstripCaption(CViewerThumbnailListWrapper* pane)
    : wxWindow(pane, wxID_ANY, wxDefaultPosition, wxSize(-1, kCaptionHeight)), m_pane(pane) {
    // The paint style stops the background from being erased separately, which the buffered paint
    // DC in OnPaint requires. Render therefore has to cover the whole client area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(wxSize(-1, kCaptionHeight));
    Bind(wxEVT_PAINT, &CFilmstripCaption::OnPaint, this);
    Bind(wxEVT_SIZE, &CFilmstripCaption::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &CFilmstripCaption::OnLeftDown, this);
    // A quick second press on a button is a press too, not a double click that is lost.
    Bind(wxEVT_LEFT_DCLICK, &CFilmstripCaption::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CFilmstripCaption::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CFilmstripCaption::OnLeave, this);
}

// Measures the two button texts in the font that Render draws them with; a different font here
// would give buttons that do not fit their texts. The resulting m_layout is shared by painting,
// hover tracking and hit tests, so it has to be renewed whenever the width changes, as OnSize
// does.
void CFilmstripCaption::Relayout() {
    wxClientDC dc(this);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const int p = dc.GetTextExtent(m_pane->PreviousText()).x, n = dc.GetTextExtent(m_pane->NextText()).x;
    m_layout = LayoutCaption(GetClientSize().x, p, n);
}

void CFilmstripCaption::OnSize(wxSizeEvent& event) {
    Relayout();
    Refresh(false);
    event.Skip();
}

void CFilmstripCaption::Render(wxDC& dc) {
    const wxSize size = GetClientSize();
    const wxColour face = UiColour(GetUiColorEntry(2)), text = UiColour(GetUiPaneTextColor());
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(face));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    dc.SetTextForeground(text);
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    const int textHeight = dc.GetCharHeight();
    const int y = (size.y - textHeight) / 2;
    dc.DrawText(m_pane->Title(), 4, y);
    dc.DrawText(m_pane->PreviousText(), m_layout.previousButton.left + 16, y);
    dc.DrawText(m_pane->NextText(), m_layout.nextButton.left + 4, y);
    // The hover frames are drawn over the texts, so the brush must be transparent or they would
    // cover them.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(UiColour(kHoverFrameColor)));
    if (m_hover.Previous()) dc.DrawRectangle(Wx(m_layout.previousButton));
    if (m_hover.Next()) dc.DrawRectangle(Wx(m_layout.nextButton));
    const CRawProcessFileList* strip = m_pane->GetStrip();
    const int count = strip ? strip->Strip().Count() : 0;
    // Without a strip the focus is -1 and the count 0, and a count of 0 draws both arrows as
    // disabled whatever ArrowsFor returns.
    const ArrowLook look = ArrowsFor(strip ? const_cast<CRawProcessFileList*>(strip)->FocusedIndex() : -1, count);
    DrawArrow(dc, m_layout.previousArrow, true, look.previousDisabled || count == 0, text);
    DrawArrow(dc, m_layout.nextArrow, false, look.nextDisabled || count == 0, text);
    DrawToggle(dc, m_layout.toggle, m_pane->IsExpanded(), m_hover.Toggle(), text, UiColour(kHoverFrameColor));
}

void CFilmstripCaption::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

// Previous and next go through the event queue, so this handler returns before the viewer
// navigates. The toggle takes effect at once.
void CFilmstripCaption::OnLeftDown(wxMouseEvent& event) {
    const POINT pt{event.GetX(), event.GetY()};
    if (filmstrip::HitTestButton(m_layout, kNextCommand, pt))
        m_pane->PostToViewer(kNextCommand);
    else if (filmstrip::HitTestButton(m_layout, kPreviousCommand, pt))
        m_pane->PostToViewer(kPreviousCommand);
    else if (filmstrip::HitTestButton(m_layout, kToggleButton, pt))
        m_pane->Toggle();
    // Skipping lets wxWidgets do its default work for a press, such as setting the focus.
    event.Skip();
}

void CFilmstripCaption::OnMotion(wxMouseEvent& event) {
    m_hover.WantsLeaveNotice();  // the window hears the leave without asking
    // Repaints only when Move returns true, not on each mouse event.
    if (m_hover.Move(m_layout, POINT{event.GetX(), event.GetY()})) Refresh(false);
    event.Skip();
}

void CFilmstripCaption::OnLeave(wxMouseEvent& event) {
    if (m_hover.Leave()) Refresh(false);
    event.Skip();
}

// ---- CViewerThumbnailListWrapper --------------------------------------------------------------

CViewerThumbnailListWrapper::CViewerThumbnailListWrapper(Viewer* viewer, wxWindow* parent)
    : CLumvueDockingControlBar(parent, kPaneName),
      m_pViewer(viewer),
      m_bridge(std::make_unique<Bridge>(viewer)),
      m_previousText(Text(kPreviousTextId, L"Previous")),
      m_nextText(Text(kNextTextId, L"Next")),
      m_title(L"Filmstrip") {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The caption is a child window: wxWidgets destroys it along with the pane, and no code here
    // deletes it.
    m_caption = new CFilmstripCaption(this);
    // The bridge is passed twice because it serves both interfaces, frame and viewer. It is
    // created in the initializer list, so it already exists here.
    m_pStrip = std::make_unique<CRawProcessFileList>(m_bridge.get(), m_bridge.get(), this, wxRect(), kListControlId);
    m_bridge->m_strip = m_pStrip.get();
    // Item labels take no room in the strip.
    m_stripFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_stripFont.SetPixelSize(wxSize(0, 1));
    if (CRawProcessFileListCtrl* list = m_pStrip->GetStripCtrl()) list->SetListFont(m_stripFont);
    Bind(wxEVT_SIZE, &CViewerThumbnailListWrapper::OnSize, this);
    // Fills what the child windows leave uncovered, such as the border around the list.
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(wxBrush(UiColour(GetUiFilmstripBackColor())));
        dc.Clear();
    });
    // Keys that reach the pane go to the strip.
    Bind(wxEVT_KEY_DOWN, &CViewerThumbnailListWrapper::OnKey, this);
}

// The fader and the strip go while m_bridge still exists, whatever the order in which the members
// are declared.
CViewerThumbnailListWrapper::~CViewerThumbnailListWrapper() { DeleteStrip(); }

// The heights follow m_bExpanded at the time of the call; an info object made before a toggle
// keeps the old height. The pane starts hidden, so the caller has to show it.
wxAuiPaneInfo CViewerThumbnailListWrapper::MakeFilmstripPaneInfo() const {
    return wxAuiPaneInfo()
        .Name(kPaneName)
        .Bottom()
        // Along the frame's bottom edge: outside the docked panes (layer 0), whose row it spans,
        // and just inside the bottom tool bar (layer 1, row 0).
        .Layer(1)
        .Row(1)
        .CaptionVisible(false)
        .CloseButton(false)
        .PaneBorder(false)
        .Floatable(false)
        .Dockable(false)
        .Resizable(false)
        .MinSize(-1, PaneHeight(m_bExpanded))
        .BestSize(-1, PaneHeight(m_bExpanded))
        .Hide();
}

void CViewerThumbnailListWrapper::OnKey(wxKeyEvent& event) {
    if (CRawProcessFileListCtrl* list = m_pStrip ? m_pStrip->GetStripCtrl() : nullptr)
        list->GetEventHandler()->ProcessEvent(event);
}

void CViewerThumbnailListWrapper::OnSize(wxSizeEvent& event) {
    PlaceList();
    event.Skip();
}

// Puts the caption across the top and the list below it, inside the border. It runs on each resize
// and after m_bExpanded changes, since both decide whether the list is visible.
void CViewerThumbnailListWrapper::PlaceList() {
    const wxSize c = GetClientSize();
    if (m_caption) m_caption->SetSize(0, 0, c.x, kCaptionHeight);
    CRawProcessFileListCtrl* list = m_pStrip ? m_pStrip->GetStripCtrl() : nullptr;
    if (!list) return;
    // A pane no taller than the caption and border gives 0, which hides the list. The clamp also
    // keeps out -1, which SetSize would take as a default instead of a size.
    const int height = std::max(0, c.y - kCaptionHeight - kBorder);
    list->Show(m_bExpanded && height > 0);
    list->SetSize(kBorder, kCaptionHeight, std::max(0, c.x - 2 * kBorder), height);
    // The cells in view changed: their thumbnails are asked for.
    m_pStrip->RequestVisibleThumbnails();
}

// For the two navigation commands the decode interrupt hears of the press immediately, ahead of
// the queued command that the viewer handles later.
void CViewerThumbnailListWrapper::PostToViewer(int command) {
    if (!m_pViewer) return;
    if (command == kNextCommand || command == kPreviousCommand) m_pViewer->Documents().Interrupt().OnFilmstripButton();
    wxCommandEvent* event = new wxCommandEvent(wxEVT_MENU, command);
    event->SetEventObject(m_pViewer);
    // wxQueueEvent takes ownership of the heap event, so it must not be used or deleted after this
    // call.
    wxQueueEvent(m_pViewer, event);
}

void CViewerThumbnailListWrapper::ClearStrip() {
    if (m_pStrip) m_pStrip->ClearItems();
}

void CViewerThumbnailListWrapper::FillStrip(const CDirRefTable& table, int mode) {
    if (!m_pStrip) return;
    m_pStrip->SetItems(table, mode);
    // The caption's arrows depend on the item count and the focus, so it is repainted after a
    // change to either.
    if (m_caption) m_caption->Refresh(false);
}

// Moves the strip's selection without calling OpenFocusedItem, unlike Step. That suits a caller
// whose picture is already chosen.
void CViewerThumbnailListWrapper::SelectStripItem(const DirEntryRefCountPtr& item, bool centre) {
    if (!m_pStrip) return;
    m_pStrip->SelectItem(item, centre);
    if (m_caption) m_caption->Refresh(false);
}

void CViewerThumbnailListWrapper::InsertStripItem(const DirEntryRefCountPtr& existing, const DirEntryRefCountPtr& added) {
    if (m_pStrip) m_pStrip->InsertAfter(existing, added);
}

void CViewerThumbnailListWrapper::RedrawStripItem(int index) {
    if (m_pStrip && m_pStrip->GetListCtrl()) m_pStrip->GetListCtrl()->RedrawItems(index, index);
}

void CViewerThumbnailListWrapper::FetchThumbnailsAgain() {
    if (m_pStrip) m_pStrip->RequestVisibleThumbnails();
}

// The fader goes first because it was built on the list window that belongs to the strip. A second
// call does no harm: resetting an empty pointer has no effect.
void CViewerThumbnailListWrapper::DeleteStrip() {
    m_fader.reset();
    m_bridge->m_strip = nullptr;
    m_pStrip.reset();
}

// Targets outside the strip are ignored, so callers need not check theirs: with 5 items, 0 to 4
// are accepted and -1 or 5 do nothing.
void CViewerThumbnailListWrapper::Step(int target, bool centre) {
    if (!m_pStrip || target < 0 || target >= m_pStrip->Strip().Count()) return;
    m_pStrip->SetSelection(target, centre);
    // Paints the new selection now, before opening the item, so that it is visible while the item
    // opens.
    if (m_pStrip->GetStripCtrl()) m_pStrip->GetStripCtrl()->Update();
    m_pStrip->OpenFocusedItem();
    if (m_caption) m_caption->Refresh(false);
}

void CViewerThumbnailListWrapper::StepNext(bool skip) {
    if (m_pStrip) Step(StepNextTarget(m_pStrip->FocusedIndex(), m_pStrip->Strip().Count(), skip), true);
}

void CViewerThumbnailListWrapper::StepPrevious() {
    if (m_pStrip) Step(StepPreviousTarget(m_pStrip->FocusedIndex()), true);
}

void CViewerThumbnailListWrapper::GoFirst() { Step(0, false); }
// In a strip of one item, target 1 is out of range and Step leaves everything as it is.
void CViewerThumbnailListWrapper::GoSecond() { Step(1, false); }
void CViewerThumbnailListWrapper::GoLast() {
    // An empty strip gives -1, which Step rejects.
    if (m_pStrip) Step(m_pStrip->Strip().Count() - 1, false);
}

// A given point has to be in the caption's client coordinates. Null means the current mouse
// position, which is converted from screen coordinates first.
bool CViewerThumbnailListWrapper::HitTestButton(int command, const wxPoint* point) const {
    if (!m_caption) return false;
    const wxPoint at = point ? *point : m_caption->ScreenToClient(wxGetMousePosition());
    return filmstrip::HitTestButton(m_caption->Layout(), command, POINT{at.x, at.y});
}

void CViewerThumbnailListWrapper::StartFade() {
    m_fader.reset();  // an earlier cover goes first
    wxWindow* list = m_pStrip ? m_pStrip->GetStripCtrl() : nullptr;
    // With no list to cover, m_fader stays empty.
    if (!list) return;
    constexpr int kFadeColourEntry = 181;
    constexpr unsigned kFadeDoneMessage = 1025;
    m_fader = std::make_unique<CWindowFader>(list, 0, UiColour(GetUiColorEntry(kFadeColourEntry)), 1, 1.0,
                                             kFadeDoneMessage);
}

// The height depends on the item count and the pane's current width, so an earlier result can be
// outdated after a fill or a resize.
int CViewerThumbnailListWrapper::GetFixedHeight() const {
    if (!m_pStrip) return kFixedHeight;
    return FixedLayoutHeight(m_pStrip->Strip().Count(), GetClientSize().x);
}

// The viewer is told after SetExpanded, so it receives the new state. SetExpanded itself does not
// report to the viewer, so it can be called from that side without a call coming back.
void CViewerThumbnailListWrapper::Toggle() {
    SetExpanded(!m_bExpanded);
    if (m_pViewer) m_pViewer->Chrome().SetFilmstripExpanded(m_bExpanded);
}

void CViewerThumbnailListWrapper::SetExpanded(bool expanded) {
    // The flag has to change before PlaceList, which reads it to show or hide the list. The
    // caption is repainted to turn the chevron.
    m_bExpanded = expanded;
    PlaceList();
    if (m_caption) m_caption->Refresh(false);
}
