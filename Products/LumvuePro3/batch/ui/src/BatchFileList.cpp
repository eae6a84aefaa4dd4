/*
 * Shows the files of a batch as a two-column, single-selection list and reports the selection to a
 * callback. The constructor skips empty references and fills the rows and m_files together, so a
 * row number is also the index of its entry. Clicks and the selecting methods both report through
 * Tell, which passes the entry and whether it is the first or the last.
 */
#include "BatchUI/BatchFileList.h"

#include "Data/DirEntry.h"
#include "Win/WidePath.h"

CBatchFileList::CBatchFileList(wxWindow* parent, wxWindowID id, const CDirRefTable& items, SelectionHandler selected)
    : wxListView(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_THEME),
      m_selected(std::move(selected)) {
    SetName("BatchFileList");
    AppendColumn(L"Name", wxLIST_FORMAT_LEFT, 160);
    AppendColumn(L"Folder", wxLIST_FORMAT_LEFT, 240);
    for (int i = 0; i < items.GetCount(); ++i) {
        const DirEntryRefCountPtr item = items.GetAt(i);
        if (!item) continue;
        const std::filesystem::path path = win::PathOfWide(item->GetPath());
        const long row = InsertItem(GetItemCount(), wxString(win::WideOfPath(path.filename())));
        SetItem(row, 1, wxString(win::WideOfPath(path.parent_path())));
        m_files.Add(item);
    }
    Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { Tell(); });
    // The report waits for the event loop, so a click that moves the selection has settled on its
    // new row before Tell reads it.
    Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { CallAfter([this] { Tell(); }); });
}

// An index outside the rows, such as -1, only clears the selection.
void CBatchFileList::SelectFile(int index) {
    const int current = GetSelectedFile();
    if (current >= 0 && current != index) Select(current, false);
    if (index >= 0 && index < GetItemCount()) {
        Select(index, true);
        Focus(index);
    }
    Tell();
}

void CBatchFileList::SelectPrevious() {
    const int current = GetSelectedFile();
    if (current > 0) SelectFile(current - 1);
}

void CBatchFileList::SelectNext() {
    const int current = GetSelectedFile();
    if (current + 1 < GetItemCount()) SelectFile(current + 1);
}

void CBatchFileList::Tell() {
    if (!m_selected) return;
    const int index = GetSelectedFile();
    m_selected(index >= 0 ? m_files.GetAt(index) : DirEntryRefCountPtr(), index == 0, index == GetItemCount() - 1);
}
