// The dialogs that choose the groups and names of develop settings kept for later: the group
// check boxes of a copy or a saved preset, the name of a tab's or a group's preset, and the list
// of presets of one key to rename and delete. Their rules are PresetDialogModel's.
#pragma once

#include <array>
#include <memory>
#include <string>

#include <wx/dialog.h>

#include "Develop/DevelopSettingsDocument.h"
#include "DevelopMode/PresetDialogModel.h"

class wxButton;
class wxCheckBox;
class wxComboBox;
class wxListCtrl;
class wxListEvent;
class wxStaticText;

// Every group's check box (in the order of DevelopGroupSelection), select all and select none, and
// a name part that the copy form hides.
class CDevelopSettingsDlgBase : public wxDialog {
public:
    static constexpr int kTemplateId = 27238;
    static constexpr int kNameCombo = 27346, kNameLabel = 27323, kExplanation = 27443, kSelectAll = 27344,
                         kSelectNone = 27347;
    static constexpr std::array<int, DevelopGroupSelection::kGroups> kGroupBoxes = {
        27326, 27327, 27328, 27339, 27330, 27333, 27335, 27331, 27329,
        27332, 27336, 27337, 27338, 27340, 27341, 27342, 27343, 27334};

    explicit CDevelopSettingsDlgBase(wxWindow* parent);

    DevelopGroupSelection selection;

protected:
    // The check boxes from `selection`, then the validation.
    void LoadBoxes();
    void ReadBoxes();
    // Reads the boxes and enables OK as the form's rule says.
    virtual void Revalidate();
    virtual void OnOk();
    void EnableOk(bool enable);

    wxComboBox* m_combo = nullptr;
    wxStaticText* m_nameLabel = nullptr;
    wxStaticText* m_explanation = nullptr;
    std::array<wxCheckBox*, DevelopGroupSelection::kGroups> m_boxes{};
};

// The groups to copy: the caller sets `selection` before ShowModal and reads it after wxID_OK.
class CDevelopCopySettingsDlg : public CDevelopSettingsDlgBase {
public:
    static constexpr unsigned kTitleText = 27281, kExplanationText = 27444;
    explicit CDevelopCopySettingsDlg(wxWindow* parent);
    int ShowModal() override;
};

// The groups and the name of a global preset; OK asks before replacing one.
class CDevelopSaveSettingsDlg : public CDevelopSettingsDlgBase {
public:
    static constexpr unsigned kReplaceQuestion = 26604, kReplaceCaption = 26605;
    explicit CDevelopSaveSettingsDlg(wxWindow* parent);
    void SetSelectionAndName(const DevelopGroupSelection& groups, const std::wstring& name);
    void GetSelectionAndName(DevelopGroupSelection& groups, std::wstring& name) const;
    int ShowModal() override;

    std::wstring presetName;

private:
    void Revalidate() override;
    void OnOk() override;
    std::wstring ComboName() const;
};

// The name of a tab's or a group's preset below `presetKey` + "\" + `title`.
class CDevelopSaveSettingsGroupDlg : public wxDialog {
public:
    static constexpr int kTemplateId = 27240, kNameCombo = 27346;
    CDevelopSaveSettingsGroupDlg(wxWindow* parent, std::wstring title, std::wstring presetKey);
    void SetName(const std::wstring& name) { presetName = name; }
    void GetName(std::wstring& name) const { name = presetName; }
    int ShowModal() override;

    const std::wstring title;
    const std::wstring presetKey;
    std::wstring presetName;

private:
    void Revalidate();
    void OnOk();
    std::wstring ComboName() const;

    wxComboBox* m_combo = nullptr;
};

// The presets of `key`, renamed and deleted in the list and written on OK; a rename that could not
// be written is reported once.
class CDevelopManagePresetsDlg : public wxDialog {
public:
    static constexpr int kTemplateId = 27235, kList = 27325, kDelete = 3, kRename = 4;
    static constexpr unsigned kTitleText = 27412, kNotRenamedText = 27445;
    // `keys` (null: the registry below `key`) receives the changes.
    CDevelopManagePresetsDlg(wxWindow* parent, std::wstring key, IPresetKeys* keys = nullptr);
    int ShowModal() override;

    const std::wstring key;
    const ManagePresetsModel& Model() const { return *m_model; }
    wxListCtrl* List() const { return m_list; }

private:
    void EnableButtons();
    void OnDelete();
    void OnRename();
    void OnEndLabelEdit(wxListEvent& event);
    void OnOk();
    long SelectedItem() const;

    std::unique_ptr<ManagePresetsModel> m_model;
    std::unique_ptr<IPresetKeys> m_ownKeys;
    IPresetKeys* m_keys = nullptr;
    wxListCtrl* m_list = nullptr;
};
