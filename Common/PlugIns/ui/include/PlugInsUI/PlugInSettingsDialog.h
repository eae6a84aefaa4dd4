// The plug-in settings dialog: one page per kind, an enabled box per plug-in.
#pragma once

#include <string>
#include <vector>

#include <wx/dialog.h>

#include "PlugIns/HelpCallback.h"

class CPlugInManager;
class PlugIn;
class wxCheckListBox;
class wxGauge;
class wxNotebook;

class CPlugInSettingsDialog : public wxDialog {
public:
    // The kinds in page order, with their page titles.
    static const int kPageKinds[6];

    // The dialog's topic in the program's help.
    static constexpr uintptr_t kHelpTopic = 40;

    // `page` -1 opens the first page that lists a plug-in. With `help`, a Help button asks it
    // for the dialog's topic.
    CPlugInSettingsDialog(wxWindow* parent, CPlugInManager& manager, int page = -1, PlugInHelpCallback help = nullptr);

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

// The quarantined plug-in files, each with a box to release it.
class CPlugInQuarantineDialog : public wxDialog {
public:
    CPlugInQuarantineDialog(wxWindow* owner, CPlugInManager& manager);
    wxCheckListBox* GetList() const { return list_; }
    // Releases the checked files (on OK).
    void ApplyChanges();

private:
    CPlugInManager& manager_;
    wxCheckListBox* list_ = nullptr;
    std::vector<std::wstring> files_;
};

// The manager's progress dialog of a long scan: modeless, over its owner.
class CPlugInProgressDialog : public wxDialog {
public:
    explicit CPlugInProgressDialog(wxWindow* owner);
    void Step(int done, int total);
    wxGauge* GetGauge() const { return gauge_; }

private:
    wxGauge* gauge_ = nullptr;
};

// Installs the dialogs as the manager's ShowSettingsDialog, ShowQuarantineDialog and progress dialog.
void InstallPlugInSettingsDialog();
