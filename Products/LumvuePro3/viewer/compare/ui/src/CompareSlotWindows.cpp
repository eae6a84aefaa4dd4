/*
 * Implements the windows that make up one comparison slot: the picture's frame, the caption and
 * the tool bar. The frame reports focus, drops, right clicks and scrolls to the image bar under
 * its slot number, and remembers a relative position so that the next picture can appear at the
 * same place. The caption turns RTF into styled text and measures its height for the bar's layout.
 * The tool bar takes its buttons from kSlotCommands, the table the context menu uses too, and
 * RunCommand carries out the choices of both. Each window needs its own create call before its
 * other methods are used.
 */
#include "CompareUI/CompareSlotWindows.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/dcbuffer.h>
#include <wx/dnd.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/settings.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/LumvueToolBar.h"
#include "ChromeUI/UiDrawing.h"
#include "Compare/CaptionRtf.h"
#include "Compare/ICompareHost.h"
#include "CompareUI/ImageBar.h"
#include "ControlsUI/DrawingHelpers.h"
#include "ControlsUI/richtext/RtfRichTextFeed.h"
#include "Controls/richtext/RtfRuns.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "Viewer/ZoomSteps.h"
#include "Win/TextCodec.h"

namespace {

// wxWidgets takes ownership of a drop target set on a window and deletes it with that window, so
// the plain pointer back to the slot does not outlive it.
class SlotDropTarget : public wxFileDropTarget {
public:
    explicit SlotDropTarget(CComparatorViewWnd* slot) : m_slot(slot) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override { return m_slot->TakeDroppedFiles(files); }

private:
    CComparatorViewWnd* m_slot;
};

}  // namespace

// ---- the slot's view window ----------------------------------------------------------------

CComparatorViewWnd::~CComparatorViewWnd() {
    // The documents belong to the image bar's cache or to the comparison window, never to the view.
    if (m_view) m_view->SetOwnedImage(nullptr, ImageView::kKeepPages | ImageView::kNoRepaint, -1, true);
    // Comes after the view has let go of its document, so the end of the view does not take the
    // document along.
    delete m_view;
}

void CComparatorViewWnd::CreateSlotWindow(CImageBar* bar, wxWindow* parent, int slot, COptions* options) {
    m_bar = bar;
    m_slot = slot;
    // wxWANTS_CHARS keeps keys such as Tab and the arrows coming to this window instead of being
    // used for moving between controls.
    wxWindow::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxBORDER_NONE | wxWANTS_CHARS);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_view = new CCImageView(this, options, slot);
    SetDropTarget(new SlotDropTarget(this));
    Bind(wxEVT_PAINT, &CComparatorViewWnd::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        LayoutView();
        if (m_bar && m_bar->GetHost()) m_bar->GetHost()->OnSlotResized(m_slot);
        event.Skip();
    });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        // Passes false because the focus is already here; true would set it again from inside the
        // focus handler.
        if (m_bar) m_bar->SetActiveSlot(m_slot, false);
        Refresh(false);
        event.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        Refresh(false);
        event.Skip();
    });
    // A click beside the picture selects the slot: the focus it takes leads to SetActiveSlot in
    // the handler above.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { SetFocus(); });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent&) {
        SetFocus();
        if (m_bar) m_bar->ShowSlotContextMenu(m_slot);
    });
}

void CComparatorViewWnd::SetColours(const wxColour& fillTop, const wxColour& fillBottom, const wxColour& ring) {
    m_fillTop = fillTop, m_fillBottom = fillBottom, m_ring = ring;
    Refresh(false);
}

void CComparatorViewWnd::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    wxRect all(GetClientSize());
    wxRect inner = all;
    // The ring is what remains visible of a full fill: the whole area is painted in the ring's
    // colour first, then the gradient covers this smaller rectangle. Without a ring the gradient
    // takes the whole area, since nothing else erases the background.
    inner.Deflate(kActiveRingWidth);
    // The ring marks the active slot only where there is another slot to tell it from.
    const bool ringed = m_bar && m_bar->GetShownCount() > 1 && m_bar->GetActiveSlot() == m_slot;
    if (ringed) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(m_ring));
        dc.DrawRectangle(all);
    }
    DrawGradientFill(dc, ringed ? inner : all, m_fillTop, m_fillBottom, false, false);
}

bool CComparatorViewWnd::HasImage() const { return m_view && m_view->GetImage(); }

IntPoint CComparatorViewWnd::ViewClientSize() const {
    // A slot without a view or a view window counts as 0 by 0.
    const wxWindow* window = m_view ? m_view->GetWindow() : nullptr;
    const wxSize size = window ? window->GetClientSize() : wxSize();
    return {size.x, size.y};
}

IntPoint CComparatorViewWnd::ImageSize() const {
    Image* image = m_view ? m_view->GetImage() : nullptr;
    if (!image) return {};
    // The shown page is asked, because the pages of one document may differ in size.
    const int page = m_view->GetShownPage();
    return {image->GetFileWidth(page), image->GetFileHeight(page)};
}

void CComparatorViewWnd::ScrollBy(int dx, int dy) {
    // Moves this view without reporting the scroll, so a slot that follows another does not start
    // a round of its own.
    if (m_view) m_view->ScrollWithoutSync(dx, dy);
}

IntPoint CComparatorViewWnd::ClientToImage(int x, int y) const {
    const POINT scroll = m_view->GetScrollPosition();
    // The leading colons pick the free function; a plain name would find this method. There is no
    // null check on the view, so CreateSlotWindow must have run.
    return ::ClientToImage({x, y}, {int(scroll.x), int(scroll.y)}, m_view->GetZoom());
}

IntPoint CComparatorViewWnd::ImageToClient(int x, int y) const {
    const POINT scroll = m_view->GetScrollPosition();
    return ::ImageToClient({x, y}, {int(scroll.x), int(scroll.y)}, m_view->GetZoom());
}

void CComparatorViewWnd::StorePosition() {
    // An empty slot keeps the position it stored last, which is how a place in one picture carries
    // over to the picture that follows it.
    if (!HasImage()) return;
    const POINT scroll = m_view->GetScrollPosition();
    // The scroll is stored together with the client size, zoom and image size it belongs to, so
    // that RestorePosition can find the matching place in a picture with other measures.
    m_position = StoreRelativePosition(ViewClientSize(), {int(scroll.x), int(scroll.y)}, m_view->GetZoom(), ImageSize());
}

void CComparatorViewWnd::RestorePosition() {
    if (!HasImage()) return;
    const POINT scroll = m_view->GetScrollPosition();
    // The result is a distance to move from the present scroll, not a target position, and so it
    // goes to ScrollWithoutSync as it is.
    const IntPoint move = RestoreRelativePosition(m_position, ViewClientSize(), {int(scroll.x), int(scroll.y)},
                                                  m_view->GetZoom(), ImageSize());
    m_view->ScrollWithoutSync(move.x, move.y);
}

void CComparatorViewWnd::LayoutView() {
    if (!m_view) return;
    // A new size or zoom moves the picture, so it is centred again each time. An empty slot hides
    // the view's window and leaves the gradient of OnPaint to be seen.
    if (HasImage()) m_view->CenterInParent();
    else if (wxWindow* window = m_view->GetWindow()) window->Hide();
}

bool CComparatorViewWnd::TakeDroppedFiles(const wxArrayString& files) {
    // A slot holds one picture, so a drop of two or more files is refused as a whole.
    if (files.size() != 1 || !m_bar) return false;
    m_bar->DropFile(files[0].ToStdWstring(), m_slot);
    LayoutView();
    Refresh(false);
    return true;
}

// The view reports a right click on the picture: the slot's context menu, once the click is done.
void CComparatorViewWnd::OnViewActivated(CCImageView*) {
    SetFocus();
    CallAfter([this] {
        if (m_bar) m_bar->ShowSlotContextMenu(m_slot);
    });
}

void CComparatorViewWnd::OnViewScrolled(CCImageView*, int dx, int dy) {
    // Tests just the slot's own link; whether panning is locked at all is left to ScrollOthers.
    if (m_linked && m_bar) m_bar->ScrollOthers(m_slot, dx, dy);
}

void CComparatorViewWnd::OnScrollPositionChanged(CCImageView*) { StorePosition(); }

bool CComparatorViewWnd::IsSyncScrolling() const {
    return m_linked && m_bar && m_bar->GetHost() && m_bar->GetHost()->IsPanLocked();
}

// ---- the caption -------------------------------------------------------------------------

void CCompareMenu::CreateCaption(wxWindow* owner, int slot) {
    m_slot = slot;
    wxWindow::Create(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    m_edit = new wxRichTextCtrl(this, kCaptionEditId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                wxRE_MULTILINE | wxRE_READONLY | wxBORDER_NONE | wxRE_CENTRE_CARET);
    m_edit->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_edit->SetBackgroundColour(UiColour(GetUiPaneBackColor()));
    SetBackgroundColour(UiColour(GetUiPaneBackColor()));
    m_edit->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_NEVER);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        m_edit->SetSize(GetClientSize());
        event.Skip();
    });
}

void CCompareMenu::SetCaptionText(const std::wstring& rtf) {
    // The same text in the same colours again (the panes' texts are made anew after every
    // change) costs nothing.
    const std::wstring shown = rtf + L"|" + std::to_wstring(GetUiPaneTextColor()) + L"|" + std::to_wstring(GetUiPaneBackColor());
    // The key holds both colours next to the text, so a changed colour scheme rebuilds the caption
    // although its words are the same. A control that is still empty is filled even when the key
    // matches.
    if (shown == m_shown && m_edit->GetLastPosition() > 0) return;
    m_shown = shown;
    // The plain ASCII bytes a caption takes, read back by the one reader of our RTF subset.
    const std::wstring ascii = win::Utf8ToWide(CaptionRtfBytes(rtf));
    // Counts the characters that are displayed, without the RTF control words.
    m_characters = int(RtfPlainText(ReadRtfRuns(ascii)).size());
    // Built in one go: no undo steps, no layout and paint per run.
    m_edit->Freeze();
    m_edit->BeginSuppressUndo();
    wxRichTextAttr text;
    text.SetTextColour(UiColour(GetUiPaneTextColor()));
    text.SetBackgroundColour(UiColour(GetUiPaneBackColor()));
    // The basic style covers the buffer as a whole and the default style the text inserted from
    // now on, so both are set before ShowRtfList writes the runs.
    m_edit->SetBasicStyle(text);
    m_edit->SetDefaultStyle(text);
    ShowRtfList(*m_edit, ascii);
    wxRichTextAttr centred;
    centred.SetAlignment(wxTEXT_ALIGNMENT_CENTRE);
    // Comes after the text is in place, because the range is taken from the last position.
    m_edit->SetStyle(wxRichTextRange(0, m_edit->GetLastPosition()), centred);
    m_edit->SetSelection(0, 0);
    m_edit->SetInsertionPoint(0);
    // Undo and drawing are released in the reverse order of the calls above. An early return
    // placed between them would leave the control frozen.
    m_edit->EndSuppressUndo();
    m_edit->Thaw();
}

std::wstring CCompareMenu::GetShownText() const { return m_edit->GetValue().ToStdWstring(); }

int CCompareMenu::TextHeight(int width) const {
    // No width or no text means no height, so an empty caption asks for no room.
    if (width <= 0 || m_edit->GetLastPosition() <= 0) return 0;
    // Laid out as the control lays itself out, at the width asked for; the control lays out anew
    // at its own size when it next paints.
    wxRichTextBuffer& buffer = m_edit->GetBuffer();
    wxClientDC dc(m_edit);
    dc.SetFont(m_edit->GetFont());
    wxRichTextDrawingContext context(&buffer);
    // The height of 1048576 pixels is no real limit, so the text breaks at the given width and
    // reports its full height.
    const wxRect space(0, 0, width, 1 << 20);
    // Drops the cached layout, which may belong to another width. The second call, after
    // measuring, keeps the control from painting with the layout made here.
    buffer.Invalidate(wxRICHTEXT_ALL);
    buffer.Layout(dc, context, space, space, wxRICHTEXT_FIXED_WIDTH | wxRICHTEXT_VARIABLE_HEIGHT);
    const int height = buffer.GetCachedSize().y;
    buffer.Invalidate(wxRICHTEXT_ALL);
    return height;
}

// ---- the slot's tool bar -------------------------------------------------------------------

const SlotCommand kSlotCommands[9] = {
    {kSlotPreviousCommand, wxART_GO_BACK, L"Shows the previous picture in this place\nPrevious", false},
    {kSlotNextCommand, wxART_GO_FORWARD, L"Shows the next picture in this place\nNext", false},
    {kSlotZoomInCommand, wxART_PLUS, L"Zooms in one step\nZoom In", false},
    {kSlotZoomOutCommand, wxART_MINUS, L"Zooms out one step\nZoom Out", false},
    {kSlotSaveAsCommand, wxART_FILE_SAVE_AS, L"Saves the picture under another name\nSave As", false},
    {kSlotDeleteCommand, wxART_DELETE, L"Deletes the picture's file\nDelete", false},
    {kSlotMarkCommand, wxART_TICK_MARK, L"Marks or unmarks the picture\nMark", true},
    {kSlotRemoveCommand, wxART_CROSS_MARK, L"Removes the picture from the comparison\nRemove", false},
    {kSlotColorManagementCommand, wxART_HELP_SETTINGS, L"Sets the colour management of this place\nColour Management",
     false},
};

// A text has two parts divided by a line break: the long description first, then the short name.
// BuildSlotContextMenu takes its label from behind the break, so a resource string should keep
// that form.
std::wstring SlotCommandText(const SlotCommand& command) {
    const std::wstring resource = LoadResourceString(nullptr, unsigned(command.command));
    return resource.empty() ? command.text : resource;
}

void CCompareButtonBar::CreateButtonBar(CImageBar* bar, ICompareHost* host, int slot) {
    m_bar = bar, m_host = host, m_slot = slot;
    wxPanel::Create(bar, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_toolBar = new CLumvueToolBar(this, wxID_ANY, wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_NO_AUTORESIZE);
    for (const SlotCommand& button : kSlotCommands) {
        wxAuiToolBarItem* item = m_toolBar->AddCommand(
            button.command, wxArtProvider::GetBitmapBundle(button.art, wxART_TOOLBAR, wxSize(16, 16)),
            SlotCommandText(button));
        if (item && button.check) item->SetKind(wxITEM_CHECK);
    }
    // Realize works out the layout, so it follows the last item added or changed.
    m_toolBar->Realize();
    m_toolBar->Bind(wxEVT_TOOL, [this](wxCommandEvent& event) { RunCommand(event.GetId()); });
    // wxWidgets sends this event again and again in idle time, so the buttons follow the slots'
    // state without being told of a change.
    m_toolBar->Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        event.Enable(IsCommandEnabled(event.GetId()));
        if (event.GetId() == kSlotMarkCommand) event.Check(IsCommandChecked(event.GetId()));
    });
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Arrange();
        event.Skip();
    });
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        DrawGradientFill(dc, wxRect(GetClientSize()), UiColour(GetUiPaneBackColor()), UiColour(GetUiPaneGradientColor()),
                         false, false);
    });
}

void CCompareButtonBar::Arrange() {
    const wxSize size = m_toolBar->GetBestSize();
    // Centres the tool bar: 220 pixels in a window 300 wide start at x 40. In a window 200 wide
    // they start at -10, so both ends are cut alike.
    m_toolBar->SetSize((GetClientSize().x - size.x) / 2, 0, size.x, std::min(size.y, GetClientSize().y));
}

bool CCompareButtonBar::IsCommandEnabled(int command) const {
    // The default case uses this for Save As, Delete, Mark, Remove and unknown commands, which
    // need an item in the slot. Colour management belongs to the place itself and stays available
    // when the slot is empty.
    const bool shows = m_bar->GetSlotItem(m_slot) >= 0;
    switch (command) {
    case kSlotPreviousCommand: return m_bar->PreviousFreeItem(m_slot) >= 0;
    case kSlotNextCommand: return m_bar->NextFreeItem(m_slot) >= 0;
    case kSlotZoomInCommand: return m_bar->CanZoomIn(m_slot);
    case kSlotZoomOutCommand: return m_bar->CanZoomOut(m_slot);
    case kSlotColorManagementCommand: return true;
    default: return shows;
    }
}

bool CCompareButtonBar::IsCommandChecked(int command) const {
    const int item = m_bar->GetSlotItem(m_slot);
    return command == kSlotMarkCommand && item >= 0 && m_host && m_host->IsItemMarked(item);
}

void CCompareButtonBar::RunCommand(int command) {
    // Tested again here because the slot may have changed since the button or menu entry was last
    // drawn as enabled.
    if (!IsCommandEnabled(command)) return;
    // Makes the slot active first, so the host has heard of the active item before it gets the
    // command. The focus stays where it is.
    m_bar->SetActiveSlot(m_slot, false);
    switch (command) {
    case kSlotPreviousCommand: m_bar->StepSlot(m_slot, -1); break;
    case kSlotNextCommand: m_bar->StepSlot(m_slot, 1); break;
    default:
        if (m_host) m_host->OnSlotCommand(command, m_slot);
        break;
    }
}
