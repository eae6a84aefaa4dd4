// The modal one-folder picker: a folder tree of the whole file system, its own model and a
// plain folder tree window; OK only with a folder selected.
#pragma once

#include <wx/dialog.h>

#include <memory>

#include "Data/DirEntryRefCountPtr.h"

class CBaseFolderTreeCtrl;
class CFolderTree;
class IBrowser;

class CFolderTreeChooserDlg : public wxDialog {
public:
    static constexpr int kTemplateID = 226;
    static constexpr int kTreeID = 1692;
    static constexpr int kPromptTextID = 3777;

    // `root` is the tree's root item; none: the data layer's top root.
    CFolderTreeChooserDlg(IBrowser* frame, wxWindow* parent, DirEntryRefCountPtr root = {});
    ~CFolderTreeChooserDlg() override;

    // The folder taken with OK; empty after Cancel.
    const DirEntryRefCountPtr& GetChosenFolder() const { return m_chosen; }
    CBaseFolderTreeCtrl* GetTree() const { return m_tree; }

private:
    void UpdateOk();

    IBrowser* m_frame;
    std::unique_ptr<CFolderTree> m_model;
    CBaseFolderTreeCtrl* m_tree = nullptr;
    wxWindow* m_ok = nullptr;
    DirEntryRefCountPtr m_chosen;
};
