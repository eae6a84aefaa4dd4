/*
 * Lists the files of an import source, keeps which of them are marked, and copies, deletes and
 * records them for the importer. List fills m_items and makes m_marks and m_metadata to match it
 * by position. In the marked-only view m_items and m_marks hold just the shown rows, while
 * m_fullList, m_fullListShown and m_fullListToRow keep the whole list and the way back to it;
 * m_metadata stays in full-list order throughout. An index may therefore be a row or a full-list
 * position, and m_indexFromFullList helps decide which.
 */
#include "Import/ImportFileListModel.h"

#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cwctype>
#include <random>
#include <unordered_map>
#include <unordered_set>

#include "Catalog/records/DBTime.h"
#include "Data/Asset.h"
#include "Data/AssetStore.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/BrowseParams.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "Data/FolderFactory.h"
#include "Data/ItemQueries.h"
#include "Data/Mounts.h"
#include "Data/WiaController.h"
#include "Data/WiaEntry.h"
#include "Foundation/FilesAndFolders.h"
#include "Import/ImportFileName.h"
#include "Import/ImportSession.h"
#include "ImportPathNames.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "Win/AtomicFile.h"
#include "Win/WidePath.h"
#include "Win/TextCodec.h"
#include "Win/WinTime.h"

namespace {

constexpr int kSortByName = 4;
// For this kind of source the stored relative paths start at the source folder itself; for other
// disk sources they start at the mount point, see SourceRoot.
constexpr int kFolderSource = 17;
// Delete flags of the importer's request: no error windows of their own, no confirmations, no
// notices to the browsers (they learn from the folder watchers).
constexpr uint32_t kDeleteFlags = 0x36;

using importpath::ExtensionAt;
using importpath::FolderOf;
using importpath::NameOf;

// The copy's progress as the engine reports it, against the bytes done before this file.
struct TransferProgress {
    CImportSession* session;
    uint64_t before;
    wchar_t separator;
    const CImportFileListModel::FreeNameFinder* freeName;
};

// Answers the copy engine: 2 lets the copy go on, 0 stops it and -1 refuses the taken name. With
// 1000 bytes done before this file and 200 transferred, the session is set to 1200 of its
// unchanged total.
int32_t OnTransferProgress(FileOperationProgress* record) {
    auto* transfer = static_cast<TransferProgress*>(record->context);
    switch (record->kind) {
    case 0: {
        if (transfer->session->IsCancelled()) return 0;
        uint64_t total = 0;
        transfer->session->GetProgress(&total);
        transfer->session->SetProgress(transfer->before + record->transferred, total);
        return 2;
    }
    case 1:
        // The target's name is taken: the copy goes beside it, never over it.
        if (!record->targetName) return 2;
        // The caller's finder takes precedence over the numbered name. It works on a full path,
        // but just the last part is handed back, as the request has fixed the target folder.
        if (*transfer->freeName) {
            std::wstring path = record->targetFolder + L"/" + *record->targetName;
            if (!(*transfer->freeName)(path)) return -1;
            *record->targetName = NameOf(path);
        } else {
            *record->targetName =
                NameOf(MakeUniqueFileName(record->targetFolder + L"/" + *record->targetName, transfer->separator, false));
        }
        return 2;
    default: return 0;
    }
}

// A thumbnail twin's copy: it stops with the import, and a taken name refuses it, as the twin
// must neither go over another file nor under a name its file does not have.
int32_t OnTwinProgress(FileOperationProgress* record) {
    auto* session = static_cast<CImportSession*>(record->context);
    switch (record->kind) {
    case 0: return session->IsCancelled() ? 0 : 2;
    case 1: return -1;
    default: return 0;
    }
}

// The limit of 128 keeps the test to ASCII, since iswalnum also accepts accented letters in many
// locales.
bool IsWordCharacter(wchar_t c) { return (c < 128 && std::iswalnum(c)) || c == L'_'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

CImportFileListModel::CImportFileListModel(CImportSession* session, IImportDialogSide* dialog)
    : m_session(session), m_dialog(dialog), m_camera(session && session->GetSourceKind() == kCameraSource) {
    // Listing happens during construction, so a new model is already filled; without a session it
    // stays empty.
    List();
}

CImportSession::FileListFactory CImportFileListModel::Factory() {
    return [](CImportSession& session) {
        auto model = std::make_unique<CImportFileListModel>(&session);
        // The session owns the model, so it outlives the builder's use of it.
        model->SetNameBuilder([&session](const DirEntryRefCountPtr& item, const std::wstring& renameTemplate,
                                         int counter, std::wstring& out) {
            return BuildImportFileName(item, session.GetOptions(), renameTemplate.c_str(), counter, &out);
        });
        return model;
    };
}

CImportFileListModel::~CImportFileListModel() {
    if (m_camera) {
        CWIAController* controller = CWIAController::GetInstance(nullptr);
        // In the marked-only view m_items lacks the unmarked files, so the full table is taken to
        // revoke those as well.
        const CDirRefTable& all = m_inCheckedOnly ? m_fullList : m_items;
        for (int i = 0; i < all.GetCount(); ++i) controller->RevokeItem(all.GetAt(i));
    }
}



void CImportFileListModel::List() {
    if (!m_session) return;
    CDataManager* manager = m_session->GetDataManager();
    if (IsCamera()) {
        CWIAController* controller = CWIAController::GetInstance(manager);
        if (DirEntryRefCountPtr device = controller->FindDevice(m_session->GetSourcePath()); !device.IsNull())
            CWIAController::CollectFiles(device, &m_items);
    } else {
        CBrowseParam options;
        options.imagesOnly = 1;
        CBrowseAndScanManager::BrowsePath(manager, m_session->GetSourcePath(), &m_items, {}, options, true,
                                          {L".mov", L".qt"});
    }
    // Sorting has to come before the marks and metadata are made, because both belong to a file
    // only by its position.
    m_items.Sort(manager, kSortByName, 0, 0, 0, 0, 0, 0);
    // A cancelled listing can leave m_items filled while m_marks and m_metadata are still empty.
    // Code that uses these tables must check their own sizes and not rely on the item count.
    if (m_session->IsCancelled()) return;
    if (!IsCamera()) {
        // The data layer's companions of every listed file, gathered into one set of paths, so
        // that a folder of thousands is filtered in one pass. A companion that is listed itself
        // is what is looked for here, so none is taken as known beforehand.
        // Only a listed file that can be a companion at all is ever hidden: without one the
        // disk is not asked for the others' sidecars.
        bool mayHide = false;
        for (int i = 0; i < m_items.GetCount() && !mayHide; ++i) mayHide = MayBeCompanionFile(m_items.GetAt(i)->GetPath());
        KnownPaths companions;
        std::wstring originalsName;
        std::unordered_map<std::wstring, bool> originalsFolders;
        for (int i = 0; mayHide && i < m_items.GetCount(); ++i) {
            if (m_session->IsCancelled()) return;
            CDirRefTable found;
            // The table found is dropped after each file; what counts is companions, which grows
            // from file to file. The folder map is shared by all the calls in the same way.
            FindCompanionFiles(companions, m_items.GetAt(i), originalsName, found, &originalsFolders);
        }
        if (!companions.empty()) {
            std::vector<bool> drop(size_t(m_items.GetCount()));
            // All rows are judged before one is removed, so that i keeps matching the table during
            // the loop.
            for (int i = 0; i < m_items.GetCount(); ++i) drop[size_t(i)] = companions.count(m_items.GetAt(i)->GetPath()) != 0;
            m_items.RemoveFlagged(drop);
        }
    }
    const int count = m_items.GetCount();
    m_marks.assign(size_t(count), 0);
    m_metadata.reserve(size_t(count));
    // One record for each listed file. These are not moved or removed when the marked-only view
    // shortens m_items, so they are looked up by full-list position.
    for (int i = 0; i < count; ++i) m_metadata.push_back(std::make_unique<CImportFileMetadata>(m_session));
    if (COptions* options = m_session->GetOptions())
        if (auto thumbnails = options->GetThumbnailOptions(); !!thumbnails) m_thumbSize = thumbnails.Lock()->GetThumbSize(0);
    m_indexFromFullList = 0;
}

// ---- items ----

int CImportFileListModel::GetItemCount(int) { return m_items.GetCount(); }

DirEntryRefCountPtr CImportFileListModel::GetItem(int index) {
    if (index < 0 || index >= m_items.GetCount()) return {};
    return m_items.GetAt(index);
}

void CImportFileListModel::SetItem(int index, const DirEntryRefCountPtr& item) {
    // The replacement takes the old item's place, so the mark and the metadata at that position
    // now belong to it. A null item is ignored, which keeps nulls from entering the table this
    // way.
    if (index < 0 || index >= m_items.GetCount() || item.IsNull()) return;
    m_items.RemoveAt(index);
    m_items.InsertAt(index, item);
}

std::wstring CImportFileListModel::GetItemFileName(int index) {
    DirEntryRefCountPtr item;
    if (IsCheckedOnlyView() && m_indexFromFullList) {
        const int position = FullListPositionOfRow(index);
        if (position < 0) return {};
        item = m_fullList.GetAt(position);
    } else {
        item = GetItem(index);
    }
    return item.IsNull() ? std::wstring() : NameOf(item->GetPath(false));
}

std::wstring CImportFileListModel::GetItemPath(int index) {
    const DirEntryRefCountPtr item = GetItem(index);
    return item.IsNull() ? std::wstring() : item->GetPath(false);
}

std::wstring CImportFileListModel::GetItemName(int index) {
    const DirEntryRefCountPtr item = GetItem(index);
    if (item.IsNull()) return {};
    // A device's item names itself (its name and extension): it has no file on a disk to ask.
    if (const auto* camera = dynamic_cast<const CWIAEntry*>(item.GetPointer())) return camera->GetDisplayName();
    return item->GetDisplayName();
}

bool CImportFileListModel::IsItemRaw(int index) {
    const DirEntryRefCountPtr item = GetItem(index);
    return !item.IsNull() && itemquery::IsRaw(*item.GetPointer());
}

bool CImportFileListModel::IsItemMedia(int index) {
    const DirEntryRefCountPtr item = GetItem(index);
    return !item.IsNull() && itemquery::IsMediaFile(*item.GetPointer());
}

std::wstring CImportFileListModel::GetItemTypeCode(int index) {
    const std::wstring name = GetItemFileName(index);
    // The code comes without its dot, in upper case: "IMG_1.cr2" gives "CR2". A name without an
    // extension gives an empty code.
    const size_t dot = ExtensionAt(name);
    if (dot == std::wstring::npos) return {};
    std::wstring code = name.substr(dot + 1);
    for (wchar_t& c : code) c = wchar_t(std::towupper(c));
    return code;
}

uint64_t CImportFileListModel::GetItemFileSize(int index) {
    const DirEntryRefCountPtr item = GetItem(index);
    if (item.IsNull()) return 0;
    if (IsCamera()) return item->GetFileSize();
    // A disk file is measured now, so the size is the current one. A file that cannot be examined
    // gives 0, the same as an empty file.
    struct stat st {};
    return ::stat(win::WideToUtf8(item->GetPath()).c_str(), &st) == 0 ? uint64_t(st.st_size) : 0;
}

bool CImportFileListModel::GetItemCreationTime(int index, FILETIME* out) {
    const DirEntryRefCountPtr item = GetItem(index);
    if (item.IsNull() || !out) return false;
    // The device's clock is the camera's local time already.
    if (const auto* camera = dynamic_cast<const CWIAEntry*>(item.GetPointer())) return camera->GetCreatedTime(*out);
    // For disk files the time comes from the asset record, not from the file system, and is turned
    // from UTC to local time to agree with the camera's. No asset or no created time gives false.
    const std::shared_ptr<CAsset> asset = item->GetAsset();
    CDBTimestamp created;
    if (!asset || !asset->GetCreatedTime(created, 0)) return false;
    const FILETIME utc = created.GetFileTime();
    return FileTimeToLocalFileTime(&utc, out) != 0;
}

bool CImportFileListModel::GetItemModifiedTime(int index, FILETIME* out) {
    const DirEntryRefCountPtr item = GetItem(index);
    if (item.IsNull() || !out) return false;
    if (const auto* camera = dynamic_cast<const CWIAEntry*>(item.GetPointer())) return camera->GetModifiedTime(*out);
    const int64_t seconds = item->GetModifiedTime();
    // Zero seconds stands for an unknown time here, not for the start of 1970.
    if (seconds == 0) return false;
    const FILETIME utc = win::FileTimeFromUnixSeconds(seconds);
    return FileTimeToLocalFileTime(&utc, out) != 0;
}

// ---- marks ----

bool CImportFileListModel::IsCheckedOnlyView() {
    // With a dialog its present filter is asked at each call; after HandOverToWorker the filter
    // kept there answers instead. Filter 1 is the marked-only view.
    return (m_dialog ? m_dialog->GetViewFilter() : m_handedViewFilter) == 1;
}

void CImportFileListModel::HandOverToWorker() {
    // The filter must be saved before the dialog is dropped, since IsCheckedOnlyView depends on it
    // from then on. Call this once: a repeat finds no dialog and sets the kept filter to 0. With
    // m_dialog and m_view null, later changes of marks no longer reach the windows through them.
    m_handedViewFilter = m_dialog ? m_dialog->GetViewFilter() : 0;
    m_dialog = nullptr;
    m_view = nullptr;
}

int CImportFileListModel::RowOfFullListPosition(int index) {
    // Outside the marked-only view rows and full-list positions are the same, so the index passes
    // through. With m_indexFromFullList at 0 the index is taken to be a row already. Otherwise -1
    // means that the file is not shown.
    if (!IsCheckedOnlyView() || !m_indexFromFullList) return index;
    return index >= 0 && size_t(index) < m_fullListToRow.size() ? m_fullListToRow[size_t(index)] : -1;
}

int CImportFileListModel::FullListPositionOfRow(int row) const {
    // Must come before the search: hidden files are stored as -1, so looking for -1 would return
    // the first unmarked file. The rows that are stored occur once each, so the first match is the
    // right one.
    if (row < 0) return -1;
    const auto at = std::find(m_fullListToRow.begin(), m_fullListToRow.end(), row);
    return at == m_fullListToRow.end() ? -1 : int(at - m_fullListToRow.begin());
}

int CImportFileListModel::IsItemChecked(int index) {
    const int row = RowOfFullListPosition(index);
    return row >= 0 && size_t(row) < m_marks.size() && m_marks[size_t(row)] == 1 ? 1 : 0;
}

// Counts values and not the length, because SetCheckInView can leave spare zeros at the end of
// m_marks.
int CImportFileListModel::GetCheckedCount() const { return int(std::count(m_marks.begin(), m_marks.end(), 1)); }

void CImportFileListModel::EnsureShowMarkedEnabled() {
    if (m_dialog && !m_dialog->IsShowMarkedEnabled()) m_dialog->EnableShowMarked(true);
}

void CImportFileListModel::NotifyKind(int32_t kind) {
    UpdateType update(kind);
    NotifyObservers(&update);
}

void CImportFileListModel::Refresh() {
    if (!m_view) return;
    // In the marked-only view a change of marks adds or removes rows, so the view must reload; in
    // the full list only the check boxes change and a redraw is enough.
    if (IsCheckedOnlyView()) m_view->ReloadKeepingSelection();
    else m_view->Redraw();
}

void CImportFileListModel::Unmark(int row) {
    // The caller must have checked that the row lies within m_marks and is marked. In the
    // marked-only view this takes the row out of the table and moves the later rows down by one.
    if (IsCheckedOnlyView()) SetCheckInView(row, 0);
    else m_marks[size_t(row)] = 0;
    if (m_session) m_session->RemovePairOf(row);
}

void CImportFileListModel::NoMarkLeft() {
    // Acts only when the last mark has gone: an empty marked-only view is left for the full list,
    // and the choice to show marked files is disabled until EnsureShowMarkedEnabled turns it on
    // again.
    if (GetCheckedCount() != 0 || !m_dialog) return;
    m_dialog->ClickShowAll();
    m_dialog->EnableShowMarked(false);
}

void CImportFileListModel::SetItemsChecked(const std::vector<int>& indices, int mark) {
    const bool view = IsCheckedOnlyView();
    if (mark) {
        for (const int index : indices) {
            if (view) {
                // For marking in this view the index is a full-list position, as a file that is
                // not yet shown has no row.
                SetCheckInView(index, 1);
            } else if (index >= 0 && size_t(index) < m_marks.size()) {
                m_marks[size_t(index)] = 1;
            }
        }
        // Pairs are built once from the finished marks, not after each file.
        if (m_session) m_session->BuildPairsForFlags(std::vector<char>(m_marks.begin(), m_marks.end()));
        EnsureShowMarkedEnabled();
    } else {
        // Goes from the end because unmarking in the marked-only view removes the row. With rows 1
        // and 3, removing 3 first leaves row 1 valid, while removing 1 first would turn row 3 into
        // row 2. Row numbers must therefore come in ascending order; full-list positions are
        // translated anew at each step.
        for (auto at = indices.rbegin(); at != indices.rend(); ++at) {
            const int row = view && m_indexFromFullList ? RowOfFullListPosition(*at) : *at;
            if (row >= 0 && size_t(row) < m_marks.size() && m_marks[size_t(row)] == 1) Unmark(row);
        }
        NoMarkLeft();
    }
    // Sent once for the whole batch, even when no mark changed. SetItemChecked differs: it returns
    // early without a notice when it finds nothing to change.
    NotifyKind(kImportListMarksChanged);
    Refresh();
}

void CImportFileListModel::SetItemChecked(int index, int mark) {
    const bool view = IsCheckedOnlyView();
    // The meaning of index depends on the case. In the marked-only view, marking takes a full-list
    // position; unmarking takes a row, or a full-list position when m_indexFromFullList is set,
    // which is translated here. In the full list both are the same number.
    if (view && !mark && m_indexFromFullList) {
        index = RowOfFullListPosition(index);
        if (index < 0) return;
    }
    const bool inMarks = index >= 0 && size_t(index) < m_marks.size();
    if (mark) {
        // In the marked-only view this test is left out because the index is not a position in
        // m_marks there; SetCheckInView makes its own checks of range and repeated marking.
        if (!view && (!inMarks || m_marks[size_t(index)] == 1)) return;
        EnsureShowMarkedEnabled();
        if (view) SetCheckInView(index, 1);
        else m_marks[size_t(index)] = 1;
        if (m_session) m_session->BuildPairsForFlags(std::vector<char>(m_marks.begin(), m_marks.end()));
    } else {
        if (!inMarks || m_marks[size_t(index)] != 1) return;
        Unmark(index);
        NoMarkLeft();
    }
    NotifyKind(kImportListMarksChanged);
    Refresh();
}

void CImportFileListModel::SetAllChecked(int mark) {
    const bool view = IsCheckedOnlyView();
    if (mark) {
        EnsureShowMarkedEnabled();
        if (!view) std::fill(m_marks.begin(), m_marks.end(), 1);
        else
            for (size_t p = 0; p < m_fullListShown.size(); ++p)
                if (m_fullListShown[p] == 0) SetCheckInView(int(p), 1);
    } else {
        if (!view) {
            std::fill(m_marks.begin(), m_marks.end(), 0);
        } else {
            // The kept marks must be cleared before the view is left, because LeaveCheckedOnly
            // copies them back into m_marks. In the other order the old marks would return.
            std::fill(m_fullListShown.begin(), m_fullListShown.end(), 0);
            LeaveCheckedOnly(1);
        }
        if (m_dialog) {
            // By now the marked-only view has been left, so a call of LeaveCheckedOnly that comes
            // from this click returns at once.
            m_dialog->ClickShowAll();
            m_dialog->EnableShowMarked(false);
        }
    }
    NotifyKind(kImportListMarksChanged);
    Refresh();
}

void CImportFileListModel::ToggleCheckOfSelection(int row) {
    if (!m_view) return;
    // The given row alone decides for the whole selection. With rows 2, 5 and 7 selected and 5
    // unmarked, a toggle at 5 marks all three, whatever 2 and 7 were before.
    const int mark = IsItemChecked(row) ? 0 : 1;
    const std::vector<int> rows = m_view->GetSelectedRows();
    if (!rows.empty()) SetItemsChecked(rows, mark);
}

RECT CImportFileListModel::GetCheckBoxRect(const RECT& cell) {
    // The box sits in the cell's top right corner and has a fixed size, whatever the size of the
    // cell.
    return RECT{cell.right - kCheckBoxSize, cell.top, cell.right, cell.top + kCheckBoxSize};
}

int CImportFileListModel::OnItemClick(int row, const RECT& cell, POINT point) {
    // Returns 1 only when the click toggled the whole selection; a click on the box of an
    // unselected row changes that row alone and returns 0. The right and bottom edges do not
    // belong to the box.
    const RECT box = GetCheckBoxRect(cell);
    int result = 0;
    if (point.x >= box.left && point.x < box.right && point.y >= box.top && point.y < box.bottom) {
        if (m_view && m_view->IsRowSelected(row)) {
            const bool marked = row >= 0 && size_t(row) < m_marks.size() && m_marks[size_t(row)] == 1;
            // A marked row in the marked-only view is about to be unmarked by row number, so the
            // selected indices must not be translated as full-list positions. In the full list the
            // value has no effect, since the code that reads the flag tests for the marked-only
            // view first.
            m_indexFromFullList = IsCheckedOnlyView() && marked ? 0 : 1;
            ToggleCheckOfSelection(row);
            result = 1;
        } else {
            m_indexFromFullList = 0;
            SetItemChecked(row, IsItemChecked(row) ? 0 : 1);
        }
    }
    if (m_view) m_view->Redraw();
    return result;
}

void CImportFileListModel::OnKeyDown(int key) {
    if (key == ' ' && m_view) ToggleCheckOfSelection(m_view->GetFocusedRow());
}

void CImportFileListModel::OnSelectionChanged() { NotifyKind(kImportListSelectionChanged); }

// ---- the marked-only view ----

void CImportFileListModel::EnterCheckedOnly() {
    // When the view is entered again the full list has to be restored first; otherwise the
    // shortened m_items would be saved over m_fullList and the unmarked files lost.
    if (m_inCheckedOnly) LeaveCheckedOnly(0);
    m_inCheckedOnly = true;
    m_fullListToRow.assign(size_t(m_items.GetCount()), -1);
    m_fullList = m_items;
    m_fullListShown = m_marks;
    // Marks can be fewer than items after a cancelled listing; the missing ones count as unmarked,
    // which keeps the loops below within range.
    m_fullListShown.resize(size_t(m_items.GetCount()), 0);
    std::vector<bool> drop(size_t(m_items.GetCount()));
    for (size_t i = 0; i < drop.size(); ++i) drop[i] = m_fullListShown[i] != 1;
    m_items.RemoveFlagged(drop);
    // What remains in m_items are the marked files alone, so each row starts with its mark set.
    m_marks.assign(size_t(m_items.GetCount()), 1);
    // Rows are numbered in full-list order. With five files and positions 1 and 3 marked,
    // m_fullListToRow becomes -1, 0, -1, 1, -1.
    int row = 0;
    for (size_t p = 0; p < m_fullListShown.size(); ++p)
        if (m_fullListShown[p] == 1) m_fullListToRow[p] = row++;
    if (m_view) {
        m_view->ReloadKeepingSelection();
        m_view->ClearSelection();
    }
}

void CImportFileListModel::LeaveCheckedOnly(int refresh) {
    // The dialog's show-all click may come after the view was left already: the table and the
    // marks are the full ones then.
    if (!m_inCheckedOnly) return;
    m_inCheckedOnly = false;
    m_items = m_fullList;
    // SetCheckInView records its changes in m_fullListShown, so marks set or removed in the
    // marked-only view carry over to the full list. This also brings m_marks back to full length,
    // without spare zeros.
    m_marks = m_fullListShown;
    m_fullListToRow.clear();
    std::fill(m_fullListShown.begin(), m_fullListShown.end(), 0);
    m_fullList = CDirRefTable();
    m_indexFromFullList = 0;
    if (refresh && m_view) m_view->ReloadKeepingSelection();
}

void CImportFileListModel::SetCheckInView(int index, int mark) {
    if (mark) {
        // To mark, index is a full-list position; to unmark, it is a row. A file that is already
        // shown is left alone, so it cannot appear twice.
        if (index < 0 || size_t(index) >= m_fullListShown.size() || m_fullListShown[size_t(index)] != 0) return;
        m_items.Add(m_fullList.GetAt(index));
        // The new row goes to the end and not to its sorted place. If the map is -1, 0, -1, 1, -1,
        // marking position 0 gives it row 2: 2, 0, -1, 1, -1. The sorted order comes back when the
        // view is entered again.
        const int row = m_items.GetCount() - 1;
        m_fullListToRow[size_t(index)] = row;
        if (m_marks.size() <= size_t(row)) m_marks.resize(size_t(row) + 1, 0);
        m_marks[size_t(row)] = 1;
        m_fullListShown[size_t(index)] = 1;
        return;
    }
    const int position = FullListPositionOfRow(index);
    if (position < 0) return;
    m_fullListToRow[size_t(position)] = -1;
    // The rows behind the removed one move up. Unmarking row 0 in the map 2, 0, -1, 1, -1 first
    // sets position 1 to -1, and this loop then gives 1, -1, -1, 0, -1.
    for (int& row : m_fullListToRow)
        if (row > index) --row;
    if (size_t(index) < m_marks.size()) {
        m_marks.erase(m_marks.begin() + index);
        // Keeps the length of m_marks while the later marks move up with their rows. The spare
        // zero at the end is reused when a file is marked again.
        m_marks.push_back(0);
    }
    m_fullListShown[size_t(position)] = 0;
    m_items.RemoveAt(index);
    // After the removal the same number belongs to the file that followed, so repeated unmarking
    // moves on through the list.
    if (m_view) m_view->SelectAndFocus(index);
}

void CImportFileListModel::ShowCheckedOnly() {
    EnterCheckedOnly();
    if (m_view) m_view->Redraw();
}

void CImportFileListModel::ShowAll(int refill) {
    // Without refill the rows stay as they are and are only redrawn; the marked-only tables are
    // not given up.
    if (refill) LeaveCheckedOnly(1);
    if (m_view) m_view->Redraw();
}

// ---- metadata ----

std::vector<CImportFileMetadata*> CImportFileListModel::GetSelectedMetadata() {
    std::vector<CImportFileMetadata*> out;
    if (!m_view) return out;
    const bool view = IsCheckedOnlyView();
    for (const int row : m_view->GetSelectedRows()) {
        // A row of the marked-only view shows the file of another full-list position: its
        // record is that file's, never the one at the row's number.
        const int position = view ? FullListPositionOfRow(row) : row;
        if (position >= 0 && size_t(position) < m_metadata.size()) out.push_back(m_metadata[size_t(position)].get());
    }
    return out;
}

std::vector<CImportFileMetadata*> CImportFileListModel::GetAllMetadata() const {
    std::vector<CImportFileMetadata*> out;
    out.reserve(m_metadata.size());
    for (const auto& record : m_metadata) out.push_back(record.get());
    return out;
}

CImportFileMetadata* CImportFileListModel::GetItemMetadata(int index) const {
    // The index is a full-list position, unlike that of GetItem, which is a row while the
    // marked-only view is in use.
    return index >= 0 && size_t(index) < m_metadata.size() ? m_metadata[size_t(index)].get() : nullptr;
}

// ---- the importer's work ----

int CImportFileListModel::TransferItem(int index, std::wstring& destPath, const FreeNameFinder& freeName) {
    // Returns 1 when the file and its thumbnail twins have arrived, and destPath then holds the
    // path really used, which can differ from the one asked for. Returns 0 on failure. The index
    // is looked up in the table as it stands, so in the marked-only view it is a row.
    const DirEntryRefCountPtr item = GetItem(index);
    if (item.IsNull() || !m_session) return 0;
    CDataManager* manager = m_session->GetDataManager();
    if (IsCamera()) return TransferFromCamera(item, destPath, freeName);
    if (!manager) return 0;
    CFileOperationRequest request;
    request.operation = kFileOpCopy;
    request.manager = manager;
    request.target = manager->GetDirEntry(FolderOf(destPath));
    if (request.target.IsNull()) return 0;
    request.AddEntry(item);
    request.newName = NameOf(destPath);
    // The progress before this file is taken once, here. The callback adds the transferred bytes
    // to it each time, so repeated reports for one file do not add up.
    TransferProgress progress{m_session, m_session->GetProgress(nullptr), L'_', &freeName};
    if (COptions* options = m_session->GetOptions())
        if (auto fileOptions = options->GetFileOperationOptions(); !!fileOptions)
            progress.separator = fileOptions.Lock()->m_renameSeparator;
    request.progress = OnTransferProgress;
    // The request points at a local record, which must stay in scope until DoFileOperation has
    // returned.
    request.progressContext = &progress;
    // Starts as a failure, so an operation that sets no result is not taken for a finished copy.
    int32_t result = -1;
    manager->DoFileOperation(&request, nullptr, &result);
    if (result != 0) return 0;
    // The callback may have changed a taken name. The real path has to be known before the twins
    // are copied, because they are named after it.
    if (!request.createdPaths.empty()) destPath = request.createdPaths.front();
    // A file without its twin does not count as imported: the copy is removed again and the caller
    // gets 0.
    if (!CarryThumbnailTwins(item, destPath)) {
        ::unlink(win::WideToUtf8(destPath).c_str());
        return 0;
    }
    return 1;
}

bool CImportFileListModel::CarryThumbnailTwins(const DirEntryRefCountPtr& item, const std::wstring& destPath) {
    const std::vector<std::wstring> twins = ThumbnailTwinsOf(item->GetPath());
    if (twins.empty()) return true;
    CDataManager* manager = m_session->GetDataManager();
    // The companions the copy carried already (the ".thm" of a ".crw" or ".avi").
    KnownPaths known{item->GetPath()};
    std::wstring originalsName;
    CDirRefTable carried;
    FindCompanionFiles(known, item, originalsName, carried, nullptr);
    // Twins follow the new name and keep their own extension: for a copy at "/p/Trip_001.AVI", the
    // twin "/a/IMG_0001.THM" goes to "/p/Trip_001.THM".
    const std::wstring stem = destPath.substr(0, ExtensionAt(destPath));
    for (const std::wstring& twin : twins) {
        bool skip = false;
        // A twin that went along with the main copy already has the target name. Copying it again
        // would meet that name, which OnTwinProgress refuses.
        for (int i = 0; i < carried.GetCount() && !skip; ++i) skip = carried.GetAt(i)->GetPath() == twin;
        // A twin listed as a file of its own is imported as one.
        for (int i = 0; i < m_items.GetCount() && !skip; ++i) skip = m_items.GetAt(i)->GetPath() == twin;
        if (skip) continue;
        const DirEntryRefCountPtr entry = manager->GetDirEntry(twin);
        if (entry.IsNull()) return false;
        CFileOperationRequest request;
        request.operation = kFileOpCopy;
        request.manager = manager;
        request.target = manager->GetDirEntry(FolderOf(destPath));
        if (request.target.IsNull()) return false;
        request.AddEntry(entry);
        request.newName = NameOf(stem + twin.substr(ExtensionAt(twin)));
        request.progress = OnTwinProgress;
        // This callback expects the session itself as its context, not a TransferProgress. The
        // pointer passes as void*, so the compiler does not notice a mismatch.
        request.progressContext = m_session;
        int32_t result = -1;
        manager->DoFileOperation(&request, nullptr, &result);
        if (result != 0) return false;
    }
    return true;
}

std::vector<std::wstring> CImportFileListModel::ThumbnailTwinsOf(const std::wstring& path) const {
    std::vector<std::wstring> twins;
    // The camera's thumbnail twin, whichever case its extension was written in.
    const std::wstring stem = path.substr(0, ExtensionAt(path));
    for (const wchar_t* extension : {L".THM", L".thm"}) {
        const std::wstring twin = stem + extension;
        struct stat st {};
        // Only regular files count; a folder that happens to have the name is not a twin.
        if (::stat(win::WideToUtf8(twin).c_str(), &st) == 0 && S_ISREG(st.st_mode)) twins.push_back(twin);
    }
    return twins;
}

int CImportFileListModel::TransferFromCamera(const DirEntryRefCountPtr& item, std::wstring& destPath,
                                              const FreeNameFinder& freeName) {
    // The device writes whole files over whatever has the name: it writes a hidden name of its
    // own beside the target, which then takes the target's name only while that is free.
    std::wstring temporary;
    for (unsigned attempt = 0; temporary.empty() && attempt < 100; ++attempt) {
        wchar_t suffix[32];
        std::swprintf(suffix, 32, L".lumvue-import-%08x", unsigned(std::random_device{}()));
        // For "/p/a.jpg" this gives a name such as "/p/.a.jpg.lumvue-import-0012ab34". Staying in
        // the target's folder keeps both names on one volume, which a rename needs.
        const std::wstring candidate = FolderOf(destPath) + L"/." + NameOf(destPath) + suffix;
        struct stat st {};
        // Only "no such file" proves the name free; other errors do not. lstat looks at a link
        // itself, so a link to nothing counts as taken too.
        if (::lstat(win::WideToUtf8(candidate).c_str(), &st) != 0 && errno == ENOENT) temporary = candidate;
    }
    if (temporary.empty() || !CWIAController::GetInstance(m_session->GetDataManager())->TransferToFile(item, temporary))
        return 0;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        // The rename itself decides whether the name is free, so a file that appears in the
        // meantime is not replaced.
        const int error = win::RenameNoReplace(win::PathOfWide(temporary), win::PathOfWide(destPath));
        if (error == 0) return 1;
        // Only a taken name is worth another try; other errors end the loop and the temporary file
        // is removed.
        if (error != EEXIST) break;
        if (freeName) {
            // The finder puts the next name to try into destPath, which is also how the caller
            // learns the final one. If it finds none, the transfer fails.
            if (!freeName(destPath)) break;
        } else {
            destPath = MakeUniqueFileName(destPath, L'_', false);
        }
    }
    ::unlink(win::WideToUtf8(temporary).c_str());
    return 0;
}

int CImportFileListModel::ApplyRenameTemplate(int index, const std::wstring& renameTemplate, int counter,
                                              std::wstring& out) {
    const DirEntryRefCountPtr item = GetItem(index);
    if (item.IsNull()) return 0;
    // Comes before the name builder, so for media files that keep their names neither the template
    // nor the counter is used. Without a builder the other files get 0 and out is not changed.
    if (m_session && m_session->GetKeepMediaNames() && itemquery::IsMediaFile(*item.GetPointer())) {
        out = importpath::BaseNameOf(item->GetPath(false));
        return 1;
    }
    return m_nameBuilder ? m_nameBuilder(item, renameTemplate, counter, out) : 0;
}

int CImportFileListModel::DeleteItems(const std::vector<int>& indices) {
    if (IsCamera()) {
        if (m_view) m_view->StopThumbnails(kThumbnailStopWait);
        CWIAController* controller = CWIAController::GetInstance(nullptr);
        for (const int index : indices) {
            const DirEntryRefCountPtr item = GetItem(index);
            // The first failure ends the run with 0, while the items deleted before it stay
            // deleted.
            if (item.IsNull() || !controller->DeleteItem(item)) return 0;
        }
        return 1;
    }
    CDataManager* manager = m_session ? m_session->GetDataManager() : nullptr;
    if (!manager) return 0;
    CFileOperationRequest request;
    request.operation = kFileOpDelete;
    request.flags = kDeleteFlags;
    request.manager = manager;
    // Holds the paths of all chosen files before the twins are looked for, so a twin that is
    // chosen itself, even further down the list, is not added twice.
    std::unordered_set<std::wstring> deleting;
    for (const int index : indices)
        if (const DirEntryRefCountPtr item = GetItem(index); !item.IsNull()) deleting.insert(item->GetPath());
    for (const int index : indices) {
        const DirEntryRefCountPtr item = GetItem(index);
        // Read-only files are passed over and do not make the deletion fail.
        if (item.IsNull() || item->IsReadOnly()) continue;
        request.AddEntry(item);
        const std::wstring path = item->GetPath();
        // A twin is deleted along only when the file lies in a camera's folder scheme. Elsewhere a
        // ".thm" beside it stays unless it was chosen too.
        if (!MatchesCameraFileName(GetSourceRelativePath(path))) continue;
        for (const std::wstring& twin : ThumbnailTwinsOf(path)) {
            if (deleting.count(twin)) continue;
            if (DirEntryRefCountPtr entry = manager->GetDirEntry(twin); !entry.IsNull()) {
                request.AddEntry(entry);
                deleting.insert(twin);
            }
        }
    }
    // Nothing left to delete counts as success, for example when all the chosen files are
    // read-only.
    if (request.GetEntryCount() == 0) return 1;
    request.target = manager->GetDirEntry(FolderOf(request.GetEntry(0)->item->GetPath()));
    if (m_view) m_view->StopThumbnails(kThumbnailStopWait);
    request.AddCompanionFiles();
    int32_t result = -1;
    manager->DoFileOperation(&request, nullptr, &result);
    return result == 0 ? 1 : 0;
}

void CImportFileListModel::RecordImported(int index) {
    // Writes a record only for a file that is not a duplicate, comes from a known sync device and
    // has a path below the source root; in other cases it returns without a word.
    if (IsDuplicate(index) || !m_session) return;
    const DirEntryRefCountPtr item = GetItem(index);
    if (item.IsNull()) return;
    const int64_t device = m_session->GetSyncDeviceId();
    CDataManager* manager = m_session->GetDataManager();
    CAssetStore* store = manager ? manager->GetAssetStore() : nullptr;
    if (device < 0 || !store) return;
    const std::wstring relative = GetSourceRelativePath(item->GetPath(false));
    if (relative.empty()) return;
    CDBJoinSyncDeviceAssetRec join;
    join.SyncDeviceID = device;
    join.AssetID = 0;
    join.IsDeleted = DBTriState(uint8_t(255));
    join.DeviceFilePath = relative;
    join.DeviceFileDate = CDBTimestamp(win::FileTimeFromUnixSeconds(item->GetModifiedTime()));
    store->AddJoinSyncDeviceAsset(join);
}

std::wstring CImportFileListModel::SourceRoot() const {
    if (!m_session || IsCamera()) return {};
    std::wstring root = m_session->GetSourcePath();
    // A card is identified from its mount point, not from the folder chosen on it. A source of
    // "/media/card/DCIM" on the mount "/media/card" has the root "/media/card", so relative paths
    // still begin with DCIM. If no mount is found, the source path itself stays the root.
    if (m_session->GetSourceKind() != kFolderSource) {
        CDataManager* manager = m_session->GetDataManager();
        const std::vector<MountEntry> mounts = manager ? manager->GetFolderFactory().GetMounts() : ReadMountEntries();
        if (const MountEntry* mount = FindMount(mounts, root)) root = mount->mountPoint;
    }
    while (root.size() > 1 && root.back() == L'/') root.pop_back();
    return root;
}

std::wstring CImportFileListModel::GetSourceRelativePath(const std::wstring& path) const {
    if (path.empty()) return {};
    std::wstring rest = path;
    // A camera item's path is its place on the device already.
    if (!IsCamera()) {
        const std::wstring root = SourceRoot();
        // A path outside the root has no relative form and gives an empty text, which
        // RecordImported takes as a reason to store nothing.
        if (root.empty() || path.compare(0, root.size(), root) != 0) return {};
        // For the root "/" the path is kept whole, since cutting one character would remove the
        // slash tested next. That test also refuses neighbours: with the root "/media/card", the
        // path "/media/card2/a.jpg" leaves "2/a.jpg" and is turned away.
        rest = root == L"/" ? path : path.substr(root.size());
        if (rest.empty() || rest[0] != L'/') return {};
    }
    if (rest.empty() || rest[0] != L'/') rest.insert(rest.begin(), L'/');
    // Stored records compare across programs: they keep the backslash.
    std::replace(rest.begin(), rest.end(), L'/', L'\\');
    return rest;
}

bool CImportFileListModel::MatchesCameraFileName(const std::wstring& relative) {
    // "\DCIM\" 3 + 5 "\" 4 + 4 "." 3
    if (relative.size() != 6 + 8 + 1 + 8 + 1 + 3 || relative[0] != L'\\') return false;
    // The length of 27 is settled, so s has 26 characters and the fixed positions below are all
    // valid. "\DCIM\100ABCDE\IMG_0042.JPG" passes. Only DCIM is compared without regard to case.
    const std::wstring s = relative.substr(1);
    if (wcsncasecmp(s.c_str(), L"DCIM\\", 5) != 0) return false;
    size_t i = 5;
    // The folder number runs from 100 to 999, so its first digit cannot be 0.
    if (s[i] < L'1' || s[i] > L'9' || !IsDigit(s[i + 1]) || !IsDigit(s[i + 2])) return false;
    for (i = 8; i < 13; ++i)
        if (!IsWordCharacter(s[i])) return false;
    if (s[13] != L'\\') return false;
    for (i = 14; i < 18; ++i)
        if (!IsWordCharacter(s[i])) return false;
    // The file number runs from 0001 to 9999; "IMG_0000" is refused because all four of its digits
    // are zero.
    bool nonZero = false;
    for (i = 18; i < 22; ++i) {
        if (!IsDigit(s[i])) return false;
        nonZero = nonZero || s[i] != L'0';
    }
    if (!nonZero || s[22] != L'.') return false;
    for (i = 23; i < 26; ++i)
        if (!IsWordCharacter(s[i])) return false;
    return true;
}
