// The warning shown before an image is developed, edited or saved where its storage model asks
// for care: go on as planned, or save the picture under another name first.
#pragma once

#include <string>

#include <wx/dialog.h>

#include "Data/DirEntry.h"

class CStorageModelWarningDlg : public wxDialog {
public:
    static constexpr int kGoOnButton = 22062;
    static constexpr int kSaveAsButton = 21510;

    explicit CStorageModelWarningDlg(wxWindow* parent);
};

// 0 cancelled (or no item), 1 go on, 2 save under another name: `newName` then holds the name
// chosen in the save dialog when save-as is allowed and it ran, else it is empty. The same name
// as the file's own counts as going on.
int ConfirmStorageModel(CStorageModelWarningDlg& dialog, DirEntryRefCountPtr item, wxWindow* owner,
                        std::wstring& newName, int allowSaveAs);
