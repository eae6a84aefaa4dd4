/*
 * Lays a floating window over a given rectangle, shows picture files in it as a scrolling grid of
 * tiles and tells the owner window the path picked. Browse fills the grid with blank tiles and
 * starts a worker thread that decodes the pictures; the results are queued to the UI thread, where
 * AddThumbnail draws them. A pick goes from the grid through OnPicked to Tell, which notifies the
 * owner at once, so Accept has only to close while Cancel first tells the initial path again. The
 * thread reads m_paths unlocked, so it is joined before the list changes.
 */
#include "EditUI/ThumbnailPopupWnd.h"

#include "Edit/ThumbnailGrid.h"

// Painting and hit testing use the class's cell size while the positions come from the functions
// of Edit/ThumbnailGrid.h, so the build stops if the two pairs of constants drift apart.
static_assert(CThumbnailPopupWnd::kCellWidth == kThumbnailCellWidth && CThumbnailPopupWnd::kCellHeight == kThumbnailCellHeight);

#include <algorithm>
#include <filesystem>

#include <wx/button.h>
#include <wx/control.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/scrolwin.h>
#include <wx/settings.h>

#include "ControlsUI/ControlEvents.h"
#include "Foundation/ResourceModule.h"
#include "ImageLibUI/DrawDIB.h"

namespace {

constexpr int kButtonWidth = 80, kButtonHeight = 24, kBand = 44;

// Edge masks sit inside a margin, so that their shaped outline shows against the tile.
int ThumbnailSize(int kind) { return kind == CThumbnailPopupWnd::kEdges ? 68 : CThumbnailPopupWnd::kTile; }
wxPoint ThumbnailOffset(int kind) { return kind == CThumbnailPopupWnd::kEdges ? wxPoint(2, 3) : wxPoint(0, 0); }

wxBitmap Tile(const wxColour& colour) {
    wxBitmap tile(CThumbnailPopupWnd::kTile, CThumbnailPopupWnd::kTile, 24);
    wxMemoryDC dc(tile);
    dc.SetBackground(wxBrush(colour));
    dc.Clear();
    // wxWidgets wants a bitmap out of the memory DC before it is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return tile;
}

}  // namespace

// The tiles in rows as wide as the window allows, each with its name below; a click selects, a
// double click or Enter accepts, the arrow keys move the selection.
class CThumbnailGrid : public wxScrolledCanvas {
public:
    using Picked = std::function<void(int index, bool accept)>;
    CThumbnailGrid(wxWindow* parent, int id, Picked picked)
        : wxScrolledCanvas(parent, id, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxBORDER_SUNKEN | wxWANTS_CHARS),
          m_picked(std::move(picked)) {
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        // No sideways scrolling; one vertical scroll unit is 16 pixels, which Select has to allow
        // for.
        SetScrollRate(0, 16);
        Bind(wxEVT_PAINT, &CThumbnailGrid::OnPaint, this);
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            UpdateExtent();
            e.Skip();
        });
        // A click beside the tiles takes the focus but keeps the selection, since HitTest then
        // gives -1 and Pick ignores it.
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
            SetFocus();
            Pick(HitTest(e.GetPosition()), false);
        });
        // The first press has already selected the tile, so this pick changes nothing; the accept
        // flag makes Pick report it all the same.
        Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
            if (const int at = HitTest(e.GetPosition()); at >= 0)
                Pick(at, true);
        });
        Bind(wxEVT_KEY_DOWN, &CThumbnailGrid::OnKey, this);
    }

    void SetTiles(std::vector<wxString> names, const wxBitmap& blank) {
        m_names = std::move(names);
        // The blank bitmap's data is shared by the entries. SetTile therefore replaces an entry's
        // bitmap and does not draw into it, which would change the others too.
        m_tiles.assign(m_names.size(), blank);
        m_selection = -1;
        UpdateExtent();
        Refresh();
    }
    void SetTile(size_t index, const wxBitmap& tile) {
        if (index >= m_tiles.size())
            return;
        m_tiles[index] = tile;
        // The 2 extra pixels take in the selection frame drawn around the tile.
        RefreshRect(TileRect(int(index)).Inflate(2));
    }
    // Selects without telling (the initial entry) and scrolls it into view.
    void Select(int index) {
        m_selection = index >= 0 && size_t(index) < m_names.size() ? index : -1;
        if (m_selection >= 0) {
            // Its row the last one shown when it lies below the first screenful.
            const int row = m_selection / Columns();
            const int visibleRows = std::max(1, GetClientSize().y / CThumbnailPopupWnd::kCellHeight);
            int unit = 1;
            GetScrollPixelsPerUnit(nullptr, &unit);
            // Scroll counts in units, not pixels. With row 7 selected and 3 rows visible the first
            // row shown is 5, so the offset is 5 cell heights divided by 16, rounded down.
            Scroll(0, std::max(0, row - visibleRows + 1) * CThumbnailPopupWnd::kCellHeight / std::max(1, unit));
        }
        Refresh();
    }
    int GetSelection() const { return m_selection; }
    const std::vector<wxString>& GetNames() const { return m_names; }
    // The tile's place in client coordinates.
    wxRect TileRect(int index) const {
        const ThumbnailCell at = ThumbnailGridCell(index, GetSize().x);
        const wxPoint cell(at.x, at.y);
        // The cell's place is in the whole scrolled content; CalcScrolledPosition turns it into a
        // place in the window. The 2 pixels leave room for the selection frame.
        return wxRect(CalcScrolledPosition(cell) + wxPoint(2, 2), wxSize(CThumbnailPopupWnd::kTile, CThumbnailPopupWnd::kTile));
    }

private:
    // The list's whole width, its scroll bar included, as the grid's rule reads it.
    int Columns() const { return ThumbnailGridColumns(GetSize().x); }
    void UpdateExtent() {
        // Rounds up to whole rows: 10 names in 4 columns give (10 + 3) / 4 = 3. Columns goes by
        // the width with the scroll bar included, so a bar that appears because of this extent
        // does not change the count.
        const int rows = (int(m_names.size()) + Columns() - 1) / Columns();
        SetVirtualSize(GetClientSize().x, rows * CThumbnailPopupWnd::kCellHeight);
    }
    int HitTest(wxPoint at) const {
        for (size_t i = 0; i < m_names.size(); ++i) {
            wxRect cell = TileRect(int(i));
            // Stretched below the picture to 4 pixels short of the cell's height, so that a click
            // under the tile counts as well.
            cell.height = CThumbnailPopupWnd::kCellHeight - 4;
            if (cell.Contains(at))
                return int(i);
        }
        return -1;
    }
    void Pick(int index, bool accept) {
        if (index < 0)
            return;
        const bool changed = index != m_selection;
        m_selection = index;
        Refresh();
        // A second click on the selected tile is not reported again. The callback comes last
        // because accepting closes the window.
        if (changed || accept)
            m_picked(index, accept);
    }
    void OnKey(wxKeyEvent& e) {
        const int count = int(m_names.size());
        // With nothing selected (-1) Left and Right go to entry 0, Up does nothing and Down goes
        // to the last tile of the first row, entry 3 in 4 columns. Up and Down stay put when no
        // entry lies exactly a row away: with 10 names in 4 columns, Down from 7 would be 11.
        int next = m_selection;
        switch (e.GetKeyCode()) {
        case WXK_LEFT: next = std::max(0, m_selection - 1); break;
        case WXK_RIGHT: next = std::min(count - 1, m_selection + 1); break;
        case WXK_UP: next = m_selection - Columns() >= 0 ? m_selection - Columns() : m_selection; break;
        case WXK_DOWN: next = m_selection + Columns() < count ? m_selection + Columns() : m_selection; break;
        default: e.Skip(); return;
        }
        if (count > 0 && next != m_selection) {
            // Pick must run first, as it compares with the old selection to decide whether to
            // report; Select then only scrolls the new one into view.
            Pick(std::max(0, next), false);
            Select(m_selection);
        }
    }
    void OnPaint(wxPaintEvent&) {
        wxAutoBufferedPaintDC dc(this);
        dc.SetBackground(wxBrush(GetBackgroundColour()));
        dc.Clear();
        dc.SetFont(GetFont());
        for (size_t i = 0; i < m_names.size(); ++i) {
            const wxRect tile = TileRect(int(i));
            // Skips entries outside the window; the 30 pixels keep a tile whose label still shows
            // at the top edge.
            if (tile.GetBottom() + 30 < 0 || tile.y > GetClientSize().y)
                continue;
            dc.DrawBitmap(m_tiles[i], tile.GetPosition());
            const wxRect label(tile.x - 1, tile.GetBottom() + 3, CThumbnailPopupWnd::kCellWidth - 2, 16);
            const bool selected = int(i) == m_selection;
            if (selected) {
                dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT), 2));
                dc.SetBrush(*wxTRANSPARENT_BRUSH);
                dc.DrawRectangle(wxRect(tile).Inflate(2));
                dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.DrawRectangle(label);
            }
            dc.SetTextForeground(selected ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT) : GetForegroundColour());
            dc.DrawLabel(wxControl::Ellipsize(m_names[i], dc, wxELLIPSIZE_END, label.width), label, wxALIGN_CENTRE);
        }
    }

    Picked m_picked;
    std::vector<wxString> m_names;
    std::vector<wxBitmap> m_tiles;
    int m_selection = -1;
};

CThumbnailPopupWnd::CThumbnailPopupWnd(wxWindow* owner, const wxRect& over, Decoder decoder)
    : wxFrame(wxGetTopLevelParent(owner), wxID_ANY, wxString(), over.GetPosition(), over.GetSize(),
              wxFRAME_FLOAT_ON_PARENT | wxFRAME_NO_TASKBAR | wxFRAME_TOOL_WINDOW | wxBORDER_RAISED),
      m_owner(owner), m_decode(std::move(decoder)) {
    SetBackgroundColour(owner->GetBackgroundColour());
    SetForegroundColour(owner->GetForegroundColour());
    m_grid = new CThumbnailGrid(this, kListId, [this](int index, bool accept) { OnPicked(index, accept); });
    m_grid->SetBackgroundColour(GetBackgroundColour());
    m_grid->SetForegroundColour(GetForegroundColour());
    m_accept = new wxButton(this, kAcceptId, wxString(LoadResourceString(nullptr, kAcceptText)));
    m_cancel = new wxButton(this, kCancelId, wxString(LoadResourceString(nullptr, kCancelText)));

    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        Layout0();
        e.Skip();
    });
    m_accept->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Accept(); });
    m_cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); });
    // The hook sees a key before the focused control does, so Enter and Escape act wherever the
    // focus is; other keys are skipped on to the grid.
    Bind(wxEVT_CHAR_HOOK, &CThumbnailPopupWnd::OnKey, this);
    // The frame got its size before the size handler was bound, so the first layout is done by
    // hand.
    Layout0();
}

// Covers a window destroyed without Close0, for instance along with its parent: destroying a
// std::thread that is still joinable ends the program.
CThumbnailPopupWnd::~CThumbnailPopupWnd() { StopLoader(); }

wxButton* CThumbnailPopupWnd::GetButton(int id) const {
    return id == kAcceptId ? m_accept : id == kCancelId ? m_cancel : nullptr;
}

wxWindow* CThumbnailPopupWnd::GetGrid() const { return m_grid; }

const std::vector<wxString>& CThumbnailPopupWnd::GetNames() const { return m_grid->GetNames(); }

int CThumbnailPopupWnd::GetSelection() const { return m_grid->GetSelection(); }

wxRect CThumbnailPopupWnd::TileRect(int index) const { return m_grid->TileRect(index); }

void CThumbnailPopupWnd::Layout0() {
    if (!m_grid)
        return;
    const wxSize client = GetClientSize();
    m_grid->SetSize(0, 0, client.x, std::max(0, client.y - kBand));
    // Centres the buttons in the band, 10 pixels above and below: a client 300 high has a
    // 256-pixel grid and buttons at 266.
    const int top = client.y - kBand + (kBand - kButtonHeight) / 2;
    m_cancel->SetSize(client.x - 100, top, kButtonWidth, kButtonHeight);
    m_accept->SetSize(client.x - 200, top, kButtonWidth, kButtonHeight);
}

void CThumbnailPopupWnd::Browse(int kind, std::vector<std::wstring> paths) {
    // The running thread reads m_paths, which is replaced below.
    StopLoader();
    m_kind = kind;
    m_paths = std::move(paths);
    m_thumbnails = 0;
    // A white tile for each until its thumbnail arrives; one that does not decode stays white.
    std::vector<wxString> names;
    int initial = -1;
    for (size_t i = 0; i < m_paths.size(); ++i) {
        names.emplace_back(std::filesystem::path(m_paths[i]).stem().wstring());
        if (m_paths[i] == m_initial)
            initial = int(i);
    }
    m_grid->SetTiles(std::move(names), Tile(*wxWHITE));
    m_grid->Select(initial);
    m_grid->SetFocus();
    // Without a decoder the names can still be browsed, on white tiles.
    if (m_paths.empty() || !m_decode)
        return;

    // Set before the thread starts, as its loop ends as soon as it finds m_run false.
    m_run = true;
    m_loading = true;
    const int size = ThumbnailSize(kind);
    m_loader = std::thread([this, size] {
        for (size_t i = 0; i < m_paths.size() && m_run; ++i) {
            const CDIBPtr picture = m_decode(m_paths[i], size, size);
            // Windows may be touched only on the UI thread, so the worker just queues the call. A
            // picture that fails to decode is not queued.
            if (!picture.IsNull())
                CallAfter([this, i, picture] { AddThumbnail(i, picture); });
        }
        // Queued behind the thumbnails, so loading ends after they have been handled.
        CallAfter([this] { m_loading = false; });
    });
}

void CThumbnailPopupWnd::AddThumbnail(size_t index, const CDIBPtr& picture) {
    if (m_closing || index >= m_paths.size())
        return;
    // Into its own entry's tile, whatever the order they arrive in.
    wxBitmap tile = Tile(*wxBLACK);
    {
        wxMemoryDC dc(tile);
        const wxPoint at = ThumbnailOffset(m_kind);
        const int size = ThumbnailSize(m_kind);
        // An edge mask covers x 2 to 70 and y 3 to 71; the rest of its tile stays black.
        DrawDIB(picture, dc, RECT{at.x, at.y, at.x + size, at.y + size}, 4);
        dc.SelectObject(wxNullBitmap);
    }
    m_grid->SetTile(index, tile);
    ++m_thumbnails;
}

void CThumbnailPopupWnd::OnPicked(int index, bool accept) {
    if (index >= 0 && size_t(index) < m_paths.size())
        Tell(m_paths[size_t(index)]);
    // Accept itself tells nothing, so the path has to be told before.
    if (accept)
        Accept();
}

void CThumbnailPopupWnd::OnKey(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_ESCAPE: Cancel(); break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: Accept(); break;
    default: event.Skip(); break;
    }
}

void CThumbnailPopupWnd::Tell(const std::wstring& path) {
    // The owner may be gone by now, and then the choice is told to no one.
    wxWindow* owner = m_owner.get();
    if (!owner)
        return;
    CControlEvent chosen(m_kind == kEdges ? kEdgeChosen : kTextureChosen, this);
    chosen.WithText(wxString(path));
    NotifyOwner(chosen, owner);
}

void CThumbnailPopupWnd::Accept() { Close0(); }

void CThumbnailPopupWnd::Cancel() {
    // Checked before Tell, so that a cancel arriving after the window has closed does not undo an
    // accepted choice.
    if (m_closing)
        return;
    Tell(m_initial);
    Close0();
}

void CThumbnailPopupWnd::StopLoader() {
    // Waits for the picture being decoded; what the loader queued after is dropped by AddThumbnail.
    m_run = false;
    if (m_loader.joinable())
        m_loader.join();
}

void CThumbnailPopupWnd::Close0() {
    if (m_closing)
        return;
    // Set first: thumbnails still queued run while the hidden window waits for its deletion, and
    // AddThumbnail drops them by this flag.
    m_closing = true;
    StopLoader();
    m_loading = false;
    Hide();
    Destroy();
}
