// The keyword picker of the offline property list's "..." button for a keyword list (field 22,
// the catalog's, or 358, the IPTC list): the value picker of the properties pane over the
// metadata records of the files being imported instead of catalog items. The assigned list holds
// the keywords the records carry, the available list the field's other lookup entries; OK makes
// the assigned list the field's value in every record. No catalog item is read or written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PropertiesUI/MultiValuePickers.h"

class CImportFileMetadata;

class COfflineKeywordPickerDialog : public CMultiValuePickerDialog {
public:
    static constexpr unsigned kTitleText = 17080;

    // `files` is copied, the records are not; `multi` 1 as the offline list passes it.
    COfflineKeywordPickerDialog(const std::vector<CImportFileMetadata*>& files, int32_t group, int32_t fieldIndex,
                                wxWindow* parent, CMultiValueOwner* owner, int32_t multi, CDataManager* manager);

    // What the offline list's "..." button runs: the picker, modally, over the records of the
    // field; true after OK, the records then holding the assigned list (its text in `valueText`).
    static bool Open(const std::vector<CImportFileMetadata*>& files, int32_t group, int32_t fieldIndex,
                     wxWindow* parent, CMultiValueOwner* owner, CDataManager* manager,
                     std::wstring* valueText = nullptr);

    void Populate() override;
    const std::vector<CImportFileMetadata*>& GetFiles() const { return m_records; }

protected:
    void WriteValues() override;

private:
    std::vector<CImportFileMetadata*> m_records;
};
