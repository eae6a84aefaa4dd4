/*
 * Shows the category tree for a set of files and writes the user's clicks straight into those
 * files' records through OfflineCategories. When files are set, the states go from the records to
 * the tree. When a row is clicked, the change goes into the records and the owner is then told. A
 * preset is saved from the ids checked in the tree, and applying one sets the tree and the
 * records.
 */
#include "ImportUI/OfflinePropsCategoriesDlg.h"

#include <wx/sizer.h>

#include "ControlsUI/ControlEvents.h"
#include "Data/Category.h"
#include "Import/ImportSettings.h"
#include "Import/OfflineCategories.h"
#include "ImportUI/OfflineCategoryTreeCtrl.h"

COfflinePropsCategoriesDlg::COfflinePropsCategoriesDlg(wxWindow* pane, CCategoryTree* tree, wxWindow* notify,
                                                       wxWindowID id)
    : COfflinePropertyDialog(pane, id),
      m_categories(tree),
      m_notify(notify) {
    m_tree = new COfflineCategoryTreeCtrl(this, tree);
    auto* fill = new wxBoxSizer(wxVERTICAL);
    fill->Add(m_tree, 1, wxEXPAND);
    SetSizer(fill);
    ApplyControlColours();
    Bind(EVT_CONTROL_NOTIFY, &COfflinePropsCategoriesDlg::OnCheckClicked, this);
}

void COfflinePropsCategoriesDlg::SetFiles(const std::vector<CImportFileMetadata*>& files) {
    // Only the pointers are copied, so the records must outlive their use here.
    m_files = files;
    RefreshStates();
}

void COfflinePropsCategoriesDlg::RefreshStates() { m_tree->SetStates(OfflineCategories::Count(m_files)); }

void COfflinePropsCategoriesDlg::OnCheckClicked(CControlEvent& event) {
    const auto* category = static_cast<const CCategory*>(event.GetClientData());
    // Other messages, and events without a category, are skipped so that other handlers can still
    // get them.
    if (event.Message() != COfflineCategoryTreeCtrl::kCheckClickedMessage || !category) {
        event.Skip();
        return;
    }
    // The other rows keep their states: a click changes only its own category in the records.
    OfflineCategories::ApplyClick(m_files, category->GetID(), uint32_t(event.First()));
    CControlEvent changed(kChangedMessage, this);
    changed.WithInts(kCategoriesChanged);
    // Without a window to notify, the records are changed all the same.
    if (m_notify) NotifyOwner(changed, m_notify);
}

void COfflinePropsCategoriesDlg::SaveToPreset(ImportOrganizePreset& preset) const {
    std::vector<int64_t> checked;
    m_tree->GetChecked(checked);
    OfflineCategories::SaveToPreset(checked, preset);
}

void COfflinePropsCategoriesDlg::ApplyPreset(const ImportOrganizePreset& preset) {
    const std::vector<int64_t> ids = OfflineCategories::FromPreset(preset);
    m_tree->SetStates(OfflineCategories::AsAssigned(ids));
    OfflineCategories::SetAll(m_files, ids);
}
