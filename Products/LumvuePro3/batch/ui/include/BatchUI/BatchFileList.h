// The files tab of the batch main page until the batch file list dialog comes: the files of the
// run by name, in the order they came, one selected at a time. The selected file is the one on
// preview; the preview's previous and next buttons move the selection.
#pragma once

#include <functional>

#include <wx/listctrl.h>

#include "Data/DirRefTable.h"

class CBatchFileList : public wxListView {
public:
    // Told the selected file, or null when none is selected.
    using SelectionHandler = std::function<void(const DirEntryRefCountPtr& item, bool first, bool last)>;

    CBatchFileList(wxWindow* parent, wxWindowID id, const CDirRefTable& items, SelectionHandler selected);

    int GetFileCount() const { return m_files.GetCount(); }
    // The files left in the list, in list order.
    const CDirRefTable& GetFiles() const { return m_files; }
    // Selects a file (-1: none) and tells the handler.
    void SelectFile(int index);
    int GetSelectedFile() const { return int(GetFirstSelected()); }
    void SelectPrevious();
    void SelectNext();

private:
    void Tell();

    CDirRefTable m_files;
    SelectionHandler m_selected;
};
