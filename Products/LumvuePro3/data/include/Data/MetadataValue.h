// One value of one metadata field: what file items hand to the properties pane, the file
// list, sorting, searching and grouping. The bound field's kind decides how the value is
// held, compared and shown; the value never owns its field (the metadata handler does).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Catalog/records/EntityRecords.h"
#include "Data/MetadataField.h"
#include "Data/MetadataGroups.h"

class CDataManager;
class CategoryTreeXml;

// The items of a list value, in their order.
using MetadataValueArray = std::vector<CDBLookupListItemRec>;

struct CategoryEntry {
    int64_t id = 0;
    int32_t assigned = 0;  // 1: the category is assigned
};

// The value of the categories field: category IDs, named through the catalog when shown.
struct CategoryListValue {
    CDataManager* manager = nullptr;
    std::vector<CategoryEntry> entries;
    std::wstring text;  // the names joined, made on first use
    std::shared_ptr<CategoryTreeXml> tree;  // made and loaded on the first XML request

    CategoryListValue(CDataManager* owner, std::vector<CategoryEntry> list)
        : manager(owner), entries(std::move(list)) {}
    // A copy names its categories again when it is shown.
    CategoryListValue(const CategoryListValue& other) : manager(other.manager), entries(other.entries) {}
    CategoryListValue& operator=(const CategoryListValue& other) {
        manager = other.manager;
        entries = other.entries;
        text.clear();
        tree.reset();
        return *this;
    }
};

// The interface through which other modules read and write values.
class IMetadataValue {
public:
    virtual ~IMetadataValue() = default;
    virtual int32_t GetFieldID(int32_t* id) const = 0;
    virtual bool GetText(std::wstring& text) const = 0;
    virtual bool GetInt64(uint64_t* value) const = 0;
    virtual bool GetDouble(double* value) const = 0;
    virtual bool GetInt(int32_t* value) const = 0;
    virtual bool SetString(const MetadataField* field, const std::wstring& text) = 0;
    virtual bool SetInt64(const MetadataField* field, uint32_t low, uint32_t high) = 0;
    virtual bool SetDouble(const MetadataField* field, double value) = 0;
    virtual bool SetInt(const MetadataField* field, int32_t value) = 0;
    virtual bool SetField(const MetadataField* field) = 0;
    virtual bool SetFromText(const MetadataField* field, const std::wstring& text) = 0;
    virtual bool HasValue() const = 0;
    virtual void SetHasValue(bool hasValue) = 0;
};

class MetadataValue : public IMetadataValue {
public:
    static constexpr int32_t kCategoryFieldID = 23;

    struct Pair {
        int32_t first = 0;
        int32_t second = 0;
        bool operator==(const Pair&) const = default;
    };

    MetadataValue() = default;
    explicit MetadataValue(const MetadataField* field) : m_field(field), m_hasValue(true) {}
    MetadataValue(const MetadataField* field, int32_t value) : m_field(field), m_payload(value), m_hasValue(true) {}
    // Kind 1: the pair; kind 4: the low and high halves of the 64-bit value.
    MetadataValue(const MetadataField* field, int32_t first, int32_t second);
    MetadataValue(const MetadataField* field, const std::wstring& text) : m_field(field), m_payload(text), m_hasValue(true) {}
    MetadataValue(const MetadataField* field, double value) : m_field(field), m_payload(value), m_hasValue(true) {}
    MetadataValue(const MetadataField* field, MetadataRational value) : m_field(field), m_payload(value), m_hasValue(true) {}
    MetadataValue(const MetadataField* field, const MetadataValueArray& items);
    // The categories field: the value takes the entries.
    MetadataValue(const MetadataField* field, std::vector<CategoryEntry> entries, CDataManager* manager)
        : m_field(field), m_payload(CategoryListValue(manager, std::move(entries))), m_hasValue(true) {}

    MetadataValue(const MetadataValue& other) = default;
    MetadataValue& operator=(const MetadataValue& other) = default;
    void Assign(const MetadataValue& other) { *this = other; }

    // Frees the payload; the field and the has-value flag stay.
    void Clear() { m_payload = std::monostate(); }

    int32_t GetFieldID(int32_t* id) const override;
    const MetadataField* GetField() const { return m_field; }
    int32_t GetKind() const { return m_field ? m_field->GetKind() : -1; }
    bool IsCategoryField() const { return m_field && m_field->GetID() == kCategoryFieldID; }

    // Each getter answers false, leaving its output alone, without the has-value flag,
    // without a field, for a field of another kind, or without a payload.
    bool GetInt(int32_t* value) const override;                // kinds 0, 3
    bool GetPair(Pair* value) const;                           // kind 1
    bool GetDouble(double* value) const override;              // kind 2; kind 10 as a number
    bool GetInt64(uint64_t* value) const override;             // kind 4
    bool GetList(MetadataValueArray& items) const;             // kinds 8, 9, 11; emptied on failure
    bool GetRational(MetadataRational* value) const;           // kind 10
    bool HasRational() const;
    bool GetCategories(std::vector<CategoryEntry>& entries) const;  // the categories field
    // The categories with their ancestors as an XML document (CategoryTreeXml); false
    // (empty text) for another field or when a category cannot be read.
    bool GetCategoryXml(std::wstring& text) const;
    // The text as lists and panes show it (string ids load from the language resources).
    bool GetText(std::wstring& text) const override;

    // A setter with a null field or one of another kind answers false and changes nothing.
    bool SetInt(const MetadataField* field, int32_t value) override;
    bool SetPair(const MetadataField* field, Pair value);
    bool SetDouble(const MetadataField* field, double value) override;
    bool SetInt64(const MetadataField* field, uint32_t low, uint32_t high) override;
    bool SetString(const MetadataField* field, const std::wstring& text) override;  // not categories
    bool SetList(const MetadataField* field, const MetadataValueArray& items);
    bool SetRational(const MetadataField* field, MetadataRational value);
    // Binds the field as an empty value.
    bool SetField(const MetadataField* field) override;
    // A list field takes the first lookup item whose key is the text; a text that names no
    // item leaves the value without payload (and answers true all the same).
    bool SetFromText(const MetadataField* field, const std::wstring& text) override;
    // A list field takes the lookup item of that ID, or a placeholder that carries the ID.
    bool SetLookupItem(const MetadataField* field, int64_t itemID);
    bool SetCategories(const MetadataField* field, std::vector<CategoryEntry> entries, CDataManager* manager);

    bool HasValue() const override { return m_hasValue; }
    // Bound or not, the value holds nothing.
    bool IsEmpty() const { return std::holds_alternative<std::monostate>(m_payload); }
    void SetHasValue(bool hasValue) override { m_hasValue = hasValue; }

    // Same kind, both set, and the same content. Category values compare their IDs in any
    // order (both lists end sorted by ID).
    bool Equals(const MetadataValue& other) const;

private:
    using Payload = std::variant<std::monostate, int32_t, Pair, double, uint64_t, std::wstring,
                                 MetadataValueArray, MetadataRational, CategoryListValue>;

    template <class T>
    const T* Get(int32_t kind, int32_t kind2 = -1, int32_t kind3 = -1) const;
    bool Bind(const MetadataField* field, bool accepted, Payload payload);
    bool GetIntegerText(int32_t value, std::wstring& text) const;
    bool GetRationalText(MetadataRational value, std::wstring& text) const;

    const MetadataField* m_field = nullptr;
    mutable Payload m_payload;  // the category list keeps its names and sorts itself
    bool m_hasValue = false;
};
