// The quick and basic search groups of the search pane: child dialogs of its task window, each
// over its model (BrowserSearch/SearchQuick.h, SearchBasic.h). Enter in either starts the search.
#pragma once

#include <functional>

#include <memory>
#include <optional>

#include "BrowserNavigationUI/ResizingDialog.h"
#include "BrowserSearch/SavedSearchList.h"
#include "BrowserSearch/SearchPane.h"
#include "Data/Category.h"

class CCategoryTree;
class CChoiceWindowBtn;
class CFlatComboBox;
class CMyHyperLink;
class CVykButtonST;
class CVykRadioButton;
class IBrowser;
class wxComboBox;
class wxListBox;
class wxStaticText;

class CSearchQuickDlg : public CResizingPanel, public ISearchQuickGroup {
public:
    enum {
        kTemplate = 229,
        kText = 3784,
        kFileName = 3792,
        kOptions = 3785,
        kAssetOption = 3798,
        kWholeCatalog = 3786,
        kBasicScope = 3787,
        kTextLabel = 3802,
        kFileNameLabel = 3801,
        kBrowserSelectionLink = 3609,
    };

    CSearchQuickDlg(IBrowser* frame, wxWindow* parent);
    ~CSearchQuickDlg() override;

    CSearchQuickModel& GetModel() { return m_model; }
    wxComboBox* GetTextField() const { return m_text; }
    wxComboBox* GetFileNameField() const { return m_fileName; }
    CMyHyperLink* GetBrowserSelectionLink() const { return m_link; }
    int32_t GetFlags();
    void SetFlags(int32_t flags);
    void Focus();
    void SaveToSavedSearch(SavedSearch& saved);
    void LoadFromSavedSearch(const SavedSearch& saved);

    // Enter starts the search; the scope changed (the pane shows or hides the basic group); the
    // link asks for what the frame browses (message 1084).
    std::function<void()> runSearch;
    std::function<void()> scopeChanged;
    std::function<void()> takeBrowserSelection;

    // ISearchQuickGroup.
    bool FillSearch(SearchUpdatedUT& record) override;
    void SetScope(int32_t scope) override;
    void Reset() override;
    void SaveState(QuickSearchState& state) override;
    void RestoreState(const QuickSearchState& state) override;

protected:
    void OnInitDialog() override;

private:
    // The controls' values into the model; false when the file name is too long.
    bool TakeValues();
    void ShowValues();
    std::wstring KeyPath() const;
    void ColourLink();

    IBrowser* m_frame;
    CSearchQuickModel m_model;
    CMyHyperLink* m_link = nullptr;
    wxComboBox* m_text = nullptr;
    wxComboBox* m_fileName = nullptr;
    CChoiceWindowBtn* m_options = nullptr;
    CChoiceWindowBtn* m_assetOption = nullptr;
    CVykRadioButton* m_whole = nullptr;
    CVykRadioButton* m_basic = nullptr;
};

class CSearchBasicDlg : public CResizingPanel, public ISearchBasicGroup {
public:
    enum {
        kTemplate = 230,
        kCategories = 3781,
        kCategoryCount = 3788,
        kAddCategory = 3779,
        kRemoveCategory = 3790,
        kCategoryOption = 3799,
        kFolders = 3783,
        kFolderCount = 3789,
        kAddFolder = 3780,
        kRemoveFolder = 3791,
        kFolderOptions = 3800,
    };

    CSearchBasicDlg(IBrowser* frame, wxWindow* parent);
    ~CSearchBasicDlg() override;

    CSearchBasicModel& GetModel() { return m_model; }
    bool IsChanged() {
        GetFlags();
        return m_model.IsChanged();
    }
    wxListBox* GetFolderList() const { return m_folderList; }
    wxListBox* GetCategoryList() const { return m_categoryList; }
    int32_t GetFlags();
    void SetFlags(int32_t flags);
    // Adds and shows a row; -1 when refused (the refusal shown with `report`).
    int AddCategory(const CCategory* category, bool report);
    int AddFolder(const DirEntryRefCountPtr& item, bool report);
    void AddFolders();
    // The category chooser again and again until Cancel or a refused category.
    void AddCategories();
    // What the frame shows: 4 the folders selected in the file list; 1 the folders, 2 the
    // categories, 5 both that the frame browses (each only while the frame browses by it).
    void AddFromBrowser(int kind);
    // Categories by their path in the frame's category tree, folders by path.
    void SaveToSavedSearch(SavedSearch& saved);
    void LoadFromSavedSearch(const SavedSearch& saved);
    void RemoveCategory();
    void RemoveFolder();

    std::function<void()> runSearch;
    // The folder chooser; replaced by tests. Empty when cancelled.
    std::function<DirEntryRefCountPtr()> chooseFolder;
    // The category chooser, likewise.
    std::function<std::optional<CCategory>()> chooseCategory;
    std::function<void(UINT)> showMessage;
    // The frame's category tree (the application's shared one); replaced by tests.
    std::function<std::shared_ptr<CCategoryTree>()> categoryTree;

    // ISearchBasicGroup.
    bool FillSearch(SearchUpdatedUT& record) override;
    void ClearLists() override;
    bool IsFastSearch() override;
    void SaveState(BasicSearchState& state) override;
    void RestoreState(const BasicSearchState& state) override;

protected:
    void OnInitDialog() override;

private:
    void ShowRows(int selectCategory = -1, int selectFolder = -1);
    DirEntryRefCountPtr ChooseFolder();
    std::optional<CCategory> ChooseCategory();
    std::shared_ptr<CCategoryTree> CategoryTree();

    IBrowser* m_frame;
    CSearchBasicModel m_model;
    wxListBox* m_categoryList = nullptr;
    wxListBox* m_folderList = nullptr;
    wxStaticText* m_categoryCount = nullptr;
    wxStaticText* m_folderCount = nullptr;
    CVykButtonST* m_addCategory = nullptr;
    CVykButtonST* m_removeCategory = nullptr;
    CVykButtonST* m_addFolder = nullptr;
    CVykButtonST* m_removeFolder = nullptr;
    CChoiceWindowBtn* m_categoryOption = nullptr;
    CChoiceWindowBtn* m_folderOptions = nullptr;
};

// The saved-searches strip above the groups: the names, a menu button (Save, Save As) and a
// delete button.
class CSavedSearchWnd : public CResizingPanel {
public:
    enum { kTemplate = 21411, kNames = 10430, kMenu = 21413, kDelete = 10403, kSave = 21415, kSaveAs = 21416 };

    // An empty folder path leaves the strip disabled.
    CSavedSearchWnd(const std::wstring& folder, ISavedSearchGroups& groups, wxWindow* parent);
    ~CSavedSearchWnd() override;

    CSavedSearchList& GetList() { return *m_list; }
    CFlatComboBox* GetNames() const { return m_names; }
    void RefreshNames();
    // The names and the choice of the list as they are now.
    void ShowNames();
    void RunCommand(int command);
    int GetPreferredHeight() const { return m_height; }

    // The questions and messages; replaced by tests.
    std::function<std::wstring(const std::wstring&)> askName;
    std::function<bool(UINT)> ask;
    std::function<void(UINT)> showMessage;
    // Kind 47 for the frame's observers.
    std::function<void(SavedSearchUT&)> announce;

protected:
    void OnInitDialog() override;

private:
    SavedSearchFolder m_folder;
    std::unique_ptr<CSavedSearchList> m_list;
    CFlatComboBox* m_names = nullptr;
    CVykButtonST* m_menu = nullptr;
    CVykButtonST* m_delete = nullptr;
    int m_height = 34;
};
