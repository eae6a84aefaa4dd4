// The two warnings shown when the user browses to a folder on a CD-ROM or removable drive while
// the file list leaves such drives out: they say why the list may look empty and offer a way
// out. Each changes its options itself and, when asked, has the frame take the catalog's
// volumes of that kind back in. The CD-ROM one also offers to catalogue the disc; the caller
// reads that choice afterwards.
#pragma once

#include <wx/dialog.h>

class IBrowser;
class wxCheckBox;
class wxRadioButton;

class CExcludedCDDriveWarningDlg : public wxDialog {
public:
    enum {
        kTemplate = 11007,
        kKeepExcluding = 11008,  // the radio group's first button
        kCatalogueDisc = 11009,
        kStopExcluding = 11010,
        kDontInformAgain = 11011,
    };
    enum Choice { kChoiceKeep = 0, kChoiceCatalogue = 1, kChoiceStop = 2 };

    // `frame` gives the options, the catalog and the exclusion; it may be null (nothing changes).
    CExcludedCDDriveWarningDlg(wxWindow* parent, IBrowser* frame);

    int GetChoice() const { return m_choice; }
    // 1 when the user chose to catalogue the disc.
    int GetCatalogueResult() const { return m_catalogue; }

private:
    void OnOK(wxCommandEvent& event);
    void UpdateCheck();

    IBrowser* m_frame;
    int m_choice = kChoiceKeep;
    int m_catalogue = 0;
    int m_dontInformAgain = 0;
    wxRadioButton* m_choices[3] = {};
    wxCheckBox* m_check = nullptr;
};

class CExcludedRemoveableDriveWarningDlg : public wxDialog {
public:
    enum {
        kTemplate = 11012,
        kIncludeNow = 11012,
        kKeep = 11014,
        kDontInformAgain = 3479,
    };

    CExcludedRemoveableDriveWarningDlg(wxWindow* parent, IBrowser* frame);

private:
    void OnIncludeNow(wxCommandEvent& event);
    void OnKeep(wxCommandEvent& event);
    void StoreInformChoice();

    IBrowser* m_frame;
    int m_dontInformAgain = 0;
    wxCheckBox* m_check = nullptr;
};

// Has the frame take every catalog root of the kind back into the catalog, with its messages,
// owned by `owner`; an unreadable root list asks with no items.
void IncludeDrivesOfKind(IBrowser* frame, wxWindow* owner, const wchar_t* kind);
