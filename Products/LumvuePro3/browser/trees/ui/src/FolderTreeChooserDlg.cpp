/*
 * Shows a dialog with a folder tree of its own and keeps the entry the user picks. The tree starts
 * at the given root, or at the data manager's top root when none is given. OK is enabled while the
 * caret's row exists and is selected, and pressing it copies that row's entry to m_chosen before
 * the dialog closes.
 */
#include "BrowserTreesUI/FolderTreeChooserDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "Browser/IBrowser.h"
#include "BrowserTrees/FolderTree.h"
#include "BrowserTreesUI/BaseFolderTreeCtrl.h"
#include "Data/DataManager.h"
#include "Data/FolderFactory.h"
#include "Foundation/ResourceModule.h"
#include "Options/BrowserOptions.h"
#include "Options/FileListOptions.h"
#include "Options/Options.h"

namespace {
std::wstring Text(int id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, unsigned(id), fallback); }
}  // namespace

CFolderTreeChooserDlg::CFolderTreeChooserDlg(IBrowser* frame, wxWindow* parent, DirEntryRefCountPtr root)
    : wxDialog(parent, kTemplateID, Text(kTemplateID, L"Choose Folder"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_frame(frame) {
    // Archives and hidden folders follow the same options as the docked folder tree; without
    // options both stay out.
    int showArchives = 0, showHidden = 0;
    if (COptions* options = frame ? frame->GetOptions() : nullptr) {
        if (auto browser = options->GetBrowserOptions(); !!browser) showArchives = browser.Lock()->m_showArchivesInTree;
        if (auto list = options->GetFileListOptions(); !!list) showHidden = list.Lock()->m_showHiddenFiles;
    }
    if (!root)
        if (CDataManager* manager = frame ? frame->GetDataManager() : nullptr)
            root = manager->GetFolderFactory().GetSpecialEntry(CFolderFactory::kTopRootEntry);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, kPromptTextID, Text(kPromptTextID, L"Choose the folder to add:")), 0,
               wxLEFT | wxRIGHT | wxTOP, 15);
    // With no root to be had the dialog still opens, without a tree and with OK disabled.
    if (root) {
        m_model = std::make_unique<CFolderTree>(root, showArchives, 1, showHidden, 0);
        m_tree = new CBaseFolderTreeCtrl(this, frame, m_model.get(), nullptr,
                                         CBaseFolderTreeCtrl::kTopDesktop | CBaseFolderTreeCtrl::kTopFavorites |
                                             CBaseFolderTreeCtrl::kTopOfflineMedia,
                                         kTreeID, wxDefaultPosition, wxSize(320, 360));
        sizer->Add(m_tree, 1, wxEXPAND | wxALL, 15);
    }
    sizer->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(sizer);
    // The button exists only once the standard button sizer has been created, so it is looked up
    // here.
    m_ok = FindWindow(wxID_OK);
    UpdateOk();
    // Whatever changed the selection (a click, a key, the program), OK follows it.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) {
        // The caret can be valid only when there is a tree, so testing it first also guards the
        // use of m_tree.
        const TreeItem caret = m_tree ? m_tree->GetCaretItem() : TreeItem();
        event.Enable(caret.IsOk() && m_tree->IsItemSelected(caret));
    }, wxID_OK);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) {
        if (m_tree) m_chosen = m_tree->GetItemDirEntry(m_tree->GetCaretItem());
        // Skip passes the click on to the dialog's own handler, which closes it.
        event.Skip();
    }, wxID_OK);
    if (m_tree) m_tree->SetFocus();
}

// Left to the base class, the child window would be deleted after the members, and the tree would
// outlive the model it points to.
CFolderTreeChooserDlg::~CFolderTreeChooserDlg() {
    // The window goes before its model.
    delete m_tree;
    m_tree = nullptr;
}

void CFolderTreeChooserDlg::UpdateOk() {
    const TreeItem caret = m_tree ? m_tree->GetCaretItem() : TreeItem();
    if (m_ok) m_ok->Enable(caret.IsOk() && m_tree->IsItemSelected(caret));
}
