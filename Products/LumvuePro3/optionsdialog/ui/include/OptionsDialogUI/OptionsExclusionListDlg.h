// The excluded-folders dialog: the folders the catalog leaves out, as it stores them, with add,
// remove and reset to the default system folders, and the two options that keep every removable
// and every CD/DVD drive out. Its list operations change the catalog at once through the opener's
// frame; OK stores the two drive options, Cancel leaves them.
#pragma once

#include "OptionsDialog/ExclusionListValues.h"
#include "OptionsDialogUI/OptionsDlgTemplate.h"

class IBrowser;
class wxDialog;
class wxListBox;

class COptionsExclusionListDlg : public COptionsDlgTemplate {
public:
    static constexpr int kPageNumber = 175;
    static constexpr UINT kNameId = 1065;
    static constexpr int kList = 3575, kAdd = 3663, kRemove = 3671, kReset = 3672, kRemovable = 10540, kDiscs = 11006;
    static constexpr UINT kPickerTitle = 911, kResetMessage = 10368, kRemovableMessage = 21058, kDiscMessage = 21059;
    // Never asked by the options tree: the dialog is no page of it.
    static constexpr int kChangeFlag = 0x40000;

    // `parent` may be null (the openers pass none); `frame` answers the exclusion calls. The
    // page is a window: made on the heap, it belongs to the dialog that Run makes.
    COptionsExclusionListDlg(wxWindow* parent, COptions* options, IBrowser* frame);
    ~COptionsExclusionListDlg() override;

    // Shows the dialog modally: wxID_OK after OK (the drive options saved), else wxID_CANCEL;
    // `modified` (when given) takes the page's modified flag.
    static int Run(wxWindow* parent, COptions* options, IBrowser* frame, bool* modified);
    // The page inside a running dialog (found by its page number); null for another window.
    static COptionsExclusionListDlg* InDialog(wxWindow* dialog);
    // The dialog window the page lives in.
    wxDialog* GetDialog() const { return m_dialog; }

    void LoadOptions() override {}
    void SaveOptions() override;
    void RestoreDefaults() override {}
    void AddChangeFlags(int* flags) override { *flags |= kChangeFlag; }

    CExclusionListValues& Values() { return m_values; }
    wxListBox* GetList() const { return m_list; }

protected:
    void CreateControls() override;

private:
    void Fill();
    void ShowList(int select);
    void OnAdd();
    void OnRemove();
    void OnReset();
    void OnDriveBox(int id);

    wxWindow* m_parent;
    CExclusionListValues m_values;
    bool m_filled = false;
    wxDialog* m_dialog = nullptr;
    wxListBox* m_list = nullptr;
};

// Runs the dialog without a parent over the frame's options; true when it changed something
// (the caller repaints).
bool RunExclusionListDialog(COptions* options, IBrowser* frame);
