// The categories tab of the offline property pane: the category tree over its whole client area,
// whose check boxes assign categories to the metadata records of the files being imported. A
// click changes every record at once and tells the notify window (message 1537 with 2); the
// checked categories go into an organise preset and come back from one.
//
// The records, the category tree and the notify window are the pane's; none is owned here.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "ImportUI/OfflinePropertyDialog.h"

class CCategoryTree;
class CImportFileMetadata;
class COfflineCategoryTreeCtrl;
class CControlEvent;
class ImportOrganizePreset;

class COfflinePropsCategoriesDlg : public COfflinePropertyDialog {
public:
    // To the notify window after a click changed the records: First() is kCategoriesChanged.
    static constexpr int kChangedMessage = 1537;  // WM_USER + 513
    static constexpr long kCategoriesChanged = 2;

    COfflinePropsCategoriesDlg(wxWindow* pane, CCategoryTree* tree, wxWindow* notify, wxWindowID id = wxID_ANY);

    // Keeps the records (a copy of the array, not of the records) and shows their states.
    void SetFiles(const std::vector<CImportFileMetadata*>& files);
    const std::vector<CImportFileMetadata*>& GetFiles() const { return m_files; }
    // The checked categories as the preset's category entry (none when nothing is checked).
    void SaveToPreset(ImportOrganizePreset& preset) const;
    // The preset's categories checked, and made every record's categories.
    void ApplyPreset(const ImportOrganizePreset& preset);

    COfflineCategoryTreeCtrl* GetTree() const { return m_tree; }

private:
    void RefreshStates();
    void OnCheckClicked(CControlEvent& event);

    std::vector<CImportFileMetadata*> m_files;
    CCategoryTree* m_categories;
    wxWindow* m_notify;
    COfflineCategoryTreeCtrl* m_tree;
};
