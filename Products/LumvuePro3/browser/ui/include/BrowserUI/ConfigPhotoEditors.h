// The dialog in which the user keeps the list of photo editors the frame offers: each entry's name
// and program with its icon, whether it takes several files (the check column), and the default
// editor (its row in bold). The editors found through App Paths are listed but neither edited nor
// removed. It works on a copy of the frame's list; OK writes the copy back and saves it, Cancel
// leaves the list and the registry as they were.
#pragma once

#include <functional>
#include <string>

#include <wx/dialog.h>
#include <wx/icon.h>
#include <wx/imaglist.h>

#include "Browser/PhotoEditors.h"

class wxButton;
class wxListCtrl;

// The window side of an editor's icon: the program's small icon as the desktop shows it.
struct PhotoEditorIcon {
    wxIcon small;
};
// Gives the editor lists their icons; the frames call it before they open their lists.
void UsePhotoEditorIcons();

class CConfigPhotoEditors : public wxDialog {
public:
    static constexpr int kList = 3863, kAdd = 3888, kEdit = 3830, kRemove = 3831, kSetDefault = 3889;
    // The template's Help (9) is the toolkit's help button here; it opens this topic.
    static constexpr int kHelpContext = 40;
    // Column 1's check image: a click this near to the column's left edge flips it.
    static constexpr int kCheckWidth = 16;

    CConfigPhotoEditors(wxWindow* parent, PhotoEditorList& list);

    wxListCtrl* GetList() const { return m_list; }
    const PhotoEditorList& GetEditedList() const { return m_edited; }
    // Whether the row is drawn in the bold font (the default entry's).
    bool IsRowBold(int row) const;
    // The image column 1 shows for the row: 1 multiple support, 0 none.
    int CheckImageOf(int row) const;
    // A left click at `at` in the list's rows window: on column 1's check image it flips the
    // entry's multiple support. True when it did.
    bool ClickAt(const wxPoint& at);
    // The entry dialog as Add and Edit run it; replaceable for tests. False: cancelled.
    std::function<bool(PhotoEditor&)> editEntry;

private:
    void Fill();
    void FillRow(int row);
    void UpdateButtons();
    int FocusedRow() const;
    void Select(int row);
    void AddEntry();
    void EditEntry();
    void RemoveEntry();
    void OnOK(wxCommandEvent& event);
    // The rows for the test event log: name, bold, multiple support, detected.
    void TellRows(const char* event) const;

    PhotoEditorList& m_original;
    PhotoEditorList m_edited;
    wxListCtrl* m_list = nullptr;
    wxImageList m_images;  // 0 the empty box (517), 1 the ticked box (516), then the entries' icons
};

// The entry dialog: the editor's name, its program with the program's large icon, and Browse;
// with an empty program Browse runs at once and cancelling it cancels the dialog. OK needs a name
// and an existing program.
bool EditPhotoEditorEntry(wxWindow* parent, PhotoEditor& editor);

// How Browse asks for a program: the file chooser for an existing executable (title 1098, filter
// 1099), starting at `start`; empty when cancelled. Replaceable for tests; null restores it.
using PhotoEditorProgramChooser = std::function<std::wstring(wxWindow* parent, const std::wstring& start)>;
void SetPhotoEditorProgramChooser(PhotoEditorProgramChooser chooser);
