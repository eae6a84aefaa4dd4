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
#include "Data/Asset.h"
#include "Data/DirEntry.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/SystemUI.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "Win/WidePath.h"

wxDEFINE_EVENT(EVT_STRIP_NOTIFY, CStripEvent);
wxDEFINE_EVENT(EVT_THUMB_DECODED, wxThreadEvent);

namespace {

std::wstring ResourceOr(int id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, unsigned(id), fallback); }

// The menu text of a command: the part after the tip's line break.
std::wstring MenuText(int id, const wchar_t* fallback) {
    const std::wstring text = ResourceOr(id, fallback);
    const size_t br = text.find(L'\n');
    return br == std::wstring::npos ? text : text.substr(br + 1);
}

}  // namespace

CStripEvent::CStripEvent(int message, int row, std::wstring name, int value)
    : wxCommandEvent(EVT_STRIP_NOTIFY), m_message(message), m_row(row), m_name(std::move(name)), m_value(value) {}

CAddFileView::CAddFileView(wxWindow* parent, wxWindowID id)
    : CThumbListView(parent, id),
      // On the decoder's thread: the result travels in an event that owns it, so that it is freed
      // with the event when the window has gone before it arrives.
      m_target(std::make_shared<ThumbResultTarget>([this](std::unique_ptr<ImageInfo> result) {
          auto* event = new wxThreadEvent(EVT_THUMB_DECODED, kThumbDecodedId);
          event->SetPayload(std::shared_ptr<ImageInfo>(std::move(result)));
          wxQueueEvent(this, event);
      })) {
    SetMultipleSelection(true);
    SetViewMode(kThumbViewThumbnails);
    SetThumbnailSize(kThumbWidth, kThumbHeight, kThumbBorder, false);
    ApplyDisplaySettings(nullptr);
    SetInfoTips(true);
    Bind(EVT_THUMB_DECODED, [this](wxThreadEvent& event) {
        const auto result = event.GetPayload<std::shared_ptr<ImageInfo>>();
        if (result) OnDecoded(std::make_unique<ImageInfo>(std::move(*result)));
    });
    Bind(wxEVT_CHAR_HOOK, &CAddFileView::OnKey, this);
}

// Results still on their way are freed where they are from now on.
CAddFileView::~CAddFileView() { m_target->Clear(); }

void CAddFileView::SetItems(const CDirRefTable& items) {
    m_rows.clear();
    m_cache.Clear();
    for (int i = 0; i < items.GetCount(); ++i) {
        Row row;
        if (const DirEntryRefCountPtr entry = items.GetAt(i)) {
            row.path = entry->GetPath();
            row.name = entry->GetName();
            row.entry = entry;
        }
        m_rows.push_back(std::move(row));
    }
    SetItemCount(int(m_rows.size()));
    RebuildTexts();
}

void CAddFileView::ItemsChanged() {
    ClearSelection();
    SetItemCount(int(m_rows.size()));
    InvalidateList();
}

void CAddFileView::SetDisplayGroup(const DisplayGroup& group) {
    const DisplayGroup& d = m_displayGroup;
    if (group.metaDataFields == d.metaDataFields && group.showFileName == d.showFileName &&
        group.showFileSize == d.showFileSize && group.showDims == d.showDims && group.showType == d.showType &&
        group.showDate == d.showDate && group.fieldNames == d.fieldNames && group.showMetaData == d.showMetaData)
        return;
    m_displayGroup = group;
    ApplyDisplaySettings(nullptr);
}

int CAddFileView::ApplyDisplaySettings(const ThumbDisplaySettings* settings) {
    // The owner's display group is the strip's settings: a record handed in becomes the group.
    if (settings) {
        m_displayGroup = {settings->captionTemplate, settings->showName,     settings->showSize,
                          settings->showDimensions,  settings->showType,     settings->showDate,
                          settings->fieldNames,      settings->showCaption};
    }
    const DisplayGroup& g = m_displayGroup;
    const ThumbDisplaySettings own{g.metaDataFields, g.showFileName, g.showFileSize, g.showDims,
                                   g.showType,       g.showDate,     g.fieldNames,   g.showMetaData};
    const bool changed = !(own == GetDisplaySettings());
    CThumbListView::ApplyDisplaySettings(&own);
    RebuildTexts();
    return changed ? 1 : 0;
}

void CAddFileView::SetRowTexts(RowTexts texts) {
    m_rowTexts = std::move(texts);
    RebuildTexts();
}

void CAddFileView::RebuildTexts() {
    for (Row& row : m_rows) row.textsKnown = false;
    const SIZE size = GetThumbnailSize();
    SetThumbnailSize(int(size.cx), int(size.cy), GetLayout().border, true);
    InvalidateList();
}

std::wstring CAddFileView::OneText(int row, int DisplayGroup::*pick) {
    if (!m_rowTexts) return {};
    DisplayGroup one{m_displayGroup.metaDataFields, 0, 0, 0, 0, 0, m_displayGroup.fieldNames, 0};
    one.*pick = 1;
    const std::vector<std::wstring> texts = m_rowTexts(row, one);
    return texts.empty() ? std::wstring() : texts.front();
}

CAddFileView::Row& CAddFileView::Texts(int row) {
    Row& r = m_rows[size_t(row)];
    if (r.textsKnown) return r;
    r.textsKnown = true;
    r.lines.clear();
    if (m_rowTexts) {
        DisplayGroup lines = m_displayGroup;
        lines.showMetaData = 0;
        r.lines = m_rowTexts(row, lines);
    }
    r.date = OneText(row, &DisplayGroup::showDate).substr(0, 39);
    r.type = OneText(row, &DisplayGroup::showType).substr(0, 79);
    r.caption = m_displayGroup.showMetaData ? OneText(row, &DisplayGroup::showMetaData).substr(0, 254) : std::wstring();
    return r;
}

const std::vector<std::wstring>& CAddFileView::GetRowLines(int row) {
    static const std::vector<std::wstring> none;
    return row < 0 || row >= GetRowCount() ? none : Texts(row).lines;
}

std::wstring CAddFileView::GetItemText(int item) const {
    if (item < 0 || item >= GetRowCount()) return {};
    const Row& r = const_cast<CAddFileView*>(this)->Texts(item);
    std::wstring text = m_displayGroup.showFileName ? r.name : std::wstring();
    if (!r.caption.empty()) text += (text.empty() ? L"" : L"\n") + r.caption;
    return text;
}

int CAddFileView::GetItemIcon(int item, bool large) const {
    if (item < 0 || item >= GetRowCount() || !m_rows[size_t(item)].entry) return -1;
    return m_rows[size_t(item)].entry->GetIconIndex(large);
}

int CAddFileView::GetItemInfo(ThumbItemInfo* info) {
    if (!info || info->item < 0 || info->item >= GetRowCount()) return 0;
    const int item = info->item;
    Row& row = m_rows[size_t(item)];
    std::error_code error;
    if (!row.entry || std::filesystem::is_directory(win::PathOfWide(row.path), error)) {
        info->flags = 0;
        return 1;
    }
    if (m_owner) info->rating = int(std::clamp<intptr_t>(Ask(kStripGetRating, item), 0, 5));
    // The tick is the item's mark.
    if (info->flags & kThumbInfoMark) info->markState = row.ticked ? 1 : 0;
    // The list's own colours apply.
    info->flags &= ~kThumbInfoTextColour;
    if (info->flags & kThumbInfoSize) info->fileSize = uint32_t(row.entry->GetFileSize());
    const Row& texts = Texts(item);
    const auto text = [&](int flag, const std::wstring& value, std::wstring& out) {
        if (!(info->flags & flag)) return;
        if (value.empty())
            info->flags &= ~flag;
        else
            out = value;
    };
    text(kThumbInfoDate, texts.date, info->date);
    text(kThumbInfoType, texts.type, info->type);
    text(kThumbInfoCaption, texts.caption, info->caption);
    if (!(info->flags & kThumbInfoThumbnail)) return 1;

    const ImageInfo* cached = nullptr;
    if (m_cache.Lookup(row.path, cached)) {
        if (cached && !cached->thumbnail.IsNull())
            info->thumbnail = cached->thumbnail;
        else
            info->flags &= ~kThumbInfoThumbnail;
        if ((info->flags & kThumbInfoDimensions) && cached && cached->source) {
            info->imageWidth = cached->source->GetFileWidth(0);
            info->imageHeight = cached->source->GetFileHeight(0);
            info->bitDepth = cached->source->GetPageBitDepth(0);
        } else {
            info->flags &= ~kThumbInfoDimensions;
        }
        return 1;
    }
    RequestThumbnail(item, *info);
    info->flags &= ~(kThumbInfoThumbnail | kThumbInfoDimensions);
    return 1;
}

void CAddFileView::RequestThumbnail(int row, const ThumbItemInfo& info) {
    const Row& r = m_rows[size_t(row)];
    // The placeholder keeps the item from asking again while its request is in flight.
    m_cache.Add(r.path, nullptr);
    if (!m_decoder) return;
    ThumbDecodeRequest request;
    request.source = std::make_unique<Image>(r.path.c_str());
    std::wstring settings;
    if (const std::shared_ptr<CAsset> asset = r.entry->GetAsset(); asset && asset->GetDevelopSettings(settings, 0) &&
                                                                    !settings.empty())
        request.source->SetDevelopSettings(settings.c_str(), int(settings.size()));
    request.width = info.boxWidth;
    request.height = info.boxHeight;
    request.colorDepth = info.colorDepth;
    request.decodeOption = 0;
    request.scale = GetScale();
    request.target = m_target;
    request.context = std::make_unique<ThumbRequestContext>(ThumbRequestContext{row, r.path});
    m_decoder->Enqueue(std::move(request));
}

void CAddFileView::OnDecoded(std::unique_ptr<ImageInfo> result) {
    if (!result || !result->context) return;
    // The index may name another item by now: the result is filed under its path and repaints
    // the items that show that file. A failed decode keeps its placeholder, the item its icon.
    const std::wstring path = result->context->path;
    result->context.reset();
    if (result->thumbnail.IsNull()) return;
    m_cache.Add(path, std::move(result));
    for (int row = 0; row < GetRowCount(); ++row)
        if (m_rows[size_t(row)].path == path) RefreshItem(row);
}

CDIBPtr CAddFileView::GetThumbnailNow(int index) {
    if (index < 0 || index >= GetRowCount()) return {};
    const std::wstring& path = m_rows[size_t(index)].path;
    const ImageInfo* cached = nullptr;
    if (m_cache.Lookup(path, cached) && cached && !cached->thumbnail.IsNull()) return cached->thumbnail;
    // The one decode on this thread, bounded to the item's frame.
    const RECT frame = GetLayout().FrameRect(RECT{0, 0, GetItemSize().cx, GetLayout().CellSize().cy + 3});
    ThumbDecodeRequest request;
    request.source = std::make_unique<Image>(path.c_str());
    request.width = int(frame.right - frame.left);
    request.height = int(frame.bottom - frame.top);
    request.colorDepth = GetScreenColorDepth();
    CDIBPtr page = ReduceThumbnail(DecodeThumbnailPage(request), request.width, request.height);
    if (page.IsNull()) return {};
    m_cache.Add(path, std::make_unique<ImageInfo>(page, std::move(request.source),
                                                  std::make_unique<ThumbRequestContext>(ThumbRequestContext{index, path})));
    return page;
}

CDIBPtr CAddFileView::GetThumbnail(int index, int) const {
    const ImageInfo* cached = nullptr;
    if (index < 0 || index >= GetRowCount() || !m_cache.Lookup(m_rows[size_t(index)].path, cached) || !cached) return {};
    return cached->thumbnail;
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
    std::sort(selected.rbegin(), selected.rend());
    for (int row : selected) {
        if (row < 0 || row >= GetRowCount()) continue;
        // The owner hears of the row while it still names its file.
        if (notify) Ask(kStripRowRemoved, row);
        m_rows.erase(m_rows.begin() + row);
    }
    ItemsChanged();
}

void CAddFileView::RemoveRow(int row) {
    if (row < 0 || row >= GetRowCount()) return;
    m_rows.erase(m_rows.begin() + row);
    ItemsChanged();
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
    const RECT frame = ItemFrame(row);
    if (frame.right <= frame.left || GetMarksHidden()) return {};
    ThumbItemInfo info;
    ThumbStateIcon icons[3];
    GetLayout().StateIcons(frame, info, false, icons);
    return wxRect(int(icons[0].at.x), int(icons[0].at.y), kThumbStateIconSize, kThumbStateIconSize);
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
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 205), wxTAB_TRAVERSAL, "ThumbnailPane"),
      m_decoder(std::make_unique<CMyImageDecoder>()) {
    m_list = new CAddFileView(this);
    m_list->SetDecoder(m_decoder.get());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_list, 1, wxEXPAND);
    SetSizer(sizer);
}

CThumbnailViewBCGP::~CThumbnailViewBCGP() {
    // The strip asks for nothing more; the decode under way finishes, and its result is freed
    // with the strip's pending events.
    m_list->SetDecoder(nullptr);
    m_decoder.reset();
}
