// Whether to keep the unsaved changes of an image: save over the file (21489), save under a new
// name (21510), discard (21488) or stay (2). A link shows a further section of explanation.
#pragma once

#include <wx/dialog.h>

class CHyperlinkBtn;
class wxButton;
class wxStaticText;

class CSaveChangesDlg : public wxDialog {
public:
    enum { kSave = 21489, kSaveAs = 21510, kDiscard = 21488, kLink = 21492, kMessage = 21560, kMoreLabel = 21561,
           kMoreText = 21562 };

    // `messageChoice` picks string 21489 (non-zero) or 21490; `specialMode` (the file cannot be
    // saved in its own format) shows string 22004, no link, and starts on "save as".
    CSaveChangesDlg(wxWindow* owner, int messageChoice, bool specialMode);

    // Shows the further section: the buttons move below it and the dialog grows by its height.
    void ShowMore();

private:
    void EndWith(int id);

    wxStaticText* m_message = nullptr;
    wxStaticText* m_moreLabel = nullptr;
    wxStaticText* m_moreText = nullptr;
    CHyperlinkBtn* m_link = nullptr;
    wxButton* m_buttons[4]{};
};
