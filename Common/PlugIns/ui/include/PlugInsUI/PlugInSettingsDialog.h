// The plug-in settings dialog: one page per kind, an enabled box per plug-in.
#pragma once

#include <vector>

#include <wx/dialog.h>

class CPlugInManager;
class PlugIn;
class wxCheckListBox;
class wxNotebook;

class CPlugInSettingsDialog : public wxDialog {
public:
    // The kinds in page order, with their page titles.
    static const int kPageKinds[6];

    // `page` -1 opens the first page that lists a plug-in.
    CPlugInSettingsDialog(wxWindow* parent, CPlugInManager& manager, int page = -1);

    int GetPageCount() const;
    int GetSelectedPage() const;
    wxCheckListBox* GetList(int page) const { return lists_[size_t(page)]; }
    // Saves the boxes that changed (on OK).
    void ApplyChanges();

private:
    CPlugInManager& manager_;
    wxNotebook* book_ = nullptr;
    std::vector<wxCheckListBox*> lists_;
    std::vector<std::vector<PlugIn*>> plugIns_;
};

// Installs the dialog as the manager's ShowSettingsDialog.
void InstallPlugInSettingsDialog();
