// The property pickers' windows: the check-box tree of field groups, the multiple picker that
// returns (group, field) pairs and the single picker that returns one. Their rules live in
// Properties/PropertyPickerModel.h; these windows show a model and forward the user's acts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/textdlg.h>

#include "ControlsUI/trees/TreeCtrl.h"
#include "Options/OptionsPtr.h"
#include "Properties/PropertyPickerModel.h"

class CDataManager;
class MetadataFieldTree;

// What the check-box tree and the chosen-fields list tell the dialog that owns them.
class IMultiplePropertyPickerController {
public:
    virtual ~IMultiplePropertyPickerController() = default;
    virtual void OnCheckedItemsChanged(bool anyChecked) = 0;
    virtual bool CanCheckItem(const TreeItem& item) = 0;
    virtual void OnTreeSelectionChanged(const TreeItem& item) = 0;
    virtual void RemoveSelectedItems() = 0;
    virtual bool RemoveItem(int row) = 0;
    virtual void OnListSelectionChanged() = 0;
};

// A tree whose field items carry check boxes (state image 2 checked, 3 unchecked). It refuses
// every selection: only the check box and the Space key toggle an item.
class CMultiplePropertyPickerDialogTree : public CTreeCtrl {
public:
    static constexpr int kChecked = 2;
    static constexpr int kUnchecked = 3;

    CMultiplePropertyPickerDialogTree(wxWindow* parent, wxWindowID id, const wxSize& size = wxDefaultSize);
    ~CMultiplePropertyPickerDialogTree() override;

    void Initialize(IMultiplePropertyPickerController* controller);
    // Shows the model's items (each item's data is its node); toggles change the model too.
    void Populate(CPickerTree& model);

    using CTreeCtrl::GetNextItem;
    // Depth first, the first child before the next sibling; none at the end.
    TreeItem GetNextItem(const TreeItem& item) const;
    TreeItem GetFirstCheckedItem() const;
    TreeItem GetNextCheckedItem(const TreeItem& item) const;
    void GetCheckedItems(std::vector<TreeItem>& items) const;
    bool IsChecked(const TreeItem& item) const;
    int GetCheckedCount() const { return m_checkedCount; }
    PickerNode* NodeOf(const TreeItem& item) const;
    TreeItem ItemOf(const PickerNode* node) const;
    // Flips the item's check box and tells the controller; false for an item without one.
    bool ToggleItem(const TreeItem& item);

protected:
    bool OnLeftPress(const wxPoint& point, const wxMouseEvent& event) override;
    bool OnSelectionChanging(const TreeItem&, bool) override { return false; }
    void OnCaretChanged(const TreeItem& item) override;

private:
    void OnCharHook(wxKeyEvent& event);
    void AddItems(PickerNode* node, const TreeItem& parent);

    std::unique_ptr<wxImageList> m_states;
    int m_checkedCount = 0;
    IMultiplePropertyPickerController* m_controller = nullptr;
    CPickerTree* m_model = nullptr;
};

// Picks a set of fields: the checked (group, field) pairs, in tree order.
class CMultiplePropertyPickerDialog : public wxDialog, public IMultiplePropertyPickerController {
public:
    static constexpr int kTemplateID = 225;
    static constexpr int kTreeID = 3774;

    // `mask` 0 offers every field; `titleID` 0 keeps the default title; `hideGroup` leaves out
    // the catalog's group with its children.
    CMultiplePropertyPickerDialog(CDataManager* manager, wxWindow* parent, int mask = 0, UINT titleID = 0,
                                  bool hideGroup = false);
    ~CMultiplePropertyPickerDialog() override;

    // Valid until the dialog is destroyed; resolves every result pair.
    const MetadataFieldTree& GetFieldTree() const { return m_model->GetFieldTree(); }
    CMultiplePropertyPickerDialogTree* GetTree() const { return m_tree; }
    wxButton* GetOkButton() const { return m_ok; }

    std::vector<int32_t> m_resultGroups;
    std::vector<int32_t> m_resultFields;

    void OnCheckedItemsChanged(bool anyChecked) override;
    bool CanCheckItem(const TreeItem& item) override;
    void OnTreeSelectionChanged(const TreeItem&) override {}
    void RemoveSelectedItems() override {}
    bool RemoveItem(int) override { return false; }
    void OnListSelectionChanged() override {}

private:
    void OnOK(wxCommandEvent& event);

    std::unique_ptr<CMultiplePickerModel> m_model;
    CMultiplePropertyPickerDialogTree* m_tree = nullptr;
    wxButton* m_ok = nullptr;
};

// The "<Group:Field>" tokens of the fields the user picks in a multiple picker over `parent`;
// false when nothing is to be inserted (no metadata handler, or Cancel).
bool PickMetadataFieldTokens(CDataManager* manager, wxWindow* parent, std::wstring& tokens);

// Picks one field from a plain tree; OK only on a field.
class CSinglePropertyPickerDialog : public wxDialog {
public:
    static constexpr int kTemplateID = 225;
    static constexpr int kTreeID = 3774;

    CSinglePropertyPickerDialog(CDataManager* manager, wxWindow* parent = nullptr, int mask = 0, UINT titleID = 0);
    ~CSinglePropertyPickerDialog() override;

    CTreeCtrl* GetTree() const { return m_tree; }
    wxButton* GetOkButton() const { return m_ok; }
    // Enables OK on an item without children.
    void RefreshOk();

    int32_t m_resultGroup = -1;
    int32_t m_resultField = -1;

private:
    class Tree;
    bool StoreChoice();

    std::unique_ptr<CMultiplePickerModel> m_model;
    CTreeCtrl* m_tree = nullptr;
    wxButton* m_ok = nullptr;
};


// The chosen-fields list: Delete removes the selected rows, a double click the first of them.
class CPropertyPickerListCtrl : public wxListCtrl {
public:
    CPropertyPickerListCtrl(wxWindow* parent, wxWindowID id, IMultiplePropertyPickerController* controller,
                            long style);
    int GetFirstSelected() const;

private:
    IMultiplePropertyPickerController* m_controller;
};

// The two panes shared by the column, ordered and layout pickers: the check-box tree of the
// fields not chosen, the chosen list, and Add, Remove, Defaults, Up and Down.
class CFieldListPickerDialog : public wxDialog, public IMultiplePropertyPickerController {
public:
    static constexpr int kTemplateID = 102;
    static constexpr int kTreeID = 3010;
    static constexpr int kListID = 52;
    static constexpr int kAddID = 3005, kRemoveID = 3006, kDefaultsID = 3004, kUpID = 3016, kDownID = 3017;

    CMultiplePropertyPickerDialogTree* GetTree() const { return m_tree; }
    CPropertyPickerListCtrl* GetList() const { return m_list; }
    wxButton* GetButton(int id) const { return static_cast<wxButton*>(FindWindow(id)); }
    // Shows the model again: tree, rows with their selection, and the buttons.
    void ShowModel();

    void OnCheckedItemsChanged(bool) override { RefreshButtons(); }
    bool CanCheckItem(const TreeItem& item) override { return !m_tree->ItemHasChildren(item); }
    void OnTreeSelectionChanged(const TreeItem&) override { RefreshButtons(); }
    void RemoveSelectedItems() override;
    bool RemoveItem(int row) override;
    void OnListSelectionChanged() override;

protected:
    // `makeList` makes a list of another kind (with `kListID`); by default the plain one.
    using MakeList = std::function<CPropertyPickerListCtrl*(CFieldListPickerDialog*)>;
    CFieldListPickerDialog(wxWindow* parent, int templateID, const wxString& title, bool editLabels,
                           const MakeList& makeList = {});
    // Builds the window around the model; called by the derived constructor.
    void Build(CFieldListPicker& model, wxSizer* extraButtons = nullptr);
    virtual void OnDefaults() = 0;
    virtual void RefreshButtons();
    // After the rows were shown again: a derived dialog fills its further columns.
    virtual void OnRowsShown() {}
    void Act(void (CFieldListPicker::*action)());

    CFieldListPicker* m_model = nullptr;
    CMultiplePropertyPickerDialogTree* m_tree = nullptr;
    CPropertyPickerListCtrl* m_list = nullptr;
    bool m_syncing = false;
};

// The details view's columns, their order and widths, written into the file list settings.
class CPropertyPickerDialog : public CFieldListPickerDialog {
public:
    CPropertyPickerDialog(CDataManager* manager, OptionsPtr<CFileListOptions> options, wxWindow* parent = nullptr);
    CColumnPickerModel& Model() { return *m_columns; }

private:
    void OnDefaults() override;
    void OnOK(wxCommandEvent& event);

    OptionsPtr<CFileListOptions> m_options;
    std::unique_ptr<CColumnPickerModel> m_columns;
};

// An ordered list of field IDs; Defaults shown only when asked for.
class CGenericPropertyPickerDialog : public CFieldListPickerDialog {
public:
    CGenericPropertyPickerDialog(CDataManager* manager, const std::vector<int32_t>& current, wxWindow* parent,
                                 const std::vector<int32_t>* defaults = nullptr, bool showDefaults = false);
    void GetSelectedTags(std::vector<int32_t>& tags) const { tags = m_tags; }
    COrderedPickerModel& Model() { return *m_ordered; }

private:
    void OnDefaults() override;

    std::unique_ptr<COrderedPickerModel> m_ordered;
    std::vector<int32_t> m_defaults;
    bool m_hasDefaults;
    std::vector<int32_t> m_tags;
};

// Asks for the text of a new title; it starts empty.
class CChooseGroupTitleDlg : public wxTextEntryDialog {
public:
    static constexpr int kTemplateID = 10922;
    explicit CChooseGroupTitleDlg(wxWindow* parent);
    std::wstring GetTitleText() const { return GetValue().ToStdWstring(); }
};

// The custom page's layout of titles and fields, written into the general settings.
class CCustomPropsPickerDlg : public CFieldListPickerDialog {
public:
    static constexpr int kAddTitleID = 10921;

    CCustomPropsPickerDlg(CDataManager* manager, OptionsPtr<CGenericOptions> options, wxWindow* parent = nullptr);
    CCustomLayoutModel& Model() { return *m_layout; }

private:
    void OnDefaults() override;
    void RefreshButtons() override;
    void OnOK(wxCommandEvent& event);

    OptionsPtr<CGenericOptions> m_options;
    std::unique_ptr<CCustomLayoutModel> m_layout;
};
