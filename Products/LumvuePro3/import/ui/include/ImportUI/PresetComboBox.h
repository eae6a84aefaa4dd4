// The import dialog's preset boxes as the preset lists fill and read them: a combo box (a
// `wxComboBox` or the dialog's owner-drawn box) seen through the lists' combo interface, each
// entry's data the preset's index in its list.
#pragma once

#include "Import/ImportSettings.h"

class wxItemContainer;

class CPresetComboBox : public IPresetCombo {
public:
    explicit CPresetComboBox(wxItemContainer* combo) : m_combo(combo) {}
    void ResetContent() override;
    int AddString(const std::wstring& text) override;
    int InsertString(int index, const std::wstring& text) override;
    void SetItemData(int index, intptr_t data) override;
    intptr_t GetItemData(int index) const override;
    int GetCount() const override;
    int GetCurSel() const override;
    void SetCurSel(int index) override;

private:
    wxItemContainer* m_combo;
};
