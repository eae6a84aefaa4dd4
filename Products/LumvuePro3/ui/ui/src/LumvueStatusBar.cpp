/*
 * Paints a status bar on top of wxStatusBarGeneric, whose panes hold text, a progress bar,
 * indicator icons, a colour readout or an engine's moving picture. Callers name some panes by id
 * and others by field index; SetPanes sets the order that FieldOf translates, and it drops earlier
 * pane tips and icons, so it comes before SetPaneTip and SetPaneIcon. Painting starts the
 * animation timer, which stops itself once no engine pane is animating. A second timer waits for
 * the pointer to rest and then chooses the tool tip.
 */
#include "ChromeUI/LumvueStatusBar.h"

#include <algorithm>

#include <wx/dcbuffer.h>

#include "ChromeUI/LumvueVisualStyle.h"
#include "ChromeUI/UiDrawing.h"
#include "Controls/AlphaBitmapHelper.h"
#include "ControlsUI/AlphaBitmap.h"
#include "Foundation/TestEvents.h"
#include "Foundation/ResourceModule.h"
#include "Options/Options.h"

namespace {

constexpr int kHoverMs = 250;

wxString Text(UINT id) { return wxString(LoadResourceString(nullptr, id)); }

}  // namespace

CLumvueStatusBar::CLumvueStatusBar(wxWindow* parent, wxWindowID id)
    : wxStatusBarGeneric(parent, id, kStyle), m_engineFrames(this), m_hover(this) {
    // wxAutoBufferedPaintDC in OnPaint requires this style; the whole background is then ours to
    // fill.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Works out the indicators for no item, so that SetPanes can ask for their width before an
    // item is set.
    m_indicators.SetCurrentItem(std::nullopt, {});
    Bind(wxEVT_PAINT, &CLumvueStatusBar::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CLumvueStatusBar::OnLeftDown, this);
    Bind(wxEVT_MOTION, &CLumvueStatusBar::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CLumvueStatusBar::OnLeave, this);
    // Both timers send their events to this window, so each handler is bound by its timer's id.
    Bind(wxEVT_TIMER, &CLumvueStatusBar::OnHover, this, m_hover.GetId());
    Bind(wxEVT_TIMER, &CLumvueStatusBar::OnEngineFrame, this, m_engineFrames.GetId());
    // Without Skip the event ends here and no handler further on sees it; that is the case while
    // m_contextMenu is false.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        if (m_contextMenu) event.Skip();
    });
}

// Stores a reader, not the values: each SetCurrentItem asks the options afresh. The reader holds
// the bare pointer, so the options must outlive it or be taken away with a null call. With null,
// SetCurrentItem passes on no switches at all.
void CLumvueStatusBar::SetOptions(COptions* options) {
    if (!options) {
        m_overlays = nullptr;
        return;
    }
    m_overlays = [options]() -> std::optional<OverlaySwitches> {
        const OptionsPtr<CThumbnailOptions> group = options->GetThumbnailOptions();
        OptionsLock<CThumbnailOptions> lock = group.Lock();
        const CThumbnailOptions* thumbnails = lock.Get();
        if (!thumbnails) return std::nullopt;
        OverlaySwitches switches{};
        for (size_t kind = 0; kind < switches.size(); ++kind) switches[kind] = thumbnails->GetOverlay(int(kind)) != 0;
        return switches;
    };
}

// Returns how many icons were loaded; DrawIndicators passes over one that failed. A scale of 0 or
// less takes the window's own.
int CLumvueStatusBar::LoadIndicatorIcons(const ResourceModule* module, double scale) {
    if (scale <= 0) scale = GetContentScaleFactor();
    // Only whole factors of 1 and 2 are used: a scale of 1.5 gives 1, and 2.5 gives 2. With 2 the
    // bitmap has twice the pixels, and its scale factor keeps its logical size at kIconSize.
    const int factor = scale >= 2 ? 2 : 1;
    const int size = StatusIndicators::kIconSize * factor;
    int loaded = 0;
    for (int n = 0; n < StatusIndicators::kIconCount; ++n) {
        m_icons[size_t(n)] = LoadUiIcon(module, StatusIndicators::kIconIds[n], size);
        if (!m_icons[size_t(n)].IsOk()) continue;
        m_icons[size_t(n)].SetScaleFactor(factor);
        ++loaded;
    }
    Refresh();
    return loaded;
}

CLumvueStatusBar::~CLumvueStatusBar() {
    m_hover.Stop();
    m_engineFrames.Stop();
}

// The bar keeps the pointer without owning it, so pass null before the engine goes away. A new
// engine needs no timer start here, because the repaint does that.
void CLumvueStatusBar::SetBackgroundEngine(IBackgroundEngineStatus* engine) {
    m_engine = engine;
    if (!engine) m_engineFrames.Stop();
    Refresh(false);
}

// Chooses the picture for an engine pane. An empty list means there is nothing to show, and
// DrawPane then draws the pane's text instead. State 2 shows no picture, state 1 the paused one,
// and other states the status list at the current frame.
CLumvueStatusBar::EnginePicture CLumvueStatusBar::EnginePaneShows(int paneId) const {
    EnginePicture picture;
    if (!m_engine || (paneId != kEnginePane && paneId != kImportPane)) return picture;
    const int state = m_engine->GetState();
    if (state == 2 || !m_engine->HasRunningTaskOfType(paneId == kEnginePane ? -3 : 2)) return picture;
    if (state == 1) {
        picture.list = m_engine->GetPausedImageList();
        return picture;
    }
    picture.list = m_engine->GetStatusImageList(paneId == kEnginePane ? 0 : 2);
    // The count is tested first because a remainder by zero is undefined. The counter just grows
    // and is wrapped for each list: frame 14 of a list with 12 images shows image 2.
    if (picture.list && picture.list->GetImageCount() > 0) picture.frame = m_engineFrame % picture.list->GetImageCount();
    return picture;
}

void CLumvueStatusBar::OnEngineFrame(wxTimerEvent&) {
    ++m_engineFrame;
    bool animating = false;
    for (int id : {kEnginePane, kImportPane}) {
        const int field = FieldOf(id);
        // The order matters: with no engine the list is null, so GetState is not reached through a
        // null pointer.
        if (field < 0 || !EnginePaneShows(id).list || m_engine->GetState() != 0) continue;
        animating = true;
        wxRect rect;
        if (GetFieldRect(field, rect)) RefreshRect(rect, false);
    }
    // The frames rebuild the bar when the engine changes; the next paint starts the animation again.
    if (!animating) m_engineFrames.Stop();
}

// Missing widths are filled with -1, which wxWidgets reads as one share of the free space: three
// ids with widths {100} give {100, -1, -1}. Surplus widths are cut off.
void CLumvueStatusBar::SetPanes(const std::vector<int>& ids, const std::vector<int>& widths) {
    m_ids = ids;
    m_paneIcons.assign(ids.size(), wxBitmap());
    m_paneTips.assign(ids.size(), wxString());
    std::vector<int> w(widths);
    w.resize(ids.size(), -1);
    const int indicator = FieldOf(kIndicatorPane);
    // The caller's width for the indicator pane is overridden, since its icons decide how much
    // room it needs.
    if (indicator >= 0) w[size_t(indicator)] = m_indicators.PaneWidth();
    SetFieldsCount(int(ids.size()), w.data());
}

// Returns the pane's field index, or -1 when the bar has no such pane, so callers test for that
// before indexing. With a repeated id the first one counts.
int CLumvueStatusBar::FieldOf(int paneId) const {
    const auto it = std::find(m_ids.begin(), m_ids.end(), paneId);
    return it == m_ids.end() ? -1 : int(it - m_ids.begin());
}

void CLumvueStatusBar::SetCurrentItem(const IndicatorFacts& facts) {
    // This runs even without an indicator pane, so that a later SetPanes finds the width for the
    // current item.
    const int width = m_indicators.SetCurrentItem(m_overlays ? m_overlays() : std::nullopt, facts);
    const int field = FieldOf(kIndicatorPane);
    if (field < 0) return;
    // SetStatusWidths replaces the whole set, so the other widths are read back and handed over
    // unchanged.
    std::vector<int> widths(static_cast<size_t>(GetFieldsCount()));
    for (int i = 0; i < GetFieldsCount(); ++i) widths[size_t(i)] = GetStatusWidth(i);
    widths[size_t(field)] = width;
    SetStatusWidths(int(widths.size()), widths.data());
}

void CLumvueStatusBar::ShowSizeGrip(bool show) {
    SetWindowStyleFlag(show ? GetWindowStyleFlag() | wxSTB_SIZEGRIP : GetWindowStyleFlag() & ~wxSTB_SIZEGRIP);
    m_lastClientSize = wxDefaultSize;  // the field widths are worked out again
    Refresh();
}

// When the pane is absent the result is false and rect is left as it was.
bool CLumvueStatusBar::GetPaneScreenRect(int paneId, wxRect& rect) const {
    const int field = FieldOf(paneId);
    wxRect client;
    if (field < 0 || !GetFieldRect(field, client)) return false;
    rect = wxRect(ClientToScreen(client.GetPosition()), client.GetSize());
    return true;
}

// Text that arrives while m_ignoreText is set is dropped, not kept for later; the field goes on
// showing its former text.
void CLumvueStatusBar::SetStatusText(const wxString& text, int field) {
    if (!m_ignoreText) wxStatusBarGeneric::SetStatusText(text, field);
}

void CLumvueStatusBar::PaintTo(wxDC& dc) {
    // The background goes first, as it covers the whole client area and would hide panes drawn
    // before it.
    CLumvueVisualStyle::FillStatusBar(dc, wxRect(GetClientSize()));
    dc.SetFont(GetFont());
    for (int i = 0; i < GetFieldsCount(); ++i) DrawPane(dc, i);
    if (ShowsSizeGrip()) DrawSizeGrip(dc);
}

void CLumvueStatusBar::DrawSizeGrip(wxDC& dc) { ::DrawSizeGrip(dc, GetSizeGripRect(), GetUiPaneTextColor()); }

void CLumvueStatusBar::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    PaintTo(dc);
}

// The room inside a pane's frame. A borderless pane (wxSB_FLAT) keeps its full rectangle; another
// loses 2 pixels at each side and 1 above and below, so 100 by 20 becomes 96 by 18.
wxRect CLumvueStatusBar::ContentRect(int field) const {
    wxRect rect;
    if (!GetFieldRect(field, rect)) return wxRect();
    if (GetStatusStyle(field) != wxSB_FLAT) rect.Deflate(2, 1);
    return rect;
}

void CLumvueStatusBar::DrawPane(wxDC& dc, int field) {
    wxRect rect;
    if (!GetFieldRect(field, rect) || rect.IsEmpty()) return;
    if (GetStatusStyle(field) != wxSB_FLAT) DrawRectFrame(dc, rect, GetUiBorderColor());
    rect = ContentRect(field);
    // Progress is tested first, so it replaces whatever the pane would otherwise show, its text
    // and icon included.
    if (field == ProgressPane()) {
        DrawProgress(dc, rect);
        return;
    }
    if (field < int(m_ids.size()) && m_ids[size_t(field)] == kIndicatorPane) {
        if (m_readout) {
            DrawReadout(dc, rect);
        } else {
            DrawIndicators(dc);
        }
        return;
    }
    if (field < int(m_ids.size()) && (m_ids[size_t(field)] == kEnginePane || m_ids[size_t(field)] == kImportPane)) {
        const EnginePicture picture = EnginePaneShows(m_ids[size_t(field)]);
        if (picture.list) {
            wxImageList& list = const_cast<wxImageList&>(*picture.list);  // Draw is not const
            int width = 0, height = 0;
            list.GetSize(picture.frame, width, height);
            list.Draw(picture.frame, dc, rect.x + (rect.width - width) / 2, rect.y + (rect.height - height) / 2,
                      wxIMAGELIST_DRAW_TRANSPARENT);
            bool started = false;
            // Painting starts the timer, so a bar whose engine begins to run has to be repainted
            // before the picture turns.
            if (m_engine->GetState() == 0 && !m_engineFrames.IsRunning()) {
                m_engineFrames.Start(kEngineFrameMs);
                started = true;
            }
            // Told when the picture starts to turn and when the pane moves meanwhile.
            const wxRect onScreen(ClientToScreen(rect.GetPosition()), rect.GetSize());
            // A pane not yet told about gets an empty rectangle here, which differs from its real
            // place, so its first paint is told too.
            wxRect& told = m_toldEnginePanes[m_ids[size_t(field)]];
            if (started || told != onScreen) {
                told = onScreen;
                test_events::Event("engine pane shown")
                    .Add("pane", m_ids[size_t(field)])
                    .Add("x", onScreen.x)
                    .Add("y", onScreen.y)
                    .Add("width", onScreen.width)
                    .Add("height", onScreen.height);
            }
            return;
        }
    }
    dc.SetTextForeground(UiColour(GetUiPaneTextColor()));
    const wxString text = GetStatusText(field);
    // Clipping keeps a long text from running into the next pane.
    dc.SetClippingRegion(rect);
    int x = rect.x + 2;
    if (const wxBitmap* icon = PaneIcon(field)) {
        dc.DrawBitmap(*icon, x, rect.y + (rect.height - icon->GetHeight()) / 2, true);
        x += icon->GetWidth() + 2;
    }
    dc.DrawText(text, x, rect.y + (rect.height - dc.GetCharHeight()) / 2);
    dc.DestroyClippingRegion();
}

// A range of 0 or less turns progress off and the pane returns to its usual content. Repeated
// identical calls return early and cause no repaint. The position is not touched here; it has its
// own setter.
void CLumvueStatusBar::SetPaneProgress(int field, int range, bool withText) {
    if (range <= 0 && m_progressRange <= 0) return;  // off already
    if (range > 0 && range == m_progressRange && field == m_progressField && withText == m_progressText) return;
    m_progressField = range > 0 ? field : -1;
    m_progressRange = range > 0 ? range : -1;
    m_progressText = withText;
    Refresh(false);
}

// The position is stored even while no pane shows progress, so it may be set before the range.
void CLumvueStatusBar::SetPaneProgressPos(int position) {
    if (position == m_progressPos) return;
    m_progressPos = position;
    if (ProgressPane() >= 0) Refresh(false);
}

void CLumvueStatusBar::DrawProgress(wxDC& dc, const wxRect& rect) {
    // At least 1, to keep the divisions below from dividing by zero.
    const int range = std::max(m_progressRange, 1);
    // The product is taken in 64 bits because width times position can exceed an int, and
    // multiplying before dividing keeps the fraction. A pane 200 wide at position 30 of 120 is
    // filled for 50 pixels, and its text says 25%.
    const int done = int(int64_t(rect.width) * std::clamp(m_progressPos, 0, range) / range);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(UiColour(GetUiListSelectionColor())));
    dc.DrawRectangle(rect.x, rect.y, done, rect.height);
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
    if (!m_progressText) return;
    dc.SetTextForeground(UiColour(GetUiPaneTextColor()));
    const wxString text = wxString::Format("%d%%", int(int64_t(m_progressPos) * 100 / range));
    const wxSize extent = dc.GetTextExtent(text);
    dc.SetClippingRegion(rect);
    dc.DrawText(text, rect.x + (rect.width - extent.x) / 2, rect.y + (rect.height - extent.y) / 2);
    dc.DestroyClippingRegion();
}

void CLumvueStatusBar::SetPaneBorderless(int field, bool borderless) {
    const int count = GetFieldsCount();
    if (field < 0 || field >= count || IsPaneBorderless(field) == borderless) return;
    // SetStatusStyles takes the styles of all fields at once, so the others are read back and
    // passed on as they are.
    std::vector<int> styles(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) styles[size_t(i)] = GetStatusStyle(i);
    styles[size_t(field)] = borderless ? wxSB_FLAT : wxSB_NORMAL;
    SetStatusStyles(count, styles.data());
    Refresh(false);
}

bool CLumvueStatusBar::IsPaneBorderless(int field) const {
    return field >= 0 && field < GetFieldsCount() && GetStatusStyle(field) == wxSB_FLAT;
}

void CLumvueStatusBar::SetPaneTip(int field, const wxString& tip) {
    if (field < 0 || field >= int(m_paneTips.size())) return;
    m_paneTips[size_t(field)] = tip;
}

void CLumvueStatusBar::SetPaneIcon(int field, const wxBitmap& icon) {
    if (field < 0 || field >= int(m_paneIcons.size())) return;
    m_paneIcons[size_t(field)] = icon;
    Refresh();
}

// Null when the field is out of range or has no valid icon. The pointer leads into m_paneIcons, so
// use it before the next SetPanes.
const wxBitmap* CLumvueStatusBar::PaneIcon(int field) const {
    if (field < 0 || field >= int(m_paneIcons.size()) || !m_paneIcons[size_t(field)].IsOk()) return nullptr;
    return &m_paneIcons[size_t(field)];
}

bool CLumvueStatusBar::GetIndicatorRect(int entry, wxRect& cell) const {
    const int field = FieldOf(kIndicatorPane);
    if (field < 0 || entry < 0 || entry >= StatusIndicators::kCount || !m_indicators.At(entry).shown) return false;
    const wxRect rect = ContentRect(field);
    const int size = StatusIndicators::kIconSize;
    // Offsets count leftwards from the pane's right edge. GetRight is the last pixel inside, hence
    // the 1: content at x 100 with width 80 has its edge at 180, and an offset of 20 puts the cell
    // at 160.
    cell = wxRect(rect.GetRight() + 1 - m_indicators.At(entry).offset, rect.y + (rect.height - size) / 2, size, size);
    return true;
}

void CLumvueStatusBar::DrawIndicators(wxDC& dc) {
    for (int i = 0; i < StatusIndicators::kCount; ++i) {
        const std::optional<int> icon = m_indicators.IconOf(i);
        wxRect cell;
        if (!icon || !m_icons[size_t(*icon)].IsOk() || !GetIndicatorRect(i, cell)) continue;
        DrawAlphaBitmap(dc, 0, 0, 0, 0, cell.x, cell.y, m_icons[size_t(*icon)], Normal, 255);
    }
}

void CLumvueStatusBar::DrawReadout(wxDC& dc, const wxRect& rect) {
    const wxString labels[3] = {Text(12072) + ":", Text(12073) + ":", Text(12074) + ":"};
    // Sized for the widest value, so the columns stay put as the number of digits changes; only
    // the first label is measured.
    const int column = dc.GetTextExtent(labels[0] + "255 ").x + 2;
    const std::optional<COLORREF> pixel = m_probe ? m_probe() : std::nullopt;
    dc.SetTextForeground(UiColour(GetUiPaneTextColor()));
    dc.SetPen(wxPen(UiColour(GetUiPaneTextColor())));
    auto block = [&](int x, const wxString& title, std::optional<COLORREF> colour) {
        const int y = rect.y + (rect.height - dc.GetCharHeight()) / 2;
        dc.DrawText(title, x, y);
        x += dc.GetTextExtent(title).x;
        dc.SetBrush(wxBrush(UiColour(colour ? *colour : GetUiStyleFillColor())));
        dc.DrawRectangle(x, rect.y + 4, 10, 10);
        x += 15;
        // -1 marks a missing colour, which no real channel can equal; it is printed as dashes.
        const int values[3] = {colour ? int(GetRValue(*colour)) : -1, colour ? int(GetGValue(*colour)) : -1,
                               colour ? int(GetBValue(*colour)) : -1};
        for (int c = 0; c < 3; ++c) {
            const wxString text = values[c] < 0 ? labels[c] + "---" : wxString::Format("%s%d", labels[c], values[c]);
            dc.DrawText(text, x, y);
            x += column;
        }
        return x;
    };
    const wxString first = Text(11009) + ": ";
    // The frame's colour shows while the cursor is over one of our image views.
    block(rect.x, first, pixel ? std::optional<COLORREF>(m_readoutColor) : std::nullopt);
    // The second block starts past the first one's title, its 15 pixels for the swatch and three
    // columns, with 5 more as a gap. A title of 40 and columns of 50 give 40 + 150 + 20 = 210,
    // where the first block ends at 205.
    block(rect.x + dc.GetTextExtent(first).x + 3 * column + 20, Text(10945) + ": ", pixel);
    dc.SetBrush(wxNullBrush);
    dc.SetPen(wxNullPen);
}

// Returns -1 for a point outside the fields, such as on the space between two of them.
int CLumvueStatusBar::FieldAt(const wxPoint& point) const {
    for (int i = 0; i < GetFieldsCount(); ++i) {
        wxRect rect;
        if (GetFieldRect(i, rect) && rect.Contains(point)) return i;
    }
    return -1;
}

void CLumvueStatusBar::OnLeftDown(wxMouseEvent& event) {
    const int field = FieldAt(event.GetPosition());
    // Fields beyond the ids given to SetPanes get 0, which stands for no known pane here.
    const int id = field >= 0 && field < int(m_ids.size()) ? m_ids[size_t(field)] : 0;
    wxRect rect;
    if (id == kIndicatorPane && GetFieldRect(field, rect)) {
        const std::optional<int> kind = m_indicators.HitTest(rect.GetRight() - event.GetX());
        if (kind && m_onIndicator) m_onIndicator(*kind, ClientToScreen(event.GetPosition()));
    } else if (id == kEnginePane && m_engine) {
        m_engine->ShowStatus();
    } else if (id == kImportPane && m_engine) {
        const std::vector<int> ids = m_engine->GetTaskIds(2);
        // With several such tasks, a click activates just the first in the engine's list.
        if (!ids.empty()) m_engine->ActivateTask(ids.front());
    }
    event.Skip();
}

void CLumvueStatusBar::OnMotion(wxMouseEvent& event) {
    m_hoverPoint = event.GetPosition();
    // Starting a running timer begins its wait again, so the tip is chosen only after the pointer
    // has been still for kHoverMs. The position is saved because a timer event carries none.
    m_hover.StartOnce(kHoverMs);
    event.Skip();
}

void CLumvueStatusBar::OnLeave(wxMouseEvent& event) {
    // Otherwise a pending wait could end after the pointer has left and set a tip for the old
    // position.
    m_hover.Stop();
    m_tip.clear();
    UnsetToolTip();
    event.Skip();
}

// The engine's text comes first: the current task's info in state 0, a fixed text in state 1. If
// that yields nothing, the pane's own tip from SetPaneTip is used, and with neither the tool tip
// is removed.
void CLumvueStatusBar::OnHover(wxTimerEvent&) {
    const int field = FieldAt(m_hoverPoint);
    const int id = field >= 0 && field < int(m_ids.size()) ? m_ids[size_t(field)] : 0;
    m_tip.clear();
    if ((id == kEnginePane || id == kImportPane) && m_engine) {
        if (m_engine->GetState() == 0) {
            if (auto info = m_engine->GetCurrentTaskInfo(id == kEnginePane ? -3 : 2)) m_tip = *info;
        } else if (m_engine->GetState() == 1) {
            m_tip = Text(21263);
        }
    }
    if (m_tip.empty() && field >= 0 && field < int(m_paneTips.size())) m_tip = m_paneTips[size_t(field)];
    // The file list's info tip takes over here once it exists; until then a plain tool tip.
    if (m_tip.empty()) {
        UnsetToolTip();
    } else {
        SetToolTip(m_tip);
    }
}
