/*
 * Shows pictures for comparison as thumbnails or a details table, with marks, working copies,
 * sorting and drag reordering, inside a pane that passes its notices on. A row is held at the same
 * index in m_rows (entry and texts) and m_files (paths and flags), so a change has to reach both.
 * Item info comes from a cache keyed by working path; a miss queues a decode whose result returns
 * as an event. Questions and notices go to the owner as CStripEvents, answered within the call
 * except for the finishing one, which the pane queues. Working copies have to be dropped before
 * the records naming them are cleared.
 */
#include "CompareStripUI/ThumbnailViewBCGP.h"

#include <algorithm>
#include <filesystem>
#include <numeric>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/control.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "Chrome/UiColorScheme.h"
#include "ChromeUI/UiDrawing.h"
#include "Compare/ComparatorRules.h"
#include "CompareStrip/ItemMarks.h"
#include "CompareStripUI/ImageViewFrame.h"
#include "Controls/grouping/GroupingListModel.h"
#include "ControlsUI/ButtonST.h"
#include "ControlsUI/ControlEvents.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ExtensionTable.h"
#include "Data/FileOperation.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/SystemUI.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageDocument/Image.h"
#include "ImageDocument/ImageLoadOptions.h"
#include "ImageSaving/SaveAs.h"
#include "Metadata/MetadataList.h"
#include "ImageLibUI/ImageOpenDialog.h"
#include "Options/Options.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/RegistryValues.h"
#include "Shell/Folders.h"
#include "Win/WidePath.h"
#include "Win/WinTime.h"

// The first event carries the strip's questions and notices to its owner. The second is queued by
// the decoder's target and handled by the strip itself on the window's thread.
wxDEFINE_EVENT(EVT_STRIP_NOTIFY, CStripEvent);
wxDEFINE_EVENT(EVT_THUMB_DECODED, wxThreadEvent);

namespace {

std::wstring ResourceOr(int id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, unsigned(id), fallback); }

// The menu text of a command: the part after the tip's line break.
std::wstring MenuText(int id, const wchar_t* fallback) {
    // A resource such as "Long tip\nShort" gives "Short"; a text without a line break, as the
    // fallbacks here are, is used whole.
    const std::wstring text = ResourceOr(id, fallback);
    const size_t br = text.find(L'\n');
    return br == std::wstring::npos ? text : text.substr(br + 1);
}

// The strip's texts: the dialog's title, the message when it chose nothing, the tip's missing
// date and the titles of the two sub-menus.
constexpr int kStripAddFilesTitle = 23000, kStripNoDateString = 23040, kStripNothingChosenString = 23045,
              kStripRateMenuString = 23087, kStripOwnerMenuString = 23088;
// The questions and messages of the marks and working copies: text, then caption.
constexpr int kStripDecodeFailedText = 23012, kStripDecodeFailedCaption = 23014, kStripNoPixelsText = 23046,
              kStripNoPixelsCaption = 23047, kStripSaveChangesText = 23051, kStripSaveChangesCaption = 23052,
              kStripClearChangesText = 23077, kStripClearChangesCaption = 23078;
// Read by LastDirectory and written by BrowseAndAddFiles under the same application key, so both
// have to use this one name.
constexpr const wchar_t* kLastDirectoryValue = L"LastDirectory";
// The space a selection-bar button leaves on each side of its text.
constexpr int kSelectionTextMargin = 6;

}  // namespace

// Runs one delete request for the whole table and returns its result code. The data manager and
// the folder both come from the first item, so an empty table or a null first entry ends in
// kFileOpFailed before anything is asked or deleted.
int DeleteFileItems(wxWindow* owner, const CDirRefTable& items, COptions* options, bool shift, bool ctrl) {
    // Without options, or when the lock yields no record, the delete uses the recycle bin and asks
    // for confirmation.
    bool recycle = true, confirm = true, confirmReadOnly = true;
    if (options) {
        // The lock lives only in this block: the three settings are copied out so that it is not
        // held while the delete runs and perhaps waits on the user.
        auto lock = options->GetFileOperationOptions().Lock();
        if (CFileOperationOptions* o = lock.Get()) {
            recycle = o->m_useRecycleBin != 0;
            confirm = o->m_confirmDelete != 0;
            confirmReadOnly = o->m_confirmReadOnly != 0;
        }
    }
    const DirEntryRefCountPtr first = items.GetCount() ? items.GetAt(0) : DirEntryRefCountPtr();
    CDataManager* manager = first ? first->GetDataManager() : nullptr;
    if (!manager) return kFileOpFailed;
    CFileOperationRequest request;
    request.operation = kFileOpDelete;
    request.owner = owner;
    request.flags = uint32_t(CompareDeleteFlags(recycle, confirm, confirmReadOnly, shift, ctrl));
    request.SetItems(items);
    // The target is the folder that holds the first item: for C:\a\b.jpg it is the entry of C:\a.
    request.target = manager->GetDirEntry(win::WideOfPath(win::PathOfWide(first->GetPath()).parent_path()));
    // Called once the items are set, since the request has to know its files before their
    // companions can be settled.
    request.EnsureCompanionFiles();
    // Starts as failed, so a run that writes no result is reported as a failure and not as a
    // success.
    int32_t result = kFileOpFailed;
    manager->DoFileOperation(&request, nullptr, &result);
    return result;
}

// The event keeps its own copy of the name, so it stays valid when the pane clones and queues it
// after the row it came from has changed.
CStripEvent::CStripEvent(int message, int row, std::wstring name, int value)
    : wxCommandEvent(EVT_STRIP_NOTIFY), m_message(message), m_row(row), m_name(std::move(name)), m_value(value) {}

CAddFileView::CAddFileView(wxWindow* parent, wxWindowID id)
    : CThumbListView(parent, id),
      m_files([](const std::wstring& path) {
          // The filter for files being added: a path is taken when the plug-in manager supports
          // it, and without a manager no path is.
          const CPlugInManager* plugIns = GetImagePlugInManager();
          return plugIns && plugIns->IsSupportedFile(path.c_str());
      }),
      // On the decoder's thread: the result travels in an event that owns it, so that it is freed
      // with the event when the window has gone before it arrives.
      m_target(std::make_shared<ThumbResultTarget>([this](std::unique_ptr<ImageInfo> result) {
          auto* event = new wxThreadEvent(EVT_THUMB_DECODED, kThumbDecodedId);
          // A thread event's payload has to be copyable, which a unique_ptr is not. The shared_ptr
          // makes it so and still frees the result with the last copy of the event.
          event->SetPayload(std::shared_ptr<ImageInfo>(std::move(result)));
          wxQueueEvent(this, event);
      })) {
    // The overload with an error code does not throw; when the current folder cannot be read, the
    // path is left empty.
    std::error_code error;
    m_folderPath = win::WideOfPath(std::filesystem::current_path(error));
    SetMultipleSelection(true);
    SetViewMode(kThumbViewThumbnails);
    SetThumbnailSize(kThumbWidth, kThumbHeight, kThumbBorder, false);
    ApplyDisplaySettings(nullptr);
    SetInfoTips(true);
    Bind(EVT_THUMB_DECODED, [this](wxThreadEvent& event) {
        const auto result = event.GetPayload<std::shared_ptr<ImageInfo>>();
        // The contents are moved out of the shared object into one of the strip's own, because
        // OnDecoded hands its argument on to the cache, which takes ownership.
        if (result) OnDecoded(std::make_unique<ImageInfo>(std::move(*result)));
    });
    Bind(wxEVT_CHAR_HOOK, &CAddFileView::OnKey, this);
    Bind(wxEVT_MOTION, &CAddFileView::OnMotion, this);
    // The press point is the drag's start: taken before the list acts on the press.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
        m_press = event.GetPosition();
        event.Skip();
    });
    // Skipped first, so the control's other handlers still see the message. OnBeginDrag comes last
    // because it does not return until the drag has ended.
    Bind(EVT_CONTROL_NOTIFY, [this](CControlEvent& event) {
        event.Skip();
        if (event.Message() == WM_GL_BEGINDRAG) OnBeginDrag();
    });
    // The drop site needs the realised window.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        event.Skip();
        CallAfter([this] { m_dropTarget.Register(this, this); });
    });
    CallAfter([this] { m_dropTarget.Register(this, this); });
    // This reference is given back at the end of the destructor; the two calls have to stay
    // paired.
    AddRef();
}

// Results still on their way are freed where they are from now on.
CAddFileView::~CAddFileView() {
    // No working copy outlives the strip.
    DropWorkingCopies();
    // The drop site and the decoder's target both lead back to this object, the target through a
    // captured pointer. They are cut off here, before the members they would use are destroyed.
    m_dropTarget.Revoke();
    m_target->Clear();
    Release();
}

void CAddFileView::SetOptions(COptions* options, std::wstring appKey) {
    m_options = options;
    m_appKey = std::move(appKey);
}

// Replaces the whole list with the owner's items, one row for each place in the table. A null
// entry still gets an empty row and record, so that row numbers go on matching the owner's item
// numbers.
void CAddFileView::SetEntries(const CDirRefTable& items) {
    // Has to come before m_files is cleared, since the paths of the copies to delete are read from
    // its records.
    DropWorkingCopies();
    m_rows.clear();
    m_files.Clear();
    m_cache.Clear();
    for (int i = 0; i < items.GetCount(); ++i) {
        Row row;
        AddFileEntry file;
        if (const DirEntryRefCountPtr entry = items.GetAt(i)) {
            // A file gone since keeps its row under its path.
            if (std::optional<AddFileEntry> found = MakeAddFileEntry(entry->GetPath()))
                file = std::move(*found);
            else
                file.workingPath = file.basePath = entry->GetPath();
            row.name = entry->GetName();
            row.entry = entry;
        }
        m_files.Insert(std::move(file), -1);
        m_rows.push_back(std::move(row));
    }
    // The whole list counts as added files. DropAt lets only rows below this count be moved by
    // dragging.
    m_files.SetAddedCount(m_files.Count());
    SetItemCount(int(m_rows.size()));
    RebuildTexts();
}

// Adds the paths the list accepts at the given position and returns 1 even when none was taken.
// The owner gets one kStripRowAdded for each new row, in the order of insertion, so it has to
// insert its items one by one as they come.
int CAddFileView::AddFiles(const std::vector<std::wstring>& paths, bool select, int position) {
    // By the time this returns the records are all in m_files, while m_rows still has to catch up.
    // Each place is the index its record had at the moment it went in, not where it ends up.
    const std::vector<int> places = m_files.AddFiles(paths, position);
    if (places.empty()) return 1;
    // The rows follow the records, each where its record went as it was added; the owner puts
    // its item there too. `added` follows where they stand as later ones push them down.
    std::vector<int> added;
    // With places 2 and 2, the first file goes in at 2 and is pushed to 3 by the second, so
    // `added` ends as 3, 2.
    for (const int place : places) {
        for (int& row : added)
            if (row >= place) ++row;
        added.push_back(place);
    }
    for (size_t i = 0; i < places.size(); ++i) {
        Row row;
        // The record's path has to be looked up at its final index, since m_files is already
        // complete. For places 2 and 2, the first record starts at 2, meets the later 2 and is
        // read at 3; the second is read at 2.
        int final = places[i];
        for (size_t later = i + 1; later < places.size(); ++later)
            if (places[later] <= final) ++final;
        const std::wstring path = RowPath(final);
        row.entry = m_dataManager ? m_dataManager->GetDirEntry(path) : DirEntryRefCountPtr();
        row.name = row.entry ? row.entry->GetName() : win::WideOfPath(win::PathOfWide(path).filename());
        // The row goes in at the place of its own step, not the final one: replaying the same
        // insertions in the same order brings m_rows to the order of m_files.
        m_rows.insert(m_rows.begin() + std::min<size_t>(size_t(places[i]), m_rows.size()), std::move(row));
        if (m_owner) {
            CStripEvent event(kStripRowAdded, places[i], path, 0);
            event.SetEventObject(this);
            m_owner->GetEventHandler()->ProcessEvent(event);
        }
    }
    SetItemCount(int(m_rows.size()));
    if (select) {
        // The new rows become the whole selection, with the focus on the last one added, which is
        // also scrolled into view.
        ClearSelection();
        for (int row : added) CIconGrid::SelectItem(row, true);
        SetFocusItem(added.back(), true);
        EnsureVisible(added.back());
    }
    // The labels are measured again with the new captions.
    RebuildTexts();
    return 1;
}

// Empties the strip without telling the owner, unlike ClearList, which announces each row and may
// ask about changes first.
void CAddFileView::DeleteAllItems() {
    if (m_rows.empty()) return;
    DropWorkingCopies();
    m_rows.clear();
    m_files.Clear();
    ItemsChanged();
}

// Replaces the list with the contents of a folder, sorted by the current column, and returns the
// number of rows. No event is sent for the rows, so a caller that keeps items of its own has to
// build them from the count.
int CAddFileView::ShowFolder(const std::wstring& folder) {
    m_folderPath = folder;
    DropWorkingCopies();
    m_rows.clear();
    m_cache.Clear();
    const int count = m_files.ShowFolder(folder, m_includeHidden, m_sort, DetailSource());
    for (int i = 0; i < count; ++i) {
        Row row;
        const std::wstring& path = m_files.At(i)->workingPath;
        row.entry = m_dataManager ? m_dataManager->GetDirEntry(path) : DirEntryRefCountPtr();
        row.name = win::WideOfPath(win::PathOfWide(path).filename());
        m_rows.push_back(std::move(row));
    }
    ItemsChanged();
    RebuildTexts();
    return count;
}

// Supplies the details that the records do not hold themselves, for sorting and for the column
// texts. The time function captures this view, so the source must not be kept longer than the
// view.
AddFileDetailSource CAddFileView::DetailSource() const {
    AddFileDetailSource source;
    source.typeName = [](const AddFileEntry& entry) {
        return CExtensionTable::Get().GetTypeName(entry.workingPath, entry.flags & kEntryFolder);
    };
    // The file item's date, the wall clock it holds shown as it is.
    source.time = [this](const AddFileEntry& entry) -> std::optional<int64_t> {
        // The source is handed a record and not an index, so the row is found again through its
        // path before the date of its entry can be read.
        const int row = m_files.FindByPath(entry.workingPath);
        FILETIME local{}, utc{};
        // The item's time is a local clock reading. It is turned into UTC here because the seconds
        // returned count from the Unix epoch.
        if (row < 0 || !ItemDate(row, local) || !LocalFileTimeToFileTime(&local, &utc)) return std::nullopt;
        // A FILETIME counts units of 100 ns, so dividing by 10,000,000 gives seconds, and
        // 11644473600 is the distance between its epoch and Unix time. The value
        // 116444736000000000 therefore gives 0.
        return int64_t(FileTimeToU64(utc) / 10000000ull) - 11644473600ll;
    };
    return source;
}

// Prefers the date the picture was taken and falls back on the catalogue's date. It returns false
// for a row out of range or without an entry, and `time` counts only when the result is true.
bool CAddFileView::ItemDate(int row, FILETIME& time) const {
    const DirEntryRefCountPtr entry = row >= 0 && row < GetRowCount() ? m_rows[size_t(row)].entry : nullptr;
    if (!entry) return false;
    constexpr int32_t kReadStored = 3;  // what the item keeps; the file is not read for a tip
    return entry->GetDateTimeOriginal(time, kReadStored) || entry->GetCatalogDate(time, kReadStored);
}

std::wstring CAddFileView::GetColumnText(int row, int column) {
    AddFileEntry* entry = m_files.At(row);
    return entry ? EntryColumnText(*entry, column, DetailSource()) : std::wstring();
}

std::wstring CAddFileView::GetItemWorkingPath(int row) const { return RowPath(row); }

// Returns a reference into the record, or to a shared empty string when the row has none. The
// reference lasts only until the record is changed or removed, so code that alters the list or
// reloads the row has to copy the path first.
const std::wstring& CAddFileView::RowPath(int row) const {
    static const std::wstring none;
    const AddFileEntry* entry = m_files.At(row);
    return entry ? entry->workingPath : none;
}

// The next sort state follows from the present one and the clicked column. The list is not sorted
// in place: an order is worked out and ApplyOrder carries it through rows, records and owner
// alike.
void CAddFileView::SortByColumn(int column) {
    if (column < 0 || column >= kStripColumnCount) return;
    m_sort = NextStripSort(m_sort, column);
    ApplyOrder(m_files.SortedOrder(m_sort, DetailSource()));
}

void CAddFileView::SetViewMode(int mode) {
    CThumbListView::SetViewMode(mode);
    // The mode is read back from the base class after the change, so the header follows the mode
    // really in force. The columns are inserted once, at the first switch to details, and are only
    // shown or hidden from then on.
    const bool details = GetViewMode() == kThumbViewDetails;
    if (details && Header()->GetColumnCount() == 0) {
        const wchar_t* titles[kStripColumnCount] = {L"Name", L"Size", L"Type", L"Date", L"Attributes"};
        for (int column = 0; column < kStripColumnCount; ++column)
            Header()->InsertColumn(column, ResourceOr(kStripColumns[column].title, titles[column]),
                                   kStripColumns[column].width);
    }
    ShowHeader(details);
    UpdateSortHeader();
}

void CAddFileView::UpdateSortHeader() {
    if (Header()) Header()->Refresh();
}

void CAddFileView::HeaderColumnClicked(int column) {
    SortByColumn(column);
    UpdateSortHeader();
}

// Draws one header button with the platform's renderer. It returns false, with nothing drawn, for
// a column that is not in both the table of columns and the header.
bool CAddFileView::DrawHeaderItem(wxDC& dc, const wxRect& rect, int column, bool hot, bool) {
    if (column < 0 || column >= kStripColumnCount || column >= Header()->GetColumnCount()) return false;
    wxHeaderButtonParams params;
    params.m_labelText = Header()->GetColumnText(column);
    params.m_labelAlignment = kStripColumns[column].right ? wxALIGN_RIGHT : wxALIGN_LEFT;
    // A negative arrow means that the list is not sorted by this column, 0 gives the up icon and
    // any other value the down icon.
    const int arrow = StripSortArrow(m_sort, column);
    const wxHeaderSortIconType icon = arrow < 0 ? wxHDR_SORT_ICON_NONE : arrow == 0 ? wxHDR_SORT_ICON_UP
                                                                                     : wxHDR_SORT_ICON_DOWN;
    wxRendererNative::Get().DrawHeaderButton(Header(), dc, rect, hot ? int(wxCONTROL_CURRENT) : 0, icon, &params);
    return true;
}

// Thumbnails are left to the base class. In details the base class draws the name within the first
// column's width and the other cells are drawn here, following the header's present widths.
void CAddFileView::DrawItem(wxDC& dc, const wxRect& rect, int item, bool selected, bool focused) {
    const int columns = Header() ? std::min(Header()->GetColumnCount(), kStripColumnCount) : 0;
    if (GetViewMode() != kThumbViewDetails || columns == 0) {
        CThumbListView::DrawItem(dc, rect, item, selected, focused);
        ReportMarkBox(item);
        return;
    }
    // The name as the list draws it in the first column, the details in theirs.
    wxRect cell(rect.x, rect.y, Header()->GetColumnWidth(0), rect.height);
    CThumbListView::DrawItem(dc, cell, item, selected, focused);
    dc.SetFont(GetFont());
    dc.SetTextForeground(UiColour(GetColours().text));
    for (int column = 1; column < columns; ++column) {
        // Each cell starts where the one before it ended: with widths of 120 and 80, column 1
        // begins 120 pixels into the row and column 2 at 200.
        cell.x += cell.width;
        cell.width = Header()->GetColumnWidth(column);
        // Four pixels are kept free at the left and right, and the text is shortened to what is
        // left, so neighbouring columns do not run into each other.
        const wxRect text = cell.Deflate(4, 0);
        dc.DrawLabel(wxControl::Ellipsize(GetColumnText(item, column), dc, wxELLIPSIZE_END, text.width), text,
                     (kStripColumns[column].right ? wxALIGN_RIGHT : wxALIGN_LEFT) | wxALIGN_CENTRE_VERTICAL);
    }
}

// Puts the rows into a new order, where order[new] is the old index: {2, 0, 1} brings the old
// third row to the front. Each old index has to occur exactly once, because the rows are moved out
// and a repeated index would yield an emptied row. Only the length is checked here.
void CAddFileView::ApplyOrder(const std::vector<int>& order) {
    if (int(order.size()) != GetRowCount()) return;
    std::vector<Row> rows;
    for (int old : order) rows.push_back(std::move(m_rows[size_t(old)]));
    m_rows = std::move(rows);
    // The records take the same order as the rows before the owner is told, so that a handler
    // which asks for a row's path gets the new arrangement.
    m_files.Reorder(order);
    test_events::Event("strip reordered").Add("rows", int(order.size())).Add("first", win::WideToUtf8(RowPath(0)));
    // The owner renumbers its items as it does for a removal.
    if (m_owner) {
        CStripEvent event(kStripOrderChanged, -1, std::wstring(), 0);
        event.SetOrder(order);
        event.SetEventObject(this);
        m_owner->GetEventHandler()->ProcessEvent(event);
    }
    // Comes last and also clears the selection, whose row numbers belong to the old order.
    ItemsChanged();
}

// Called after rows were removed or rearranged. The selection is kept by index and would now point
// at other files, so it goes before the new count is set.
void CAddFileView::ItemsChanged() {
    ClearSelection();
    SetItemCount(int(m_rows.size()));
    InvalidateList();
}

void CAddFileView::SetDisplayGroup(const DisplayGroup& group) {
    const DisplayGroup& d = m_displayGroup;
    // An unchanged group returns here, which spares making and measuring the texts of all the rows
    // again.
    if (group.metaDataFields == d.metaDataFields && group.showFileName == d.showFileName &&
        group.showFileSize == d.showFileSize && group.showDims == d.showDims && group.showType == d.showType &&
        group.showDate == d.showDate && group.fieldNames == d.fieldNames && group.showMetaData == d.showMetaData)
        return;
    m_displayGroup = group;
    ApplyDisplaySettings(nullptr);
}

// With a null pointer the present group is applied again. The result is 1 when the list's settings
// differed from the group and 0 when not; the texts are rebuilt in both cases.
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
    // Has to be worked out before the base class takes the settings, since afterwards the two
    // would be equal.
    const bool changed = !(own == GetDisplaySettings());
    CThumbListView::ApplyDisplaySettings(&own);
    RebuildTexts();
    return changed ? 1 : 0;
}

void CAddFileView::SetRowTexts(RowTexts texts) {
    m_rowTexts = std::move(texts);
    RebuildTexts();
}

// Marks the rows' texts as stale and sets the unchanged thumbnail size again, with the flag that
// has the labels measured. The marks come first, so that a measurement asking for a text gets a
// new one.
void CAddFileView::RebuildTexts() {
    for (Row& row : m_rows) row.textsKnown = false;
    const SIZE size = GetThumbnailSize();
    SetThumbnailSize(int(size.cx), int(size.cy), GetLayout().border, true);
    InvalidateList();
}

// Gets a single detail of a row by calling the owner's text function with one flag of the group
// set. The field template and the field name setting are kept, because the caption depends on
// them. Without a function or a result the text is empty.
std::wstring CAddFileView::OneText(int row, int DisplayGroup::*pick) {
    if (!m_rowTexts) return {};
    // The flags all start at 0 and `pick` sets one of them: with showDate, the function is asked
    // for the date line alone.
    DisplayGroup one{m_displayGroup.metaDataFields, 0, 0, 0, 0, 0, m_displayGroup.fieldNames, 0};
    one.*pick = 1;
    const std::vector<std::wstring> texts = m_rowTexts(row, one);
    return texts.empty() ? std::wstring() : texts.front();
}

// Makes a row's texts at the first request and keeps them until the row is marked stale. The index
// is not checked here, so callers have to check it.
CAddFileView::Row& CAddFileView::Texts(int row) {
    Row& r = m_rows[size_t(row)];
    if (r.textsKnown) return r;
    // Set before the texts are made, so a text function that comes back for the same row gets the
    // unfinished texts and does not start the work again without end.
    r.textsKnown = true;
    r.lines.clear();
    if (m_rowTexts) {
        DisplayGroup lines = m_displayGroup;
        // The caption is left out of the lines because it has a field of its own below.
        lines.showMetaData = 0;
        r.lines = m_rowTexts(row, lines);
    }
    // Date and type are fetched whatever the group shows, since GetItemInfo may be asked for them.
    // They are cut to 39 and 79 characters and the caption to 254.
    r.date = OneText(row, &DisplayGroup::showDate).substr(0, 39);
    r.type = OneText(row, &DisplayGroup::showType).substr(0, 79);
    r.caption = m_displayGroup.showMetaData ? OneText(row, &DisplayGroup::showMetaData).substr(0, 254) : std::wstring();
    return r;
}

const std::vector<std::wstring>& CAddFileView::GetRowLines(int row) {
    static const std::vector<std::wstring> none;
    return row < 0 || row >= GetRowCount() ? none : Texts(row).lines;
}

// With the name a.jpg and the caption Sunset, thumbnails show both, on two lines, and details show
// a.jpg alone. When names are switched off, both views show the caption.
std::wstring CAddFileView::GetItemText(int item) const {
    if (item < 0 || item >= GetRowCount()) return {};
    // Asking for a text may have to fill the row's stored texts first, so the const is cast away
    // for this call.
    const Row& r = const_cast<CAddFileView*>(this)->Texts(item);
    std::wstring text = m_displayGroup.showFileName ? r.name : std::wstring();
    // The details' name column is one line: the caption is the thumbnails' label.
    if (GetViewMode() == kThumbViewDetails) return text.empty() ? r.caption : text;
    if (!r.caption.empty()) text += (text.empty() ? L"" : L"\n") + r.caption;
    return text;
}

// Returns -1 when the row is out of range or has no entry to take an icon from.
int CAddFileView::GetItemIcon(int item, bool large) const {
    if (item < 0 || item >= GetRowCount() || !m_rows[size_t(item)].entry) return -1;
    return m_rows[size_t(item)].entry->GetIconIndex(large);
}

// Fills in what the flags ask for and clears the flag of a detail that is not there, so the caller
// has to read the flags again afterwards. It returns 0 for a null record or a bad index, and 1
// with no flags left for a row without an entry or a file.
int CAddFileView::GetItemInfo(ThumbItemInfo* info) {
    if (!info || info->item < 0 || info->item >= GetRowCount()) return 0;
    const int item = info->item;
    Row& row = m_rows[size_t(item)];
    const AddFileEntry* file = m_files.At(item);
    if (!row.entry || !file || !file->IsFile()) {
        info->flags = 0;
        return 1;
    }
    if (m_owner) {
        // The owner's answer is forced into 0 to 5, so an answer of 7 becomes 5. Without an owner,
        // rating and tag stay as the caller set them.
        info->rating = int(std::clamp<intptr_t>(Ask(kStripGetRating, item), 0, 5));
        info->tagged = Ask(kStripSecondaryStatus, item) ? 1 : 0;
    }
    if (info->flags & kThumbInfoMark) info->markState = EntryMarkState(*file);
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
    // Finding a path with a null value means that a placeholder is there and its decode is still
    // running or has failed. The thumbnail flag is then cleared and no second request is made.
    if (m_cache.Lookup(file->workingPath, cached)) {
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
    // The first request for this file: the decode is queued and this call reports neither picture
    // nor dimensions. The repaint after OnDecoded asks again and then finds them in the cache.
    RequestThumbnail(item, *info);
    info->flags &= ~(kThumbInfoThumbnail | kThumbInfoDimensions);
    return 1;
}

// The tip starts with the base file's path and not with that of a working copy. Size, description
// and date follow once the decoded source is in the cache; until then the path is the whole tip.
// The text is cut to 511 characters.
std::wstring CAddFileView::GetInfoTip(int row) {
    const AddFileEntry* file = m_files.At(row);
    if (!file) return {};
    std::wstring tip = file->basePath;
    const ImageInfo* cached = nullptr;
    if (!m_cache.Lookup(file->workingPath, cached) || !cached || !cached->source) return tip.substr(0, 511);
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(win::PathOfWide(file->workingPath), error);
    // A file that can no longer be measured is shown with a size of 0, and the tip still appears.
    tip += L"\n" + FormatByteSize(nullptr, error ? 0 : int64_t(size));
    Image& source = *cached->source;
    std::wstring description;
    Image::FormatImageDescription(description, nullptr, source.GetFormatID(), source.GetFileWidth(0),
                                  source.GetFileHeight(0), source.GetPageBitDepth(0), source.GetPageCount(), false,
                                  false, false);
    tip += L"\n" + description;
    FILETIME date{};
    SYSTEMTIME shown{};
    // The date is split into its parts without a change of time zone, because the item already
    // holds the local clock time.
    if (ItemDate(row, date) && FileTimeToSystemTime(&date, &shown))
        tip += L"\n" + FormatDateTime(shown, TRUE, TRUE).substr(0, 79);
    else
        tip += L"\n" + ResourceOr(kStripNoDateString, L"No date");
    return tip.substr(0, 511);
}

void CAddFileView::OnMotion(wxMouseEvent& event) {
    event.Skip();
    if (!HasInfoTips() || m_menuPending) return;
    const int row = HitTest(event.GetPosition());
    // The tip is made again only when the pointer reaches another row, since building it reads the
    // file's size from the disk. Resetting m_tipRow to -1 brings it back at the next motion over a
    // row.
    if (row == m_tipRow) return;
    m_tipRow = row;
    if (row < 0) {
        UnsetToolTip();
        return;
    }
    const std::wstring tip = GetInfoTip(row);
    SetToolTip(tip);
    test_events::Event("strip info tip").Add("row", row).Add("text", win::WideToUtf8(tip));
}

// Queues one decode for the row. The row has to have an entry, which GetItemInfo checks before it
// calls.
void CAddFileView::RequestThumbnail(int row, const ThumbItemInfo& info) {
    const Row& r = m_rows[size_t(row)];
    const std::wstring& path = RowPath(row);
    // The placeholder keeps the item from asking again while its request is in flight.
    m_cache.Add(path, nullptr);
    if (!m_decoder) return;
    ThumbDecodeRequest request;
    request.source = std::make_unique<Image>(path.c_str());
    std::wstring settings;
    // Stored develop settings go into the source before it is queued, so that the decoder's thread
    // has them with the picture and need not reach into the asset.
    if (const std::shared_ptr<CAsset> asset = r.entry->GetAsset(); asset && asset->GetDevelopSettings(settings, 0) &&
                                                                    !settings.empty())
        request.source->SetDevelopSettings(settings.c_str(), int(settings.size()));
    request.width = info.boxWidth;
    request.height = info.boxHeight;
    request.colorDepth = info.colorDepth;
    request.decodeOption = 0;
    request.scale = GetScale();
    // The request shares the target with this view. If the view goes first, its destructor clears
    // the target, while the object itself lives on for the decoder.
    request.target = m_target;
    // The path travels with the request because rows may be moved or removed before the result
    // arrives.
    request.context = std::make_unique<ThumbRequestContext>(ThumbRequestContext{row, path});
    m_decoder->Enqueue(std::move(request));
}

// Runs on the window's thread, through the handler bound in the constructor.
void CAddFileView::OnDecoded(std::unique_ptr<ImageInfo> result) {
    if (!result || !result->context) return;
    // The index may name another item by now: the result is filed under its path and repaints
    // the items that show that file. A failed decode keeps its placeholder, the item its icon.
    const std::wstring path = result->context->path;
    result->context.reset();
    if (result->thumbnail.IsNull()) return;
    m_cache.Add(path, std::move(result));
    // The whole list is searched, without stopping at the first match, because the same file may
    // stand in more than one row.
    for (int row = 0; row < GetRowCount(); ++row)
        if (RowPath(row) == path) RefreshItem(row);
}

// Returns the thumbnail at once, decoding it here when the cache has no picture. A placeholder
// counts as no picture, so this may decode a file whose queued request is still running. The
// caller waits for as long as that takes.
CDIBPtr CAddFileView::GetThumbnailNow(int index) {
    if (index < 0 || index >= GetRowCount()) return {};
    const std::wstring& path = RowPath(index);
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
    // The source goes into the cache with the page, as it does for a queued decode, so that tips
    // and dimensions can be read from it. It is moved out only now, after the decode that needed
    // it.
    m_cache.Add(path, std::make_unique<ImageInfo>(page, std::move(request.source),
                                                  std::make_unique<ThumbRequestContext>(ThumbRequestContext{index, path})));
    return page;
}

// Only looks in the cache and starts no decode; the result is empty while a request is under way.
// GetThumbnailNow is the variant that waits for a picture.
CDIBPtr CAddFileView::GetThumbnail(int index, int) const {
    const ImageInfo* cached = nullptr;
    if (index < 0 || index >= GetRowCount() || !m_cache.Lookup(RowPath(index), cached) || !cached) return {};
    return cached->thumbnail;
}

const std::wstring& CAddFileView::GetRowName(int row) const {
    static const std::wstring none;
    return row >= 0 && row < GetRowCount() ? m_rows[size_t(row)].name : none;
}

bool CAddFileView::IsItemTicked(int row) const {
    const AddFileEntry* file = m_files.At(row);
    return file && IsEntryMarked(*file);
}

// Sets or clears a row's mark and returns whether the mark rule gave a result other than 0. The
// rule may ask about changes, save or discard through the three actions, so this call can show
// dialogs and can replace the record.
bool CAddFileView::SetItemTicked(int row, bool on, bool redraw) {
    AddFileEntry* file = row < GetRowCount() ? m_files.At(row) : nullptr;
    if (!file) return false;
    MarkActions actions;
    actions.ask = [this] {
        return ShowMessageBox(this, ResourceOr(kStripSaveChangesText, L"Save the changes to this picture?"),
                              ResourceOr(kStripSaveChangesCaption, L"Unmark"), MB_YESNOCANCEL | MB_ICONQUESTION);
    };
    actions.save = [this, row] { return SaveItem(row); };
    actions.discard = [this, row] { DiscardChanges(row); };
    // The save and the discard work on the record itself; the rule decides the mark on a copy
    // of its paths, and the mark alone is written back.
    AddFileEntry copy = *file;
    const int answer = SetEntryMark(copy, on, actions);
    // The record is fetched again and `file` is not used any more, because a discard reloads the
    // row. Of the copy only the mark bit is taken: writing the whole copy back would restore the
    // paths from before the discard.
    if (AddFileEntry* now = m_files.At(row))
        now->flags = uint16_t((now->flags & ~kEntryMarked) | (copy.flags & kEntryMarked));
    RefreshItem(row);
    if (redraw) InvalidateMarkBox(row);
    // The marks are counted over all rows, so this is done only when somebody listens to the test
    // events.
    if (test_events::Enabled()) {
        int marks = 0;
        for (int r = 0; r < GetRowCount(); ++r) marks += IsItemTicked(r);
        const std::vector<int> selected = GetSelectedItems();
        test_events::Event("strip marks")
            .Add("row", row)
            .Add("marked", IsItemTicked(row))
            .Add("marks", marks)
            .Add("selected", int(selected.size()))
            .Add("first", selected.empty() ? -1 : selected.front());
    }
    return answer != 0;
}

// Tells the tests where a row's mark box is, as its middle in the top-level window's client area.
// It is called at each drawing of a thumbnail, so a place that was already reported is not sent
// again.
void CAddFileView::ReportMarkBox(int row) {
    if (!test_events::Enabled() || row < 0) return;
    const wxRect box = TickBoxRect(row);
    wxWindow* top = wxGetTopLevelParent(this);
    if (box.IsEmpty() || !top) return;
    const wxPoint at = top->ScreenToClient(ClientToScreen(box.GetPosition() + wxPoint(box.width / 2, box.height / 2)));
    // Grown on demand: row 4 on an empty table makes five places. Those not yet reported hold (-1,
    // -1).
    if (size_t(row) >= m_boxesShown.size()) m_boxesShown.resize(size_t(row) + 1, wxPoint(-1, -1));
    if (m_boxesShown[size_t(row)] == at) return;
    m_boxesShown[size_t(row)] = at;
    test_events::Event("strip mark box painted").Add("row", row).Add("x", at.x).Add("y", at.y);
}

// Each row is set without a redraw of its box, and one repaint of the list follows when the last
// row's change took effect.
void CAddFileView::MarkSelected(bool on) {
    bool last = false;
    for (int row : GetSelectedItems()) last = SetItemTicked(row, on, false);
    if (last) InvalidateList();
}

void CAddFileView::InvalidateMarkBox(int row) {
    const wxRect box = TickBoxRect(row);
    // The box is empty when marks are hidden, in another view than thumbnails or for a bad index,
    // and then nothing is repainted.
    if (!box.IsEmpty()) RefreshRect(box, true);
}

bool CAddFileView::IsItemModified(int row) const {
    const AddFileEntry* file = m_files.At(row);
    return file && IsEntryModified(*file);
}

bool CAddFileView::HasModifiedItems() const {
    for (int row = 0; row < m_files.Count(); ++row)
        if (IsItemModified(row)) return true;
    return false;
}

// Finds the format a changed picture is saved in. The format comes from the base file, since the
// working copy may be of another kind; 0 means that the row or the format is not known, and
// SaveItem then refuses to save.
uint32_t CAddFileView::BaseFormat(int row) {
    const AddFileEntry* file = m_files.At(row);
    if (!file) return 0;
    const ImageInfo* cached = nullptr;
    if (m_cache.Lookup(file->basePath, cached) && cached && cached->source) return cached->source->GetFormatID();
    // Never shown: the file itself says what it is.
    Image probe(file->basePath.c_str());
    return probe.GetFormatID();
}

// Decodes the working copy in full, applies its develop settings and offers the result for saving
// over the base file. It returns true only when the save went through. The row itself is left as
// it is.
bool CAddFileView::SaveItem(int row) {
    const AddFileEntry* file = m_files.At(row);
    if (!file) return false;
    // Copies, not references: messages and the save dialog run while this method is active, and
    // the record may change meanwhile.
    const std::wstring working = file->workingPath, base = file->basePath;
    auto image = std::make_unique<Image>(working.c_str());
    std::wstring settings;
    if (m_dataManager)
        if (const DirEntryRefCountPtr entry = m_dataManager->GetDirEntry(working))
            if (const std::shared_ptr<CAsset> asset = entry->GetAsset()) asset->GetDevelopSettings(settings, 1);
    // The settings have to be in place before Decode, so that the decoded pixels carry them.
    if (!settings.empty()) image->SetDevelopSettings(settings.c_str(), int(settings.size()));
    ImageLoadOptions options;
    // 64 bits a pixel leave 16 bits for each of four channels, which is what the 16-bit page asked
    // for below needs.
    options.bitsPerPixel = 64;
    options.highBitDepth = 1;
    options.decodeMode = 2;
    image->Decode(options);
    if (image->DecodeFailed()) {
        ShowMessageBox(this, ResourceOr(kStripDecodeFailedText, L"The picture could not be read."),
                       ResourceOr(kStripDecodeFailedCaption, L"Save"), MB_OK | MB_ICONWARNING);
        return false;
    }
    // The 16-bit page is preferred for its precision; the ordinary page serves when the picture
    // has none.
    CDIBPtr picture = image->GetPage16BitDIB(0);
    if (picture.IsNull()) picture = image->GetPageDIB(0);
    // Written in the base file's own format, never a default one.
    const uint32_t format = BaseFormat(row);
    if (picture.IsNull() || !picture->GetWidth() || !picture->GetHeight() || !format) {
        ShowMessageBox(this, ResourceOr(kStripNoPixelsText, L"The picture has nothing to save."),
                       ResourceOr(kStripNoPixelsCaption, L"Save"), MB_OK | MB_ICONWARNING);
        return false;
    }
    CSaveAsRequest request;
    request.owner = wxGetTopLevelParent(this);
    request.document = image.get();
    request.picture = picture;
    request.metadata = image->GetPageMetadata(0);
    request.settings.formatId = format;
    // The request holds bare pointers to the path and the image, so `working` and `image` have to
    // live until SaveImageAs has returned.
    request.sourcePath = working.c_str();
    request.path = base;
    request.silent = 0;  // the save dialog comes prefilled with the base file and its format
    const bool saved = SaveImageAs(request) != 0;
    // The reference to the metadata is released once the save no longer needs it, and the pointer
    // is cleared so that it is not used again.
    if (request.metadata) request.metadata->Release();
    request.metadata = nullptr;
    return saved;
}

// Saves the row that has the focus, however many rows are selected.
void CAddFileView::SaveSelectionMarkItem() {
    const int mark = GetFocusItem();
    if (mark >= 0 && mark < GetRowCount()) SaveItem(mark);
}

// Kind 0 saves the modified rows, any other value the marked ones, whether they were modified or
// not.
void CAddFileView::SaveItems(int kind) {
    for (int row = 0; row < GetRowCount(); ++row)
        if (kind == 0 ? IsItemModified(row) : IsItemTicked(row)) SaveItem(row);
}

// Deletes the row's working copy and shows the base file again. A row without changes is left
// alone.
void CAddFileView::DiscardChanges(int row) {
    if (!IsItemModified(row)) return;
    // Both paths are copied because ReloadItem overwrites the record they are read from.
    const std::wstring working = m_files.At(row)->workingPath, base = m_files.At(row)->basePath;
    // Only a copy the program made goes; the row shows its base file whatever became of it.
    WorkingCopySet::Get().Delete(working);
    ReloadItem(row, base, false);
}

void CAddFileView::DiscardSelected() {
    // Frozen during the loop, so that the list repaints once and not for each row.
    Freeze();
    for (int row : GetSelectedItems()) DiscardChanges(row);
    Thaw();
}

// Points a row at another file and keeps its mark. With keepBase the row stays tied to its base
// file, with the same entry and name, and `path` is the working copy; without it `path` becomes
// both. If the file cannot be read as an entry, the result is false and the row is untouched.
bool CAddFileView::ReloadItem(int row, const std::wstring& path, bool keepBase) {
    AddFileEntry* file = row < GetRowCount() ? m_files.At(row) : nullptr;
    std::optional<AddFileEntry> found = MakeAddFileEntry(path);
    if (!file || !found) return false;
    // Saved before the record is replaced, since the cache entry to drop is filed under the old
    // path.
    const std::wstring oldWorking = file->workingPath;
    found->flags = uint16_t(found->flags | (file->flags & kEntryMarked));
    found->workingPath = path;
    found->basePath = keepBase ? file->basePath : path;
    *file = std::move(*found);
    Row& r = m_rows[size_t(row)];
    if (!keepBase) {
        r.entry = m_dataManager ? m_dataManager->GetDirEntry(path) : DirEntryRefCountPtr();
        r.name = r.entry ? r.entry->GetName() : win::WideOfPath(win::PathOfWide(path).filename());
    }
    r.textsKnown = false;
    m_cache.Remove(oldWorking);
    // The new path is dropped as well: a picture already cached under it may date from before the
    // file was changed.
    m_cache.Remove(path);
    RefreshItem(row);
    return true;
}

// Empties the strip after offering to save changed pictures, and returns false only when the user
// cancels, in which case nothing was removed.
bool CAddFileView::ClearList() {
    if (HasModifiedItems()) {
        const int answer = ShowMessageBox(this, ResourceOr(kStripClearChangesText, L"Save the changed pictures first?"),
                                          ResourceOr(kStripClearChangesCaption, L"Clear List"),
                                          MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return false;
        if (answer == IDYES) SaveItems(0);
    }
    // The owner drops its items with the rows, from the last.
    for (int row = GetRowCount() - 1; row >= 0; --row) Ask(kStripRowRemoved, row);
    DropWorkingCopies();
    m_rows.clear();
    m_files.Clear();
    m_files.SetAddedCount(0);
    m_cache.Clear();
    ItemsChanged();
    return true;
}

// Relies on the records, so it has to be called before m_files is cleared or filled anew. Rows
// whose picture is not modified have no copy and are passed over.
void CAddFileView::DropWorkingCopies() {
    for (int row = 0; row < m_files.Count(); ++row)
        if (IsItemModified(row)) WorkingCopySet::Get().Delete(m_files.At(row)->workingPath);
}

// Adds the row to the selection and moves the focus to it. Other selected rows stay selected, so a
// caller that wants this row alone has to clear the selection first.
void CAddFileView::SelectItem(int row) {
    if (row < 0 || row >= GetRowCount()) return;
    CIconGrid::SelectItem(row, true);
    SetFocusItem(row, true);
    EnsureVisible(row);
    RefreshItem(row);
}

void CAddFileView::SelectAll() {
    for (int row = 0; row < GetRowCount(); ++row) CIconGrid::SelectItem(row, true);
    InvalidateList();
}

// Removes one row from both lists along with its cached picture and its working copy. The index is
// not checked, and the caller has to call ItemsChanged after its last removal.
void CAddFileView::EraseRow(int row) {
    if (IsItemModified(row)) WorkingCopySet::Get().Delete(RowPath(row));
    m_cache.Remove(RowPath(row));
    m_rows.erase(m_rows.begin() + row);
    // Last, because the lines above still read the row's path from this record.
    m_files.Remove(row);
}

void CAddFileView::RemoveSelectedItems(bool notify) {
    std::vector<int> selected = GetSelectedItems();
    if (selected.empty()) return;
    // Sorted from the highest index down, so that removing a row does not shift those still to
    // come.
    std::sort(selected.rbegin(), selected.rend());
    for (int row : selected) {
        if (row < 0 || row >= GetRowCount()) continue;
        // The owner hears of the row while it still names its file.
        if (notify) Ask(kStripRowRemoved, row);
        EraseRow(row);
    }
    ItemsChanged();
    // The row now at the first removed place, or the last one.
    if (GetRowCount() > 0) SelectItem(std::min(selected.back(), GetRowCount() - 1));
}

// Sends no event and selects nothing afterwards, which sets it apart from RemoveSelectedItems.
void CAddFileView::RemoveRow(int row) {
    if (row < 0 || row >= GetRowCount()) return;
    EraseRow(row);
    ItemsChanged();
}

// Deletes the files of the selected rows from the disk and then removes the rows whose files are
// gone. The result says whether a row left the strip.
bool CAddFileView::DeleteSelectedFiles(bool shift, bool ctrl) {
    const std::vector<int> selected = GetSelectedItems();
    CDirRefTable items;
    for (int row : selected)
        if (row >= 0 && row < GetRowCount() && m_rows[size_t(row)].entry) items.Add(m_rows[size_t(row)].entry);
    if (items.GetCount() == 0) return false;
    // The result code is not used: some files may be deleted and others not, so the disk is asked
    // about each of them below.
    DeleteFileItems(this, items, m_options, shift, ctrl);
    // The rows whose files are gone leave, from the last, the owner hearing of each; a refused
    // or failed delete leaves the strip as it is.
    bool removed = false;
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int row = *it;
        std::error_code error;
        // A path whose state cannot be found out counts as still there, so its row stays.
        if (row < 0 || row >= GetRowCount() || std::filesystem::exists(win::PathOfWide(RowPath(row)), error) ||
            error)
            continue;
        Ask(kStripRowRemoved, row);
        EraseRow(row);
        removed = true;
    }
    if (removed) ItemsChanged();
    return removed;
}

// Describes the layout as a number of items and columns for the neighbour and insertion
// arithmetic. Details and an empty strip have one column, and a strip in a single row has as many
// columns as items.
StripGrid CAddFileView::Grid() const {
    StripGrid grid{GetRowCount(), 1};
    if (GetViewMode() == kThumbViewDetails || GetRowCount() == 0) return grid;
    if (IsSingleRow()) {
        grid.columns = GetRowCount();
        return grid;
    }
    // The items on the first row.
    const int top = GetItemRect(0).y;
    while (grid.columns < GetRowCount() && GetItemRect(grid.columns).y == top) ++grid.columns;
    return grid;
}

int CAddFileView::GetNextItemInGrid(int row) const { return Grid().Next(row); }
int CAddFileView::GetPreviousItemInGrid(int row) const { return Grid().Previous(row); }
int CAddFileView::GetLastItemInGrid() const { return Grid().Last(); }

// True only when something is selected and each selected row's record has a kind.
bool CAddFileView::AreSelectedItemsFileSystem() const {
    const std::vector<int> selected = GetSelectedItems();
    if (selected.empty()) return false;
    for (int row : selected) {
        const AddFileEntry* file = m_files.At(row);
        if (!file || !file->Kind()) return false;
    }
    return true;
}

// Finishing concerns the strip as a whole, so the event names no row and goes out with -1. The
// mark is set first, because the owner finds the choice by the marks.
void CAddFileView::FinishWith(int row) {
    SetItemTicked(row, true, true);
    Ask(kStripFinish, -1);
}

void CAddFileView::ChooseItem(int row) {
    if (row < 0 || row >= GetRowCount()) return;
    // The other marks are cleared first, so that the chosen row stands alone when the owner is
    // told to finish.
    TickAll(false);
    FinishWith(row);
}

void CAddFileView::TickAll(bool on) {
    // Marking asks nothing; unmarking asks about each modified row in turn, and a Cancel keeps
    // only that row marked.
    for (int row = 0; row < GetRowCount(); ++row) SetItemTicked(row, on, true);
}

void CAddFileView::InvertTicks() {
    for (int row = 0; row < GetRowCount(); ++row) SetItemTicked(row, !IsItemTicked(row), true);
}

// Sends a notice to the owner and returns its answer from the same event, so the owner has to
// answer before its handler returns. Without an owner the result is 0, which callers read as no
// rating, no tag and no menu.
intptr_t CAddFileView::Ask(int message, int row, int value) {
    if (!m_owner) return 0;
    // The row number identifies the item; the file name comes along for display.
    CStripEvent event(message, row, RowPath(row), value);
    event.SetEventObject(this);
    m_owner->GetEventHandler()->ProcessEvent(event);
    // The menu travels as a pointer in the return value; the caller casts it back and becomes
    // responsible for it.
    if (message == kStripCategoriesMenu) return reinterpret_cast<intptr_t>(event.GetMenu());
    return event.GetAnswer();
}

// Gives the place of the mark box in the list's client area, or an empty rectangle when the row
// shows none. An empty rectangle contains no point, so callers can test a click against it without
// a further check.
wxRect CAddFileView::TickBoxRect(int row) const {
    const wxRect cell = row >= 0 && row < GetRowCount() ? GetItemRect(row) : wxRect();
    if (cell.IsEmpty() || GetMarksHidden() || GetViewMode() != kThumbViewThumbnails) return {};
    const wxRect icon = IconRect(cell);
    // wxRect's right and bottom edges lie inside the rectangle, those of a RECT just outside it,
    // hence the + 1: with x 10 and width 20, GetRight gives 29 and the RECT needs 30.
    const RECT box = StripMarkBox(RECT{icon.x, icon.y, icon.GetRight() + 1, icon.GetBottom() + 1}, GetLayout().border);
    return wxRect(int(box.left), int(box.top), int(box.right - box.left), int(box.bottom - box.top));
}

// Returns true only for a left click outside the mark box, which is then left to the list. The box
// and the right button are dealt with here.
bool CAddFileView::OnItemClick(int item, const wxPoint& point, bool right) {
    // The keys (space, Enter, Delete) act on the clicked row, whichever window had them before.
    SetFocus();
    // The mark box toggles the mark and leaves the selection as it is.
    if (item >= 0 && !right && TickBoxRect(item).Contains(point)) {
        SetItemTicked(item, !IsItemTicked(item), false);
        InvalidateMarkBox(item);
        return false;
    }
    if (right && !m_contextMenuOff) {
        // A right click on a selected row keeps the selection, so the menu's commands work on all
        // of it. On an unselected row that row becomes the selection.
        if (item >= 0 && !IsSelected(item)) {
            ClearSelection();
            SelectItem(item);
        }
        // No info tip while the menu is up: a tip that comes up over a menu that has just opened
        // takes the menu's grab, and the menu closes unseen. Nor before it opens (the menu comes
        // after the events queued behind the click, a motion among them would set the tip again).
        // The next motion after it gives the tip back.
        UnsetToolTip();
        m_tipRow = -1;
        m_menuPending = true;
        CallAfter([this, item] {
            std::unique_ptr<wxMenu> menu = BuildContextMenu(item);
            const int command = GetPopupMenuSelectionFromUser(*menu);
            // Cleared before the command runs, and also when the menu was closed without a choice;
            // otherwise the info tips would stay off.
            m_menuPending = false;
            if (command != wxID_NONE) RunMenuCommand(command, item);
        });
        return false;
    }
    return !right;
}

void CAddFileView::OnItemDoubleClick(int item, const wxPoint& point) {
    // A double click on the mark box is two ticks, no choice.
    if (item < 0 || TickBoxRect(item).Contains(point)) return;
    ChooseItem(item);
}

// Gets the keys before the list's own handling. A key that is not skipped goes no further, and
// that includes Enter and space when nothing is selected.
void CAddFileView::OnKey(wxKeyEvent& event) {
    const int selected = GetFirstSelected();
    switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            // Of several selected rows the focused one is chosen, provided that it is selected
            // itself; otherwise the first selected row is.
            if (selected >= 0) ChooseItem(GetFocusItem() >= 0 && IsSelected(GetFocusItem()) ? GetFocusItem() : selected);
            return;
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE:
            DeleteSelectedFiles(event.ShiftDown(), event.ControlDown());
            return;
        case WXK_SPACE:
            if (selected >= 0) SetItemTicked(selected, !IsItemTicked(selected), true);
            return;
        case 'A':
            if (event.ControlDown()) {
                SelectAll();
                return;
            }
            event.Skip();
            return;
        default: event.Skip();
    }
}

// Gathers what decides which menu entries are enabled. A selection with one marked and one
// unmarked row sets both flags, so neither rules the other out. The read-only state is that of the
// first selected row.
StripMenuState CAddFileView::MenuState() const {
    StripMenuState state;
    state.itemCount = GetRowCount();
    const std::vector<int> selected = GetSelectedItems();
    state.selected = int(selected.size());
    for (int row : selected) {
        if (IsItemTicked(row))
            state.anySelectedMarked = true;
        else
            state.anySelectedUnmarked = true;
    }
    if (!selected.empty() && selected.front() < GetRowCount())
        if (const DirEntryRefCountPtr& entry = m_rows[size_t(selected.front())].entry) state.readOnly = entry->IsReadOnly();
    state.marks = true;
    return state;
}

// Builds the menu anew for each click, since its entries depend on the selection and on the
// owner's answers. The caller owns it together with its sub-menus.
std::unique_ptr<wxMenu> CAddFileView::BuildContextMenu(int row) {
    auto menu = std::make_unique<wxMenu>();
    const StripMenuState state = MenuState();
    const auto entry = [&](int command, const wchar_t* text) {
        // A command's number is also the number of its text resource, so changing a command's
        // value changes the text it is looked up under.
        menu->Append(command, ResourceOr(command, text));
        menu->Enable(command, IsStripMenuEntryEnabled(command, state));
    };
    entry(kStripShowItemCommand, L"&Show in Active Place");
    entry(kStripOpenInViewerCommand, L"&Open in Viewer");
    entry(kStripBrowseCommand, L"&Browse Folder");
    entry(kStripEditCommand, L"&Edit");
    menu->AppendSeparator();
    entry(kStripMarkCommand, L"&Mark");
    entry(kStripUnmarkCommand, L"U&nmark");
    entry(kStripSaveCommand, L"Sa&ve");
    entry(kStripDiscardCommand, L"Discard C&hanges");
    menu->AppendSeparator();
    entry(kStripAddFilesCommand, L"&Add Files...");
    entry(kStripRemoveSelectedCommand, L"&Remove from Comparison");
    entry(kStripDeleteFilesCommand, L"&Delete Files");
    entry(kStripClearListCommand, L"&Clear List");
    entry(kStripSelectAllCommand, L"Select A&ll");
    // The variant leaves out the file entries the owner does not offer.
    if (m_menuVariant) {
        // Taken out after they were appended, which keeps a single list of entries for both
        // variants.
        menu->Destroy(kStripBrowseCommand);
        menu->Destroy(kStripEditCommand);
    }
    menu->AppendSeparator();
    const bool ratings = IsStripMenuEntryEnabled(kStripFirstRating, state);
    auto* rate = new wxMenu;
    const int rating = int(Ask(kStripGetRating, -1));
    for (int command = kStripFirstRating; command <= kStripLastRating; ++command) {
        rate->AppendCheckItem(command, MenuText(command, L"Rating"));
        // The entry's distance from the first one is its rating, so a rating of 3 ticks
        // kStripFirstRating + 3. A rating of 0 ticks nothing, not even the first entry.
        rate->Check(command, rating && command - kStripFirstRating == rating);
    }
    menu->Enable(menu->AppendSubMenu(rate, ResourceOr(kStripRateMenuString, L"Ra&te"))->GetId(), ratings);
    // The owner's menu, which the strip's menu owns from now on.
    if (auto* extra = reinterpret_cast<wxMenu*>(Ask(kStripCategoriesMenu, row)))
        menu->Enable(menu->AppendSubMenu(extra, ResourceOr(kStripOwnerMenuString, L"&Categories"))->GetId(), ratings);
    return menu;
}

// Puts the focused file first, followed by the others in the strip's order: with four rows and the
// focus on 2, the files are 2, 0, 1, 3. Folders and rows without a path are left out.
std::vector<std::wstring> CAddFileView::ViewerFiles() const {
    std::vector<std::wstring> files;
    const int mark = GetFocusItem();
    const auto add = [&](int row) {
        const AddFileEntry* file = m_files.At(row);
        if (file && !(file->flags & kEntryFolder) && !file->workingPath.empty()) files.push_back(file->workingPath);
    };
    if (mark >= 0 && mark < GetRowCount()) add(mark);
    for (int row = 0; row < GetRowCount(); ++row)
        if (row != mark) add(row);
    return files;
}

void CAddFileView::OpenInViewer() {
    // The comparison window waits while the viewer is open.
    wxWindow* waits = GetOwnerWindow() ? GetOwnerWindow() : m_owner ? m_owner : wxGetTopLevelParent(this);
    CImageViewFrame::Open(waits, ViewerFiles(), GetDPIScaleFactor());
}

// Returns the folder stored by the last addition. Without an application key, a registry key or a
// stored value it is the user's pictures folder.
std::wstring CAddFileView::LastDirectory() const {
    std::wstring folder;
    HKEY key = nullptr;
    if (!m_appKey.empty() && RegOpenKeyExW(HKEY_CURRENT_USER, m_appKey.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
        folder = RegReadString(key, kLastDirectoryValue, L"");
        RegCloseKey(key);
    }
    return folder.empty() ? shell::UserFolderPath(shell::UserFolder::Pictures) : folder;
}

void CAddFileView::BrowseAndAddFiles() {
    std::vector<std::wstring> chosen;
    {
        CImageOpenDialog dialog(this, LastDirectory(), ResourceOr(kStripAddFilesTitle, L"Add Pictures").substr(0, 40),
                                true);
        // Cancelling ends the method silently. The message further down is for a dialog that was
        // confirmed but gave no path.
        if (dialog.ShowModal() != wxID_OK) return;
        chosen = dialog.GetPaths();
    }
    if (chosen.empty()) {
        ShowMessageBox(this, ResourceOr(kStripNothingChosenString, L"No picture was chosen."),
                       wxTheApp->GetAppDisplayName().ToStdWstring(), MB_OK | MB_ICONWARNING);
        return;
    }
    // Position -1 leaves the place to the list's own rule, and the added rows become the
    // selection.
    AddFiles(chosen, true, -1);
    HKEY key = nullptr;
    if (!m_appKey.empty() && RegCreateKeyExW(HKEY_CURRENT_USER, m_appKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                             nullptr) == ERROR_SUCCESS) {
        // The folder of the first chosen file is kept for LastDirectory; the key is created when
        // it does not exist yet.
        RegWriteString(key, kLastDirectoryValue, win::WideOfPath(win::PathOfWide(chosen.front()).parent_path()));
        RegCloseKey(key);
    }
}

// Carries out a choice from the context menu. `row` is the clicked item, or -1 beside the items;
// most commands here ignore it and work on the selection or the focused row.
void CAddFileView::RunMenuCommand(int command, int row) {
    switch (command) {
        case kStripShowItemCommand:
            if (row >= 0) Ask(kStripShowInPane, row, -1);
            return;
        case kStripRemoveSelectedCommand: RemoveSelectedItems(true); return;
        case kStripOpenInViewerCommand: OpenInViewer(); return;
        case kStripAddFilesCommand: BrowseAndAddFiles(); return;
        case kStripSelectAllCommand: SelectAll(); return;
        case kStripMarkCommand: MarkSelected(true); return;
        case kStripUnmarkCommand: MarkSelected(false); return;
        case kStripSaveCommand: SaveSelectionMarkItem(); return;
        case kStripDiscardCommand: DiscardSelected(); return;
        case kStripClearListCommand: ClearList(); return;
        // A menu choice brings no key event with it, so Shift and Ctrl are read from the keyboard
        // as the command runs, to match what OnKey passes on.
        case kStripDeleteFilesCommand: DeleteSelectedFiles(wxGetKeyState(WXK_SHIFT), wxGetKeyState(WXK_CONTROL)); return;
        case kStripBrowseCommand:
        case kStripEditCommand:
            // Sent to the main window, which answers neither yet: the entries are greyed until it does.
            if (wxWindow* main = wxTheApp->GetTopWindow()) {
                wxCommandEvent message(wxEVT_MENU, command == kStripBrowseCommand ? kStripBrowseMessage : kStripEditMessage);
                message.SetString(GetItemWorkingPath(GetFocusItem()));
                main->GetEventHandler()->ProcessEvent(message);
            }
            return;
        default: break;
    }
    if (command >= kStripFirstRating && command <= kStripLastRating) {
        // The command number itself is passed on, not the rating, so the owner has to subtract
        // kStripFirstRating.
        Ask(kStripSetRating, row, command);
        InvalidateList();
    } else {
        // Whatever is not the strip's own, such as the entries of the sub-menu supplied by the
        // owner, goes back to the owner. The repaint shows what its handling may have changed.
        Ask(kStripMenuCommand, row, command);
        InvalidateList();
    }
}

// ---- reordering by dragging ----------------------------------------------------------------

namespace {

// The strip's items as the insertion point's arithmetic asks about them.
class ViewGrid : public InsertPointGrid {
public:
    ViewGrid(const CAddFileView& view, const StripGrid& grid) : m_view(view), m_grid(grid) {}
    int HitTest(POINT point) const override { return m_view.HitTest(wxPoint(int(point.x), int(point.y))); }
    RECT Bounds(int item) const override {
        const wxRect r = m_view.GetItemRect(item);
        return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
    }
    int Right(int item) const override { return m_grid.Right(item); }
    int Below(int item) const override { return m_grid.Below(item); }
    SIZE Spacing() const override {
        const wxSize cell = m_view.GetCellSize();
        return SIZE{cell.x, cell.y};
    }
    bool IsReport() const override { return m_view.GetViewMode() == kThumbViewDetails; }

private:
    const CAddFileView& m_view;
    StripGrid m_grid;
};

}  // namespace

// m_dragData is set only while OnBeginDrag waits in DoDragDrop, so comparing it with the current
// drag's data tells this strip's drag from all others.
bool CAddFileView::IsOwnDrag() const { return m_dragData && CurrentDragData() == m_dragData; }

// Turns the pointer's place into an insertion index and moves the marker there. When there is no
// such place, the result is false and a drop would be refused, while a marker already drawn stays
// as it is.
bool CAddFileView::TrackInsertPoint(const wxPoint& point) {
    const std::optional<int> index =
        StripInsertPoint(POINT{m_press.x, m_press.y}, POINT{point.x, point.y}, ViewGrid(*this, Grid()));
    m_dropAccepted = index.has_value();
    if (!index) return false;
    m_insertIndex = *index;
    // An unchanged index redraws nothing, which keeps the marker still while the pointer moves.
    // The test for a missing marker is needed after OnDragLeave, which erases it without resetting
    // the index.
    if (m_insertIndex != m_markerIndex || !m_mark) {
        // The old marker has to be erased first: drawing the new one overwrites m_mark, and with
        // it the knowledge of which places to repaint.
        DrawInsertMark(m_markerIndex, true);
        DrawInsertMark(m_insertIndex, false);
        m_markerIndex = m_insertIndex;
    }
    return true;
}

void CAddFileView::DrawInsertMark(int row, bool erase) {
    // The marker is drawn by the paint: this records where, and repaints the places it leaves
    // and takes.
    const auto refresh = [this](const InsertMark& mark) {
        for (const RECT& r : {mark.bar, mark.topCap, mark.bottomCap})
            RefreshRect(wxRect(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)), true);
    };
    if (erase) {
        if (m_mark) refresh(*m_mark);
        m_mark.reset();
        // Painted at once, so the old marker is gone from the screen before a new one is recorded.
        Update();
        return;
    }
    bool after = false;
    // A negative index stands for the end of the strip: the marker then goes behind the last item.
    // If there is no last item either, nothing is drawn.
    if (row < 0) {
        row = GetLastItemInGrid();
        after = true;
    }
    if (row < 0) return;
    const wxRect cell = GetItemRect(row);
    const wxRect icon = IconRect(cell);
    // Comes down to the distance between the two bottom edges: a cell ending at 119 and an icon
    // ending at 99 give 20. Without names there is no label to span and the height is 0.
    const int labelHeight = GetDisplaySettings().showName ? cell.GetBottom() + 1 - icon.GetBottom() - 1 : 0;
    m_mark = StripInsertMark(RECT{icon.x, icon.y, icon.x + icon.width, icon.y + icon.height}, GetLayout().labelBand,
                             labelHeight, GetCellSize().x, after);
    refresh(*m_mark);
}

// Drawn after the base class, so that the marker lies above the items. It uses only the recorded
// m_mark, so any repaint brings it back.
void CAddFileView::DrawOverlay(wxDC& dc) {
    CThumbListView::DrawOverlay(dc);
    if (!m_mark) return;
    dc.SetBrush(wxBrush(wxColour(255, 0, 0)));
    dc.SetPen(wxPen(wxColour(255, 0, 0), 1));
    for (const RECT& r : {m_mark->bar, m_mark->topCap, m_mark->bottomCap})
        dc.DrawRectangle(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top));
}

// Drags the first selected row and returns once the drag is over. A row without an entry cannot be
// dragged, since the data consists of entries.
void CAddFileView::OnBeginDrag() {
    m_dropAccepted = true;
    m_insertIndex = m_markerIndex = -1;
    const int row = GetFirstSelected();
    test_events::Event("strip drag").Add("row", row);
    if (row < 0 || row >= GetRowCount() || !m_rows[size_t(row)].entry) return;
    CDirRefTable dragged;
    dragged.Add(m_rows[size_t(row)].entry);
    DirEntriesDataObject data;
    if (!data.SetEntries(dragged)) return;
    std::unique_ptr<CDropSource> source = CreateDropSource(data, this);
    if (!source) return;
    DecorateDropSource(*source, m_press);
    // Points to the local object for the length of DoDragDrop only. It is cleared straight
    // afterwards, because the object ends with this method.
    m_dragData = &data;
    // Copy is added to the effects allowed because OnDragOver answers with it; an effect the
    // source does not allow would make the strip refuse its own drag.
    const uint32_t effect = source->DoDragDrop(data.GetAllowedEffects() | kDropEffectCopy);
    m_dragData = nullptr;
    test_events::Event("strip drag ended").Add("effect", int(effect));
}

uint32_t CAddFileView::OnDragEnter(wxWindow* window, IDropDataSource* data, uint32_t keys, wxPoint point) {
    // Drags of other windows and programs move nothing here.
    if (!IsOwnDrag()) return kDropEffectNone;
    return CMyDropTargetImpl::OnDragEnter(window, data, keys, point);
}

uint32_t CAddFileView::OnDragOver(wxWindow*, IDropDataSource*, uint32_t, wxPoint point) {
    if (!IsOwnDrag()) return kDropEffectNone;
    return TrackInsertPoint(point) ? kDropEffectCopy : kDropEffectNone;
}

void CAddFileView::OnDragLeave(wxWindow*) { DrawInsertMark(m_markerIndex, true); }

// Gathers the dragged paths and leaves the move to DropAt. A drop from elsewhere reaches DropAt
// with no paths and the drop refused, so only the drag state is reset there.
bool CAddFileView::OnDrop(wxWindow*, IDropDataSource*, uint32_t, wxPoint point) {
    std::vector<std::wstring> paths;
    if (IsOwnDrag()) {
        const CDirRefTable& dragged = m_dragData->GetContent().GetEntries();
        for (int i = 0; i < dragged.GetCount(); ++i)
            if (const DirEntryRefCountPtr entry = dragged.GetAt(i)) paths.push_back(entry->GetPath());
    } else {
        m_dropAccepted = false;
    }
    const bool moved = DropAt(point, paths);
    test_events::Event("strip dropped").Add("own", !paths.empty()).Add("moved", moved);
    return moved;
}

// Moves the rows that show the given paths to the marker's place and returns whether the order
// changed. The drag's state is reset at the end in either case, so that the next drag starts
// afresh.
bool CAddFileView::DropAt(const wxPoint& point, const std::vector<std::wstring>& paths) {
    // A release too close to the press counts as a click that slipped, not as a move.
    if (InDragDeadZone(POINT{m_press.x, m_press.y}, POINT{point.x, point.y})) m_dropAccepted = false;
    bool moved = false;
    if (m_dropAccepted && m_mark && GetRowCount() > 0) {
        // The marker in the items' own coordinates: the first cell's place is the scroll.
        const wxRect first = GetItemRect(0);
        // With the strip scrolled by 150 pixels the first cell stands at x -150, so the offset
        // handed in is 150.
        const POINT target = StripDropPoint(m_mark->position, IsSingleRow(), -first.x, -first.y);
        const StripGrid grid = Grid();
        const int slot = StripSlotAt(target, SIZE{GetCellSize().x, GetCellSize().y}, grid.columns, GetRowCount());
        std::vector<int> rows;
        for (const std::wstring& path : paths)
            for (int row = 0; row < std::min(m_files.AddedCount(), GetRowCount()); ++row)
                if (RowPath(row) == path) {
                    rows.push_back(row);
                    break;
                }
        std::vector<int> order = StripOrderAfterMove(GetRowCount(), rows, slot);
        std::vector<int> identity(order.size());
        std::iota(identity.begin(), identity.end(), 0);
        // Carrying row 0 to the end of four rows gives 1, 2, 3, 0. An order equal to 0, 1, 2, 3
        // means a drop at the old place, and the owner is then told nothing.
        if (!rows.empty() && order != identity) {
            ApplyOrder(order);
            moved = true;
        }
    }
    DrawInsertMark(m_markerIndex, true);
    m_press = wxPoint(0, 0);
    m_insertIndex = m_markerIndex = -1;
    m_dropAccepted = false;
    return moved;
}

// ---- the selection bar ---------------------------------------------------------------------

CImageSelectionMenu::CImageSelectionMenu(wxWindow* parent, CThumbnailViewBCGP* pane)
    : CLumvueStatusBar(parent, wxID_ANY), m_pane(pane) {
    SetName("ImageSelectionMenu");
    ShowSizeGrip(false);
    DisableContextMenu();
    const struct {
        int text;
        int command;
        const wchar_t* fallback;
    } buttons[] = {{23015, kSelectionTickAllCommand, L"Mark All"},
                   {23017, kSelectionUntickAllCommand, L"Unmark All"},
                   {23020, kSelectionFinishCommand, L"OK"},
                   {23022, kSelectionCancelCommand, L"Cancel"}};
    // The buttons are children of the bar, which destroys them; m_buttons only refers to them. Its
    // order has to match that of the rectangles in LayOutButtons, and the first two have to be the
    // ones measured below.
    for (const auto& button : buttons) {
        auto* b = new CVykButtonST;
        b->Create(this, button.command, ResourceOr(button.text, button.fallback));
        b->SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
        b->SetRoundBorder(false, true);
        m_buttons.push_back(b);
    }
    // Buttons 1 and 2 are as wide as their texts.
    for (int i = 0; i < 2; ++i) {
        const wxString label = m_buttons[size_t(i)]->GetLabel();
        wxClientDC dc(m_buttons[size_t(i)]);
        dc.SetFont(m_buttons[size_t(i)]->GetFont());
        // The text with the button's own margins, so that all of it shows.
        m_textWidth[i] = label.empty() ? 0 : dc.GetMultiLineTextExtent(label).x + 2 * kSelectionTextMargin;
    }
    SetMinHeight(kSelectionBarHeight);
    SetSize(wxSize(-1, kSelectionBarHeight));
    Bind(wxEVT_BUTTON, &CImageSelectionMenu::OnCommand, this);
    // The frame's update pass neither refreshes nor greys the buttons.
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent&) {});
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        LayOutButtons();
    });
    // Called once by hand, since the size was set before the handler was bound. The text widths
    // have to be known by now.
    LayOutButtons();
}

wxSize CImageSelectionMenu::DoGetBestSize() const { return wxSize(300, kSelectionBarHeight); }

// Places the four buttons for the current client size; the two measured widths decide the room for
// the marking buttons.
void CImageSelectionMenu::LayOutButtons() {
    const wxSize size = GetClientSize();
    const SelectionBarLayout layout = LayOutSelectionBar(size.x, size.y, m_textWidth[0], m_textWidth[1]);
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        const RECT& r = layout.buttons[i];
        m_buttons[i]->SetSize(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top));
    }
    // The buttons' middles in the window's client area.
    const wxPoint origin = GetPosition();
    // With the bar at x 10 and a button from 20 to 80, the middle is reported as 60.
    const auto middle = [&](int i) { return int(origin.x + (layout.buttons[i].left + layout.buttons[i].right) / 2); };
    test_events::Event("selection bar placed")
        .Add("x1", middle(0))
        .Add("x2", middle(1))
        .Add("x3", middle(2))
        .Add("x4", middle(3))
        .Add("y", int(origin.y + (layout.buttons[0].top + layout.buttons[0].bottom) / 2));
}

// The marking buttons act on the strip at once. Finish and cancel go through the pane, which
// defers them, because the owner's reaction may destroy this bar while its button is still
// handling the click.
void CImageSelectionMenu::OnCommand(wxCommandEvent& event) {
    CAddFileView* strip = m_pane ? m_pane->GetList() : nullptr;
    if (!strip) return;
    switch (event.GetId()) {
        case kSelectionTickAllCommand: strip->TickAll(true); break;
        case kSelectionUntickAllCommand: strip->TickAll(false); break;
        case kSelectionFinishCommand: m_pane->PostFinish(); break;
        case kSelectionCancelCommand: m_pane->CloseOwner(); break;
        default: event.Skip();
    }
}

void CImageSelectionMenu::SetColors(COLORREF gradient, COLORREF text, COLORREF background, COLORREF other,
                                    COLORREF hot) {
    SetBackgroundColour(UiColour(background));
    SetForegroundColour(UiColour(text));
    for (CVykButtonST* b : m_buttons) b->SetColorScheme(gradient, text, other, hot, true);
    Refresh();
}

// Returns null when no button has that command; the bar keeps ownership of the button.
CVykButtonST* CImageSelectionMenu::GetButton(int command) const {
    for (CVykButtonST* b : m_buttons)
        if (b->GetId() == command) return b;
    return nullptr;
}

// ---- the pane ------------------------------------------------------------------------------

CThumbnailViewBCGP::CThumbnailViewBCGP(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 205), wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE,
              "ThumbnailPane"),
      m_decoder(std::make_unique<CMyImageDecoder>()) {
    // The list gets a bare pointer to the decoder further down, so the decoder has to exist before
    // it and outlast it; the destructor keeps to that order.
    m_list = new CAddFileView(this, kViewId);
    m_list->SetIncludeHidden(m_settings.includeHidden != 0);
    m_list->SetMenuVariant(m_settings.menuVariant);
    m_list->SetContextMenuOff(m_settings.contextMenuOff != 0);
    m_list->SetMarksHidden(m_settings.marksHidden != 0);
    m_list->SetThumbnailSize(m_settings.thumbWidth, m_settings.thumbHeight, m_settings.border, false);
    m_list->SetViewMode(kThumbViewThumbnails);
    m_list->SetThumbnailSize(CAddFileView::kThumbWidth, CAddFileView::kThumbHeight, CAddFileView::kThumbBorder, false);
    m_list->SetInfoTips(true);
    m_list->SetDecoder(m_decoder.get());
    // The strip's notifications stop here; those the owner hears are passed on.
    m_list->SetOwner(this);
    Bind(EVT_STRIP_NOTIFY, &CThumbnailViewBCGP::OnNotify, this);
    Bind(wxEVT_PAINT, &CThumbnailViewBCGP::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        Refresh(false);
        AdjustLayout();
    });
    DragAcceptFiles(true);
    AdjustLayout();
}

CThumbnailViewBCGP::~CThumbnailViewBCGP() {
    // The strip asks for nothing more; the decode under way finishes, and its result is freed
    // with the strip's pending events. The strip's window goes before the decoder.
    m_list->SetDecoder(nullptr);
    m_list->Destroy();
    // Cleared because AdjustLayout and OnPaint test it, in case a size or paint event still
    // arrives.
    m_list = nullptr;
    m_decoder.reset();
}

// The owner has two parts: the pane passes notices on to it, and the strip takes it as the window
// that waits while the viewer is open.
void CThumbnailViewBCGP::SetOwner(wxWindow* owner) {
    m_owner = owner;
    m_list->SetOwnerWindow(owner);
}

void CThumbnailViewBCGP::AdjustLayout() {
    if (!m_list) return;
    // One pixel in on every side: the frame is drawn there.
    const wxSize size = GetClientSize();
    // A client area of 300 by 205 gives a list of 298 by 203 at (1, 1). The lower limit of 0 keeps
    // a very small pane from asking for a negative size.
    m_list->SetSize(1, 1, std::max(size.x - 2, 0), std::max(size.y - 2, 0));
}

void CThumbnailViewBCGP::OnPaint(wxPaintEvent&) {
    // Created before the test below, since a paint handler has to make a paint DC even when it
    // draws nothing; otherwise the area stays invalid and the event comes again.
    wxPaintDC dc(this);
    if (!m_list) return;
    // The list's rectangle grown by one pixel falls on the margin AdjustLayout leaves free, so the
    // frame does not cover the list.
    const wxRect frame = m_list->GetRect().Inflate(1);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(frame);
}

void CThumbnailViewBCGP::OnNotify(CStripEvent& event) {
    if (!m_owner) return;
    if (event.GetMessage() == kStripFinish) {
        // Finishing is queued because the owner may close and destroy the strip that is still
        // sending the event. The queue takes ownership, so it gets a clone, and no answer comes
        // back from this message.
        wxQueueEvent(m_owner->GetEventHandler(), event.Clone());
        return;
    }
    // Sent: the answer and the menu come back in the event itself.
    m_owner->GetEventHandler()->ProcessEvent(event);
}

// Finishes with the marks as they stand, unlike ChooseItem, which marks one row first. The strip
// is named as the sender, as it is in the events it sends itself.
void CThumbnailViewBCGP::PostFinish() {
    CStripEvent event(kStripFinish, -1, std::wstring(), 0);
    event.SetEventObject(m_list);
    OnNotify(event);
}

void CThumbnailViewBCGP::CloseOwner() {
    wxWindow* owner = m_owner;
    if (!owner) return;
    // Not from inside the button's own handler: the bar and the pane go with the owner.
    owner->CallAfter([owner] { owner->Close(true); });
}
