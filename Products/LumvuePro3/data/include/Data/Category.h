// One category of the catalog: the record it owns, and nothing else. Copies never share a
// record; the record's in-memory-only number is the tree value of the category trees.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Catalog/records/EntityRecords.h"

// A category by value: name, root, ID and attributes.
struct CategoryValue {
    std::wstring name;
    int64_t rootID = 0;
    int64_t id = 0;
    int32_t attributes = 0;
};

class CCategory {
public:
    CCategory() : m_record(std::make_unique<CDBCategoryRec>()) {}
    explicit CCategory(const CategoryValue& value);
    explicit CCategory(const CDBCategoryRec& record) : CCategory() { SetRecord(record); }
    CCategory(const CCategory& other) : CCategory(*other.m_record) {}
    CCategory& operator=(const CCategory& other) {
        SetRecord(*other.m_record);
        return *this;
    }
    virtual ~CCategory() = default;

    // Copies name, root, ID, parent, attributes and tree value; the time stamp stays.
    void SetRecord(const CDBCategoryRec& record);
    CDBCategoryRec& GetRecord() { return *m_record; }
    const CDBCategoryRec& GetRecord() const { return *m_record; }

    std::wstring GetName() const { return m_record->Name; }
    void SetName(const std::wstring& name) { m_record->Name = name; }
    int64_t GetID() const { return m_record->ID; }
    void SetID(int64_t id) { m_record->ID = id; }
    int64_t GetRootCategoryID() const { return m_record->RootID; }
    void SetRootID(int64_t id) { m_record->RootID = id; }
    int64_t GetParentCategoryID() const { return m_record->ParentID; }
    void SetParentCategoryID(int64_t id) { m_record->ParentID = id; }
    int32_t GetAttributes() const { return m_record->Attributes; }
    void SetAttributes(int32_t attributes) { m_record->Attributes = attributes; }
    int32_t GetTreeValue() const { return m_record->IconID; }
    void SetTreeValue(int32_t value) { m_record->IconID = value; }

private:
    std::unique_ptr<CDBCategoryRec> m_record;  // never null
};
