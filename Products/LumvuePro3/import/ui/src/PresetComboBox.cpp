/*
 * Offers list-style calls for entries, item data and selection on top of a wx combo box, with -1
 * standing for no selection or for data asked of an index outside the list.
 */
#include "ImportUI/PresetComboBox.h"

#include <wx/ctrlsub.h>

void CPresetComboBox::ResetContent() { m_combo->Clear(); }

int CPresetComboBox::AddString(const std::wstring& text) { return m_combo->Append(wxString(text)); }

int CPresetComboBox::InsertString(int index, const std::wstring& text) {
    return m_combo->Insert(wxString(text), unsigned(index));
}

// The index travels as the entry's client pointer, as the list's item data did.
void CPresetComboBox::SetItemData(int index, intptr_t data) {
    if (index >= 0 && unsigned(index) < m_combo->GetCount())
        m_combo->SetClientData(unsigned(index), reinterpret_cast<void*>(data));
}

intptr_t CPresetComboBox::GetItemData(int index) const {
    // With 3 entries, indexes 0 to 2 are read and 3 gives -1, the same result as for an entry
    // whose stored data is -1.
    if (index < 0 || unsigned(index) >= m_combo->GetCount()) return -1;
    return reinterpret_cast<intptr_t>(m_combo->GetClientData(unsigned(index)));
}

int CPresetComboBox::GetCount() const { return int(m_combo->GetCount()); }

int CPresetComboBox::GetCurSel() const { return m_combo->GetSelection(); }

void CPresetComboBox::SetCurSel(int index) { m_combo->SetSelection(index < 0 ? wxNOT_FOUND : index); }
