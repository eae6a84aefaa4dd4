// The advanced search group: the criteria list with its add and remove buttons. A child of the
// search pane's task window; its host calls InitDialog() once it is placed.
#pragma once

#include <functional>
#include <vector>

#include "BrowserNavigationUI/ResizingDialog.h"
#include "BrowserSearch/SearchAdvanced.h"

class CDataManager;
class CSearchAdvancedListView;
class CVykButtonST;

class CSearchAdvancedDlg : public CResizingPanel, private ISearchAdvancedHost {
public:
    enum { kTemplate = 231, kList = 3782, kAdd = 3793, kRemove = 3794 };

    CSearchAdvancedDlg(CDataManager* database, wxWindow* parent);
    ~CSearchAdvancedDlg() override;

    CSearchAdvancedModel& GetModel() { return m_model; }
    CSearchAdvancedListView* GetList() const { return m_list; }
    CVykButtonST* GetAddButton() const { return m_add; }
    CVykButtonST* GetRemoveButton() const { return m_remove; }

    bool IsModified() const;
    void SetModified(bool modified);
    void RemoveCriteria();
    // The rows' query phrases; false when the user went back to an empty criterion.
    bool BuildQuery(std::vector<CDBQueryPhraseRec>& phrases);
    bool WriteCriteria(SavedSearch& record);
    void LoadCriteria(const SavedSearch& record);

    void AddCriteria();
    void RemoveSelected();

    // The field picker; until the property pickers' own dialog is there, a plain list of the
    // registry's fields. Replaced by tests.
    std::function<bool(std::vector<const MetadataField*>&)> pickFields;
    // Enter anywhere in the group starts the search; the search pane that hosts the group sets it.
    std::function<void()> runSearch;
    // Questions and messages; replaced by tests.
    std::function<Answer(const CSearchProperty&)> askEmpty;
    std::function<void(UINT)> showMessage;

protected:
    void OnInitDialog() override;

private:
    bool PickFields(std::vector<const MetadataField*>& picked) override;
    void ShowMessage(UINT messageId) override;
    Answer AskEmptyValue(const CSearchProperty& criterion) override;
    const MetadataField* FieldByID(int32_t fieldId) override;
    bool PickFromRegistry(std::vector<const MetadataField*>& picked);
    void ApplyColours();

    CDataManager* m_database;
    CSearchAdvancedModel m_model;
    CSearchAdvancedListView* m_list = nullptr;
    CVykButtonST* m_add = nullptr;
    CVykButtonST* m_remove = nullptr;
};
