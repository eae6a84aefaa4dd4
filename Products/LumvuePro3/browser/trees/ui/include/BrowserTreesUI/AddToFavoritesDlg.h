// Asks for the name under which one folder or file joins the favourites. A file's favourite is a
// shortcut, so its name always ends in ".lnk"; a name no file may have is refused with a warning
// and the dialog stays open.
#pragma once

#include <string>

#include <wx/dialog.h>

#include "Data/DirEntryRefCountPtr.h"

class IBrowser;
class wxTextCtrl;

class CAddToFavoritesDlg : public wxDialog {
public:
    enum : int { kTemplateID = 233, kNameID = 3805, kPathID = 3803, kIconID = 3804, kInvalidNameText = 1119 };

    CAddToFavoritesDlg(IBrowser* frame, wxWindow* parent, DirEntryRefCountPtr item);

    // The favourite's name once OK was pressed.
    const std::wstring& GetFavoriteName() const { return m_name; }
    wxTextCtrl* GetNameEdit() const { return m_edit; }

    bool TransferDataFromWindow() override;

private:
    void UpdateOk();

    std::wstring m_name;
    IBrowser* m_frame;
    DirEntryRefCountPtr m_item;
    wxTextCtrl* m_edit = nullptr;
};
