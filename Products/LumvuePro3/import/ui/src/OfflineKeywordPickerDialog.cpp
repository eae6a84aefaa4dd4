/*
 * Edits the keywords of a set of import records in the multi-value picker. Populate counts the
 * values on the records and fills the model's assigned and available sides from that count.
 * WriteValues puts the model's values back on the same records through the owner.
 */
#include "ImportUI/OfflineKeywordPickerDialog.h"

#include "Foundation/ResourceModule.h"
#include "Import/OfflineKeywords.h"

COfflineKeywordPickerDialog::COfflineKeywordPickerDialog(const std::vector<CImportFileMetadata*>& files, int32_t group,
                                                         int32_t fieldIndex, wxWindow* parent, CMultiValueOwner* owner,
                                                         int32_t multi, CDataManager* manager)
    : CMultiValuePickerDialog(nullptr, CDirRefTable(), group, fieldIndex, parent, owner, multi,
                              wxString(LoadResourceStringOr(nullptr, kTitleText, L"Keywords")), manager),
      m_records(files) {
    // The offline layout: no legend, no partial marks.
    m_hideLegend = 1;
}

bool COfflineKeywordPickerDialog::Open(const std::vector<CImportFileMetadata*>& files, int32_t group,
                                       int32_t fieldIndex, wxWindow* parent, CMultiValueOwner* owner,
                                       CDataManager* manager, std::wstring* valueText) {
    // The picker lives only for this call. Any result but OK returns before valueText is touched,
    // so the caller's string keeps its old content.
    COfflineKeywordPickerDialog picker(files, group, fieldIndex, parent, owner, 1, manager);
    if (picker.DoModal() != wxID_OK) return false;
    if (valueText) *valueText = picker.GetValueText().ToStdWstring();
    return true;
}

void COfflineKeywordPickerDialog::Populate() {
    // Takes the owner's place when none was passed, so that counting and filling still have one
    // for this field. WriteValues does nothing in that case.
    CMultiValueOwner none(m_fieldIndex);
    CMultiValueOwner& owner = m_owner ? *m_owner : none;
    const AssignedMultiValues counted = OfflineKeywords::Count(m_records, m_fieldIndex, owner, m_dataManager);
    OfflineKeywords::Fill(counted, owner, m_model.Assigned(), m_model.Available());
    // Records are always readable: the base's note of unread files has nothing to say.
    if (wxWindow* note = FindWindow(kUnreadNote)) note->Hide();
    ReloadLists();
}

void COfflineKeywordPickerDialog::WriteValues() {
    if (m_owner) OfflineKeywords::SetAll(m_records, m_fieldIndex, m_model.GetValues(), *m_owner, m_dataManager);
}
