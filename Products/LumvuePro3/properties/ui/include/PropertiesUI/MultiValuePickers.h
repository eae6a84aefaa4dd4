// The value pickers of a multi-valued field: the dialog that assigns the field's values to a set
// of file items (available and assigned lists, an icon telling whether all items or only some
// hold a value), and the dialog that edits the field's lookup list. Their rules live in
// Properties/MultiValueAssignment.h; these windows show the model and forward the user's acts.
#pragma once

#include <cstdint>
#include <memory>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/imaglist.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Data/DirRefTable.h"
#include "Properties/MultiValueAssignment.h"

class CDataManager;
class IBrowser;
class CMasterMultiValuePickerDialog;

// A one-column report list showing a model's rows without copying them.
class CMultiValueListCtrl : public wxListCtrl {
public:
    CMultiValueListCtrl(wxWindow* parent, wxWindowID id, const MultiValueRows* rows);
    // After the rows changed: the count again, selection and focus cleared.
    void Reload();
    std::vector<int32_t> GetSelectedRows() const;
    void SelectOnly(int32_t row);

private:
    wxString OnGetItemText(long item, long column) const override;
    int OnGetItemImage(long item) const override;
    const MultiValueRows* m_rows;
};

class CMultiValuePickerDialog : public wxDialog {
public:
    static constexpr int kAvailableList = 3020, kAssignedList = 3021;
    static constexpr int kAddButton = 3025, kRemoveButton = 3027, kEditListButton = 3026, kAssignAllButton = 3453;
    static constexpr int kDescription = 10546, kLegendFirst = 10402, kLegendLast = 10406, kUnreadNote = 10407;
    static constexpr int kHeldByAllCommand = 2433;

    // `manager` null: the frame's. `fromList` 1: the compact layout with the icon legend and
    // full editing of the list; 0: a description line and adding only.
    CMultiValuePickerDialog(IBrowser* frame, const CDirRefTable& files, int32_t group, int32_t fieldIndex,
                            wxWindow* parent, CMultiValueOwner* owner, int32_t fromList, const wxString& title,
                            CDataManager* manager = nullptr);
    ~CMultiValuePickerDialog() override;

    // Fills both lists from the file items and the owner's values (reloaded first).
    virtual void Populate();
    // wxID_OK once the values were written.
    int DoModal() { return ShowModal(); }
    wxString GetValueText() const { return m_valueText; }
    const MultiValueWriteResult& GetWriteResult() const { return m_written; }

    MultiValueAssignment& GetModel() { return m_model; }
    CMultiValueListCtrl* GetAvailableList() const { return m_availableList; }
    CMultiValueListCtrl* GetAssignedList() const { return m_assignedList; }

    // Moves the selected rows of one list to the end of the other.
    void MoveSelected(bool toAssigned);
    void UpdateButtons();

protected:
    virtual void OnEditList();
    // OK's work once the value text is taken: the assigned values written to the file items. A
    // picker over other records writes them instead.
    virtual void WriteValues();
    // The window tests answer these without a modal loop.
    virtual int ShowMessage(const wxString& text);
    virtual int TrackContextMenu(wxMenu& menu);
    virtual int RunMasterDialog(CMasterMultiValuePickerDialog& dialog);
    // Shows the model's rows again.
    void ReloadLists();

    IBrowser* m_frame;
    CDataManager* m_dataManager;
    CDirRefTable m_files;
    int32_t m_group;
    int32_t m_fieldIndex;
    wxString m_valueText;
    CMultiValueListCtrl* m_availableList = nullptr;
    CMultiValueListCtrl* m_assignedList = nullptr;
    CMultiValueOwner* m_owner;
    int32_t m_fromList;
    wxString m_title;
    std::unique_ptr<wxImageList> m_images;
    // A subclass sets it before the dialog shows, to hide the icon legend.
    int32_t m_hideLegend = 0;
    MultiValueAssignment m_model;

private:
    void OnInitDialog(wxInitDialogEvent&);
    void OnOk(wxCommandEvent&);
    void OnRightClick(wxListEvent&);
    void OnAssignToAll(wxCommandEvent&);

    wxButton* m_add = nullptr;
    wxButton* m_remove = nullptr;
    wxButton* m_editList = nullptr;
    wxButton* m_assignAll = nullptr;
    wxStaticText* m_description = nullptr;
    wxStaticText* m_unreadNote = nullptr;
    std::vector<wxWindow*> m_legend;
    MultiValueWriteResult m_written;
    bool m_closing = false;
};

class CMasterMultiValuePickerDialog : public wxDialog {
public:
    static constexpr int kAddButton = 3023, kRenameButton = 3022, kDeleteButton = 3018, kValueList = 3024,
                         kNameEdit = 3019;

    CMasterMultiValuePickerDialog(CDataManager* manager, wxWindow* parent, int32_t group, int32_t fieldIndex,
                                  int32_t fromList, CMultiValueOwner* owner, const wxString& title);
    ~CMasterMultiValuePickerDialog() override;

    wxListCtrl* GetValueList() const { return m_list; }
    wxTextCtrl* GetNameEdit() const { return m_name; }
    const MasterValueList& GetModel() const { return m_model; }

    void OnAdd();
    void OnDelete();

protected:
    virtual int ShowMessage(const wxString& text);

private:
    void OnInitDialog(wxInitDialogEvent&);
    void OnOk(wxCommandEvent&);
    void OnBeginEdit(wxListEvent&);
    void OnEndEdit(wxListEvent&);
    void UpdateButtons();
    void ShowAnswer(int32_t answer, const wxString& name = {});
    std::vector<int32_t> SelectedRows() const;
    void ReloadList(int32_t select);

    wxButton* m_addButton = nullptr;
    wxButton* m_renameButton = nullptr;
    wxButton* m_deleteButton = nullptr;
    wxListCtrl* m_list = nullptr;
    CDataManager* m_dataManager;
    MasterValueList m_model;
    int32_t m_group;
    int32_t m_fieldIndex;
    int32_t m_fromList;
    CMultiValueOwner* m_owner;
    wxString m_title;
    wxTextCtrl* m_name = nullptr;
    bool m_closing = false;
};
