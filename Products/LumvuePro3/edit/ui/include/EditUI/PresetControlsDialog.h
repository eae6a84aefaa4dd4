// The preset strip at the top-left corner of every filter page that has presets: a combo box of
// the page's named presets, a button that saves the page's settings under a name (asked in the
// preset-name dialog) and a button that deletes the selected preset. The list itself is
// PresetList (Edit); the strip shows it, asks the questions and hands presets to and from its page.
// Selecting and saving change only the list; the set is written by SavePresets.
#pragma once

#include <string>

#include <wx/dialog.h>
#include <wx/panel.h>

#include "Edit/PresetList.h"

class CFilterPageBase;
class CFlatComboBox;
class CVykButtonST;
class wxTextCtrl;

class CPresetControlsDialog : public wxPanel, public IDefaultConfigListSet, public IPagePresets {
public:
    static constexpr int kTemplateId = 26010;
    static constexpr int kComboId = 26507, kDeleteButtonId = 26508, kSaveButtonId = 26509;
    static constexpr int kSaveIcon = 26106, kDeleteIcon = 26107;
    // Strings: the delete question (one %s, the preset's name) and its caption, the replace
    // question and its caption, the empty-name warning and its caption, the last used entry's
    // name, the buttons' tooltips.
    static constexpr unsigned kDeleteQuestion = 26600, kDeleteCaption = 26601, kReplaceQuestion = 26604,
                              kReplaceCaption = 26605, kEmptyNameWarning = 26606, kEmptyNameCaption = 26664,
                              kLastUsedLabel = 26666, kDeleteTip = 26864, kSaveTip = 26865;

    CPresetControlsDialog() = default;
    ~CPresetControlsDialog() override;
    // Makes the strip at the top-left corner of `page`'s window and initialises it.
    bool Create(wxWindow* parent, CFilterPageBase* page);
    // The page is going: the strip no longer reaches it.
    void DetachPage() { m_page = nullptr; }

    // The strip's operations; the comment of each gives its position.
    /* 1 */ int LoadPresets(const std::wstring& setName) override;
    // Writes the list as the stored set; a failure keeps the stored set, is logged and shown once
    // in the host's status text. Nonzero when written.
    /* 2 */ int SavePresets() override;
    /* 3 */ int StoreLastUsed() override;
    /* 4 */ virtual void FillItemFromPage(CPresetItem* item);
    /* 5 */ virtual void ApplyItemToPage(CPresetItem* item);
    /* 6 */ virtual int IsThemed() { return m_themed; }
    /* 7 */ virtual void SetThemed(int themed) { m_themed = themed; }

    void AddDefaultConfig(const DefaultConfig& config) override;
    int AddDefaultPresets() override { return AddDefaultPresetsToPage(); }
    int SelectLastUsed() override;
    bool HasCurrentEntry() const override { return m_list.Selection() >= 0; }
    void ClearSelection() override { ClearSelectionIfNone(); }

    void ClearItems();
    int AddDefaultPresetsToPage();
    void ClearSelectionIfNone();
    // The combo box flat and the buttons in the scheme's colours while themed, the system's not.
    void UpdateColours();

    // The buttons' and the combo box's commands.
    void OnSave();
    void OnDelete();
    void OnSelectionChange(int index);

    const PresetList& List() const { return m_list; }
    CFlatComboBox* Combo() const { return m_combo; }
    CVykButtonST* SaveButton() const { return m_saveButton; }
    CVykButtonST* DeleteButton() const { return m_deleteButton; }
    wxString ComboTip() const;

protected:
    // For a strip whose presets live elsewhere than a page's preset set.
    PresetList& MutableList() { return m_list; }
    void ShowList();

private:
    void OnCharHook(wxKeyEvent& event);

    PresetList m_list;
    CFlatComboBox* m_combo = nullptr;
    CVykButtonST* m_saveButton = nullptr;
    CVykButtonST* m_deleteButton = nullptr;
    CFilterPageBase* m_page = nullptr;
    std::wstring m_saveTip, m_deleteTip;
    int32_t m_themed = 1;
};

// The preset-name dialog (template 26011): one edit field. Any button ends it with the button's id
// after the typed text (at most kNameBufferChars - 1 characters) was read; the one word of the
// credits shows them first.
class CPresetNameDlg : public wxDialog {
public:
    static constexpr int kTemplateId = 26011;
    static constexpr int kNameEditId = 26511;
    static constexpr size_t kNameBufferChars = 500;

    CPresetNameDlg(wxWindow* parent, std::wstring& buffer);
    // The same dialog naming something else than a preset (a saved selection).
    CPresetNameDlg(wxWindow* parent, std::wstring& buffer, const wxString& title, const wxString& prompt);
    wxTextCtrl* NameEdit() const { return m_edit; }

private:
    void OnCommand(wxCommandEvent& event);

    std::wstring& m_buffer;
    wxTextCtrl* m_edit = nullptr;
};
