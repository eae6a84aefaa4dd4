// The offline property pane beside the import dialog's options: the metadata and categories tabs
// over the metadata records of the files about to be imported, with the tab strip along its
// bottom. Every edit goes straight into the records; the pane keeps no values of its own. The
// chosen tab is remembered as "ImportPropertyPaneTabID" under the key it is created with.
//
// In single-record mode the pane edits one record of its own that stands for every file of the
// import; ApplySingleRecord copies it into each marked file's record when the import starts.
// Otherwise the records are the import's (the file list owns them) and the pane only points at
// them. User-interface thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/panel.h>

class CCategoryTree;
class CImportFileMetadata;
class CImportSession;
class COfflinePropsCategoriesDlg;
class COfflinePropsMetadataDlg;
class CPropertyTabCtrl;
class IBrowser;
class ImportOrganizePreset;

class COfflinePropertyPane : public wxPanel {
public:
    static constexpr int kTabStripId = 3913, kMetadataTabId = 101, kCategoriesTabId = 102;
    static constexpr int kMetadataTab = 1, kCategoriesTab = 2;
    static constexpr unsigned kMetadataLabel = 21599, kCategoriesLabel = 17217;
    static constexpr wchar_t kTabValue[] = L"ImportPropertyPaneTabID";

    COfflinePropertyPane(IBrowser* frame, wxWindow* parent, wxWindowID id);
    ~COfflinePropertyPane() override;

    // The strip and both tabs, the remembered tab shown (and written back); true. A second call
    // does nothing. `keyPath` under HKEY_CURRENT_USER holds the tab value (empty: none is kept).
    bool Create(const std::wstring& keyPath);
    bool IsCreated() const { return m_created; }

    // The records being edited; ignored in single-record mode.
    void SetFiles(const std::vector<CImportFileMetadata*>& files);
    const std::vector<CImportFileMetadata*>& GetFiles() const { return m_files; }
    // Every value and category of the records removed, both tabs reloaded.
    void ClearValues();
    // On: a new empty record of `owner` is the one edited until the mode ends. Off: only the flag.
    void SetSingleRecordMode(bool on, CImportSession* owner);
    bool IsSingleRecordMode() const { return m_singleMode; }
    CImportFileMetadata* GetSingleRecord() const { return m_single.get(); }
    // In single-record mode, the record copied into that of every marked file of the owner's list.
    void ApplySingleRecord();
    // Nothing before Create.
    void SaveToPreset(ImportOrganizePreset& preset) const;
    void ApplyPreset(const ImportOrganizePreset& preset);

    CPropertyTabCtrl* GetTabStrip() const { return m_tabs; }
    COfflinePropsMetadataDlg* GetMetadataTab() const { return m_metadata; }
    COfflinePropsCategoriesDlg* GetCategoriesTab() const { return m_categories; }

private:
    void OnTabChanged();
    void LayoutTabs();
    void OnPaint(wxPaintEvent& event);
    // Where the programs' tests click: told after the strip's and the tree's paints.
    void ReportPlacesForTests();

    IBrowser* m_frame;
    CPropertyTabCtrl* m_tabs = nullptr;
    std::vector<CImportFileMetadata*> m_files;
    bool m_singleMode = false;
    std::unique_ptr<CImportFileMetadata> m_single;
    COfflinePropsMetadataDlg* m_metadata = nullptr;
    COfflinePropsCategoriesDlg* m_categories = nullptr;
    // The catalog's tree, shared with the application's cache while the tab shows it.
    std::shared_ptr<CCategoryTree> m_tree;
    std::wstring m_keyPath;
    bool m_created = false;
    bool m_categoriesToReport = false;
    // The category rows last told to the window tests, as a key.
    std::string m_reportedCategories;
};
