// A memory card's acquire settings (template 10329) over a copy of its block: whether the files are
// shown for choosing on every run, where they go (asked each time, My Pictures, or the stored folder
// and naming, edited through the naming options) and what becomes of them on the card (asked, all
// deleted, or as the deletion options say). The dialog ends with 10088 when confirmed and 2 when
// cancelled; only a confirmed copy is stored by its caller.
#pragma once

#include <wx/dialog.h>

#include "Import/AcquireSyncSettings.h"

class IBrowser;
class wxRadioButton;

// The class keeps the name its records and resources know it by.
class CACQUIRE_SYNC_SETTINGSDIAG : public wxDialog {
public:
    static constexpr int kTemplateID = 10329;
    static constexpr int kChooseNewId = 3558, kChooseShowId = 3565;
    static constexpr int kDestinationIds[3] = {3529, 3566, 3622};
    static constexpr int kDeleteIds[3] = {3623, 3624, 3626};
    static constexpr int kNamingButton = 3628, kDeleteButton = 3629, kOptionsButton = 3630, kConfirmId = 10088,
                         kCancelId = 10089, kHelpId = 3735;
    // What ShowModal gives when cancelled.
    static constexpr int kCancelled = 2;
    // The options dialog's page of the acquire options.
    static constexpr int kAcquireOptionsPage = 171;
    static constexpr unsigned kHelpTopic = 13260;

    // `settings` and `frame` stay the caller's; the frame gives the options and the data manager.
    CACQUIRE_SYNC_SETTINGSDIAG(wxWindow* parent, AcquireSyncSettings* settings, IBrowser* frame);

private:
    void UpdateButtons();
    void OnNaming(wxCommandEvent& event);
    void OnDeleteOptions(wxCommandEvent& event);
    void OnOptions(wxCommandEvent& event);
    void OnConfirm(wxCommandEvent& event);

    AcquireSyncSettings* m_settings;
    IBrowser* m_frame;
    wxRadioButton* m_chooseNew = nullptr;
    wxRadioButton* m_chooseShow = nullptr;
    wxRadioButton* m_destinations[3] = {};
    wxRadioButton* m_deletes[3] = {};
};
