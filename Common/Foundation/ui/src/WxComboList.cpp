/*
 * Forwards list and edit-text operations to the combo box behind combo_, converting between
 * std::wstring and wxString at the boundary. No state is cached here, so each answer reflects the
 * box as it is at that moment.
 */
#include "FoundationUI/WxComboList.h"

#include <wx/combobox.h>

int WxComboList::GetCount() const { return int(combo_->GetCount()); }
std::wstring WxComboList::GetString(int index) const { return combo_->GetString(unsigned(index)).ToStdWstring(); }
int WxComboList::GetSelection() const { return combo_->GetSelection(); }
std::wstring WxComboList::GetEditText() const { return combo_->GetValue().ToStdWstring(); }
void WxComboList::Delete(int index) { combo_->Delete(unsigned(index)); }
void WxComboList::Insert(const std::wstring& text, int index) { combo_->Insert(wxString(text), unsigned(index)); }
void WxComboList::Select(int index) { combo_->SetSelection(index); }
void WxComboList::Append(const std::wstring& text) { combo_->Append(wxString(text)); }
