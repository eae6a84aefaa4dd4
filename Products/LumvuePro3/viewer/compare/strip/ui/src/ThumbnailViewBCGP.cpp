#include "CompareStripUI/ThumbnailViewBCGP.h"

#include <algorithm>
#include <filesystem>

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "CompareStripUI/ImageViewFrame.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "Win/WidePath.h"

wxDEFINE_EVENT(EVT_STRIP_NOTIFY, CStripEvent);

namespace {

std::wstring ResourceOr(int id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, unsigned(id), fallback); }

// The menu text of a command: the part after the tip's line break.
std::wstring MenuText(int id, const wchar_t* fallback) {
    const std::wstring text = ResourceOr(id, fallback);
    const size_t br = text.find(L'\n');
    return br == std::wstring::npos ? text : text.substr(br + 1);
}

int32_t GoOn(void* context, int32_t, int32_t) {
    return (*static_cast<const std::function<bool()>*>(context))() ? 1 : 0;
}

constexpr int kTickBox = 16, kMargin = 4;

}  // namespace

CStripEvent::CStripEvent(int message, int row, std::wstring name, int value)
    : wxCommandEvent(EVT_STRIP_NOTIFY), m_message(message), m_row(row), m_name(std::move(name)), m_value(value) {}

// Decodes the rows' files at thumbnail size, one document per file, on the worker.
class CAddFileView::FileDecoder : public IPageDecoder {
public:
    explicit FileDecoder(std::vector<std::wstring> paths) : m_paths(std::move(paths)) {}
    CImagePtr DecodePage(int row, const std::function<bool()>& keepGoing) override {
        if (row < 0 || row >= int(m_paths.size()) || !keepGoing()) return {};
        Image image(m_paths[size_t(row)].c_str());
        ImageLoadOptions options;
        options.width = kThumbSize;
        options.height = kThumbSize;
        options.bitsPerPixel = 24;
        options.progress = &GoOn;
        options.progressContext = const_cast<std::function<bool()>*>(&keepGoing);
        if (!image.Decode(options) || !keepGoing()) return {};
        return image.GetPageDIB(0);
    }

private:
    std::vector<std::wstring> m_paths;
};

CAddFileView::CAddFileView(wxWindow* parent, wxWindowID id)
    : CIconGrid(parent, id), m_worker([this](int row, uint64_t generation) {
          // On the worker thread: the row is redrawn later, while its load is still current.
          CallAfter([this, row, generation] {
              if (m_worker.IsCurrent(generation)) RefreshItem(row);
          });
      }) {
    SetMultipleSelection(true);
    SetCellSize(wxSize(kCellWidth, kCellHeight));
    const ThumbFontRecord font = MakeThumbFontRecord(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    m_renderer.Init(this, font, font, 1.0, nullptr);
    Bind(wxEVT_CHAR_HOOK, &CAddFileView::OnKey, this);
}

CAddFileView::~CAddFileView() { m_worker.Stop(); }

void CAddFileView::SetItems(const CDirRefTable& items) {
    m_worker.Stop();
    m_rows.clear();
    for (int i = 0; i < items.GetCount(); ++i) {
        Row row;
        if (const DirEntryRefCountPtr entry = items.GetAt(i)) {
            row.path = entry->GetPath();
            row.name = entry->GetName();
        }
        m_rows.push_back(std::move(row));
    }
    SetItemCount(int(m_rows.size()));
    StartThumbnails();
    RebuildTexts();
}

void CAddFileView::StartThumbnails() {
    m_worker.Stop();
    std::vector<std::wstring> paths;
    for (const Row& row : m_rows) paths.push_back(row.path);
    m_decoder = std::make_unique<FileDecoder>(std::move(paths));
    m_worker.Reset(int(m_rows.size()));
    if (!m_rows.empty()) m_worker.Start(m_decoder.get());
}

void CAddFileView::SetDisplayGroup(const DisplayGroup& group) {
    const DisplayGroup& d = m_displayGroup;
    if (group.metaDataFields == d.metaDataFields && group.showFileName == d.showFileName &&
        group.showFileSize == d.showFileSize && group.showDims == d.showDims && group.showType == d.showType &&
        group.showDate == d.showDate && group.fieldNames == d.fieldNames && group.showMetaData == d.showMetaData)
        return;
    m_displayGroup = group;
    RebuildTexts();
}

void CAddFileView::SetRowTexts(RowTexts texts) {
    m_rowTexts = std::move(texts);
    RebuildTexts();
}

void CAddFileView::RebuildTexts() {
    for (Row& row : m_rows) row.textsKnown = false, row.lines.clear();
    // The cells are as tall as the tallest row's texts need, as a list of one cell size must be.
    m_textLines = 0;
    for (int row = 0; row < GetRowCount(); ++row) m_textLines = std::max(m_textLines, int(GetRowLines(row).size()));
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    SetCellSize(wxSize(kCellWidth, m_textLines ? TextsTop() + m_textLines * (dc.GetCharHeight() + 1) + kMargin
                                               : kCellHeight));
    InvalidateList();
}

int CAddFileView::TextsTop() {
    // Below the name, which the renderer places under the picture.
    return std::max<int>(kCellHeight, m_renderer.GetLabelRect(kThumbSize, kThumbSize, kThumbModeThumbnails).bottom) + 1;
}

std::vector<std::wstring> CAddFileView::WrapToCell(const std::wstring& text) const {
    wxClientDC dc(const_cast<CAddFileView*>(this));
    dc.SetFont(GetFont());
    const int width = kCellWidth - 2 * kMargin;
    std::vector<std::wstring> lines;
    std::wstring line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L' ', start);
        if (end == std::wstring::npos) end = text.size();
        const std::wstring word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty()) continue;
        const std::wstring joined = line.empty() ? word : line + L" " + word;
        if (line.empty() || dc.GetTextExtent(joined).x <= width) {
            line = joined;
        } else {
            lines.push_back(line);
            line = word;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

const std::vector<std::wstring>& CAddFileView::GetRowLines(int row) {
    static const std::vector<std::wstring> none;
    if (row < 0 || row >= GetRowCount()) return none;
    Row& r = m_rows[size_t(row)];
    if (!r.textsKnown) {
        r.textsKnown = true;
        r.lines.clear();
        if (m_rowTexts)
            for (const std::wstring& text : m_rowTexts(row, m_displayGroup))
                for (std::wstring& line : WrapToCell(text)) r.lines.push_back(std::move(line));
        if (r.lines.size() > size_t(kMostTextLines)) r.lines.resize(size_t(kMostTextLines));
    }
    return r.lines;
}

void CAddFileView::SetGamma(double gamma) {
    m_renderer.SetGamma(gamma);
    InvalidateList();
}

const std::wstring& CAddFileView::GetRowName(int row) const {
    static const std::wstring none;
    return row >= 0 && row < GetRowCount() ? m_rows[size_t(row)].name : none;
}

bool CAddFileView::IsItemTicked(int row) const { return row >= 0 && row < GetRowCount() && m_rows[size_t(row)].ticked; }

void CAddFileView::SetItemTicked(int row, bool on, bool redraw) {
    if (row < 0 || row >= GetRowCount()) return;
    m_rows[size_t(row)].ticked = on;
    if (redraw) RefreshItem(row);
}

void CAddFileView::SelectItem(int row) {
    if (row < 0 || row >= GetRowCount()) return;
    CIconGrid::SelectItem(row, true);
    SetFocusItem(row, true);
    EnsureVisible(row);
    RefreshItem(row);
}

void CAddFileView::RemoveSelectedItems(bool notify) {
    std::vector<int> selected = GetSelectedItems();
    if (selected.empty()) return;
    m_worker.Stop();
    std::sort(selected.rbegin(), selected.rend());
    for (int row : selected) {
        if (row < 0 || row >= GetRowCount()) continue;
        // The owner hears of the row while it still names its file.
        if (notify) Ask(kStripRowRemoved, row);
        m_rows.erase(m_rows.begin() + row);
    }
    ClearSelection();
    SetItemCount(int(m_rows.size()));
    StartThumbnails();
    InvalidateList();
}

void CAddFileView::RemoveRow(int row) {
    if (row < 0 || row >= GetRowCount()) return;
    m_worker.Stop();
    m_rows.erase(m_rows.begin() + row);
    ClearSelection();
    SetItemCount(int(m_rows.size()));
    StartThumbnails();
    InvalidateList();
}

int CAddFileView::GetNextIndex(int row) const {
    if (GetRowCount() < 2 || row < 0) return -1;
    return row + 1 < GetRowCount() ? row + 1 : -1;
}

int CAddFileView::GetPreviousIndex(int row) const {
    if (GetRowCount() < 2 || row <= 0 || row >= GetRowCount()) return -1;
    return row - 1;
}

void CAddFileView::FinishWith(int row) {
    SetItemTicked(row, true, true);
    Ask(kStripFinish, -1);
}

void CAddFileView::TickAll(bool on) {
    for (Row& row : m_rows) row.ticked = on;
    InvalidateList();
}

void CAddFileView::InvertTicks() {
    for (Row& row : m_rows) row.ticked = !row.ticked;
    InvalidateList();
}

intptr_t CAddFileView::Ask(int message, int row, int value) {
    if (!m_owner) return 0;
    // The row number identifies the item; the file name comes along for display.
    CStripEvent event(message, row, row >= 0 && row < GetRowCount() ? m_rows[size_t(row)].path : std::wstring(), value);
    event.SetEventObject(this);
    m_owner->GetEventHandler()->ProcessEvent(event);
    if (message == kStripCategoriesMenu) return reinterpret_cast<intptr_t>(event.GetMenu());
    return event.GetAnswer();
}

wxRect CAddFileView::TickBoxRect(int row) const {
    const wxRect cell = GetItemRect(row);
    if (cell.IsEmpty()) return {};
    return wxRect(cell.x + kMargin, cell.y + kMargin, kTickBox, kTickBox);
}

void CAddFileView::DrawItem(wxDC& dc, const wxRect& rect, int item, bool selected, bool focused) {
    if (item < 0 || item >= GetRowCount()) return;
    UINT flags = 0;
    if (selected) flags |= kThumbSelected;
    if (focused) flags |= kThumbFocused;
    if (HasFocus()) flags |= kThumbListFocus;
    // The thumbnail, its name and the rating line keep their places; the group's lines follow
    // below the name.
    const int lineHeight = dc.GetCharHeight() + 2;
    const wxRect thumbRect(rect.x, rect.y, rect.width, kCellHeight - lineHeight);
    m_renderer.Draw(dc, kThumbModeThumbnails, item, kThumbSize, kThumbSize,
                    RECT{thumbRect.x, thumbRect.y, thumbRect.GetRight() + 1, thumbRect.GetBottom() + 1}, flags, -1,
                    m_displayGroup.showFileName ? m_rows[size_t(item)].name : std::wstring());
    // The lines stand on the list's own background: in its text colour, readable in either scheme.
    dc.SetTextForeground(UiColour(TextColor()));
    int y = rect.y + TextsTop();
    for (const std::wstring& line : GetRowLines(item)) {
        const wxSize extent = dc.GetTextExtent(line);
        dc.DrawText(line, rect.x + std::max(0, (rect.width - extent.x) / 2), y);
        y += dc.GetCharHeight() + 1;
    }
    const wxRect box(rect.x + kMargin, rect.y + kMargin, kTickBox, kTickBox);
    wxRendererNative::Get().DrawCheckBox(this, dc, box, m_rows[size_t(item)].ticked ? int(wxCONTROL_CHECKED) : 0);
    const int rating = int(std::clamp<intptr_t>(Ask(kStripGetRating, item), 0, 5));
    std::wstring stars(size_t(rating), L'\u2605');
    stars.append(size_t(5 - rating), L'\u2606');
    const wxSize extent = dc.GetTextExtent(stars);
    dc.DrawText(stars, rect.x + (rect.width - extent.x) / 2, rect.y + kCellHeight - lineHeight);
}

bool CAddFileView::OnItemClick(int item, const wxPoint& point, bool right) {
    // The keys (space, Enter, Delete) act on the clicked row, whichever window had them before.
    SetFocus();
    if (item >= 0 && !right && TickBoxRect(item).Contains(point)) {
        SetItemTicked(item, !IsItemTicked(item), true);
        return false;
    }
    if (right && item >= 0) {
        if (!IsSelected(item)) {
            ClearSelection();
            SelectItem(item);
        }
        CallAfter([this, item] {
            std::unique_ptr<wxMenu> menu = BuildContextMenu(item);
            const int command = GetPopupMenuSelectionFromUser(*menu);
            if (command != wxID_NONE) RunMenuCommand(command, item);
        });
        return false;
    }
    return true;
}

void CAddFileView::OnItemDoubleClick(int item, const wxPoint&) {
    if (item >= 0) FinishWith(item);
}

void CAddFileView::OnKey(wxKeyEvent& event) {
    const int selected = GetSelectedItem();
    switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            if (selected >= 0) FinishWith(selected);
            return;
        case WXK_DELETE:
            RemoveSelectedItems(true);
            return;
        case WXK_SPACE:
            if (selected >= 0) SetItemTicked(selected, !IsItemTicked(selected), true);
            return;
        default: event.Skip();
    }
}

std::unique_ptr<wxMenu> CAddFileView::BuildContextMenu(int row) {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(kStripShowInPaneCommand, ResourceOr(kStripShowInPaneCommand, L"&Show in Active Place"));
    menu->Append(kStripRemoveCommand, ResourceOr(kStripRemoveCommand, L"&Remove from Comparison"));
    menu->Append(kOpenInViewerCommand, ResourceOr(kOpenInViewerCommand, L"&Open in Viewer"));
    menu->Enable(kOpenInViewerCommand, !SelectedFiles().empty());
    menu->AppendSeparator();
    auto* rate = new wxMenu;
    const int rating = int(Ask(kStripGetRating, row));
    for (int command = kStripFirstRating; command <= kStripLastRating; ++command) {
        rate->AppendCheckItem(command, MenuText(command, L"Rating"));
        rate->Check(command, command - kStripFirstRating == rating);
    }
    menu->AppendSubMenu(rate, ResourceOr(23085, L"R&ate"));
    // The owner's categories, which the menu owns from now on.
    if (auto* categories = reinterpret_cast<wxMenu*>(Ask(kStripCategoriesMenu, row)))
        menu->AppendSubMenu(categories, ResourceOr(23086, L"&Categories"));
    return menu;
}

std::vector<std::wstring> CAddFileView::SelectedFiles() const {
    std::vector<std::wstring> files;
    for (const int row : GetSelectedItems()) {
        if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].path.empty()) continue;
        std::error_code error;
        if (!std::filesystem::is_directory(win::PathOfWide(m_rows[size_t(row)].path), error))
            files.push_back(m_rows[size_t(row)].path);
    }
    return files;
}

void CAddFileView::RunMenuCommand(int command, int row) {
    if (command == kStripShowInPaneCommand) {
        Ask(kStripShowInPane, row, -1);
    } else if (command == kStripRemoveCommand) {
        RemoveSelectedItems(true);
    } else if (command == kOpenInViewerCommand) {
        // The comparison window waits while the viewer is open.
        CImageViewFrame::Open(wxGetTopLevelParent(this), SelectedFiles(), GetDPIScaleFactor());
    } else if (command >= kStripFirstRating && command <= kStripLastRating) {
        Ask(kStripSetRating, row, command);
        InvalidateList();
    } else {
        Ask(kStripMenuCommand, row, command);
        InvalidateList();
    }
}

// ---- the selection bar ---------------------------------------------------------------------

CImageSelectionMenu::CImageSelectionMenu(wxWindow* parent, CAddFileView* strip)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "ImageSelectionMenu"), m_strip(strip) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    const struct {
        int command;
        const wchar_t* text;
    } buttons[] = {{kSelectionTickAllCommand, L"Tick &All"},
                   {kSelectionUntickAllCommand, L"&Untick All"},
                   {kSelectionInvertCommand, L"&Invert Ticks"},
                   {kSelectionFinishCommand, L"&Finish"}};
    for (const auto& button : buttons) {
        auto* b = new wxButton(this, button.command, ResourceOr(button.command, button.text));
        sizer->Add(b, 0, wxALL, 3);
        m_buttons.push_back(b);
    }
    SetSizer(sizer);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        if (!m_strip) return;
        switch (e.GetId()) {
            case kSelectionTickAllCommand: m_strip->TickAll(true); break;
            case kSelectionUntickAllCommand: m_strip->TickAll(false); break;
            case kSelectionInvertCommand: m_strip->InvertTicks(); break;
            case kSelectionFinishCommand: m_strip->FinishWith(-1); break;
            default: e.Skip();
        }
    });
}

void CImageSelectionMenu::SetColors(COLORREF, COLORREF text, COLORREF background, COLORREF, COLORREF) {
    SetBackgroundColour(UiColour(background));
    SetForegroundColour(UiColour(text));
    Refresh();
}

wxButton* CImageSelectionMenu::GetButton(int command) const {
    for (wxButton* b : m_buttons)
        if (b->GetId() == command) return b;
    return nullptr;
}

// ---- the pane ------------------------------------------------------------------------------

CThumbnailViewBCGP::CThumbnailViewBCGP(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 205), wxTAB_TRAVERSAL, "ThumbnailPane") {
    m_list = new CAddFileView(this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND);
    SetSizer(sizer);
}
