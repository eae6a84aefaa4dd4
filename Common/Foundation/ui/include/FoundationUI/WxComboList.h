// A combo box seen through the history interface of the settings code.
#pragma once

#include "Foundation/ComboHistory.h"

class wxComboBox;

class WxComboList : public IComboList {
public:
    explicit WxComboList(wxComboBox* combo) : combo_(combo) {}
    int GetCount() const override;
    std::wstring GetString(int index) const override;
    int GetSelection() const override;
    std::wstring GetEditText() const override;
    void Delete(int index) override;
    void Insert(const std::wstring& text, int index) override;
    void Select(int index) override;
    void Append(const std::wstring& text) override;

private:
    wxComboBox* combo_;
};
