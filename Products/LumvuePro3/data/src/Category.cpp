/*
 * Fills a category's record, either from a short value or from a full catalog record.
 */
#include "Data/Category.h"

// Delegates to the default constructor first, since the body writes through m_record. ParentID and
// IconID are not part of what is copied.
CCategory::CCategory(const CategoryValue& value) : CCategory() {
    m_record->Name = value.name;
    m_record->RootID = value.rootID;
    m_record->ID = value.id;
    m_record->Attributes = value.attributes;
}

// Writes into the existing record, so m_record goes on pointing to the same object.
void CCategory::SetRecord(const CDBCategoryRec& record) {
    m_record->Name = record.Name;
    m_record->RootID = record.RootID;
    m_record->ID = record.ID;
    m_record->ParentID = record.ParentID;
    m_record->Attributes = record.Attributes;
    m_record->IconID = record.IconID;
}
