// The dialog in which the user keeps the list of photo editors the frame offers: each entry's name
// and program, whether it takes several files, and the default editor. It works on a copy of the
// frame's list; OK writes the copy back and saves it, Cancel leaves the list and the registry as
// they were.
#pragma once

#include <functional>

#include <wx/dialog.h>

#include "Browser/PhotoEditors.h"

class wxButton;
class wxListCtrl;

class CConfigPhotoEditors : public wxDialog {
public:
    static constexpr int kList = 3863, kAdd = 3888, kEdit = 3830, kRemove = 3831, kSetDefault = 3889;

    CConfigPhotoEditors(wxWindow* parent, PhotoEditorList& list);

    wxListCtrl* GetList() const { return m_list; }
    const PhotoEditorList& GetEditedList() const { return m_edited; }
    // The entry dialog as Add and Edit run it; replaceable for tests. False: cancelled.
    std::function<bool(PhotoEditor&)> editEntry;

private:
    void Fill();
    int FocusedRow() const;
    void AddEntry();
    void EditEntry();
    void OnOK(wxCommandEvent& event);

    PhotoEditorList& m_original;
    PhotoEditorList m_edited;
    wxListCtrl* m_list = nullptr;
};

// The entry dialog: the editor's name, its program and a Browse button; OK needs both.
bool EditPhotoEditorEntry(wxWindow* parent, PhotoEditor& editor);
