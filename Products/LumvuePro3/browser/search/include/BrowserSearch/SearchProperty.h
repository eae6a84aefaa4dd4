// The typed criteria of the advanced search: one metadata field, an operator that suits the
// field's value kind, and one value, two (between) or a set of chosen list entries. Each checks
// what the user types, becomes a catalog query phrase and a saved criterion, and loads back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BrowserSearch/SavedSearch.h"
#include "Catalog/records/QueryRecords.h"
#include "Win/WinTypes.h"

class CDataManager;
class MetadataField;

class CSearchProperty {
public:
    // String ids of the texts.
    static constexpr UINT kOperatorTextBase = 1224;  // + operator
    static constexpr UINT kYesNoOperatorText = 1225;
    static constexpr UINT kOnOrBeforeText = 1327;
    static constexpr UINT kOnOrAfterText = 1328;
    static constexpr UINT kNotANumberMessage = 1371;
    static constexpr UINT kRatingRangeMessage = 1370;

    // The criterion for a field, or null for a value kind that has none.
    static std::unique_ptr<CSearchProperty> Create(CDataManager* database, const MetadataField* field);

    CSearchProperty(std::vector<int32_t> operators, CDataManager* database, int32_t kind, const MetadataField* field);
    virtual ~CSearchProperty() = default;

    virtual bool BuildPhrase(CDBQueryPhraseRec& phrase) const = 0;
    // Null when there is no value worth saving.
    virtual std::unique_ptr<SavedSearchAdvBase> MakeSaved() const = 0;
    // False, changing nothing, for a saved criterion of another value type.
    virtual bool LoadSaved(const SavedSearchAdvBase& saved) = 0;
    // Restores the value rule after the operator or a value changed.
    virtual void Normalize() {}

    const std::vector<int32_t>& GetOperators() const { return operators; }
    int32_t GetOperator() const { return oper; }
    void SetOperator(int32_t value) { oper = value; }
    int32_t GetKind() const { return kind; }
    const MetadataField* GetField() const { return field; }
    int64_t GetFieldDBID() const;  // 0 without a field
    int32_t GetFieldID() const;    // -1 without a field

    // The field's name; the two fields whose names repeat carry a note.
    std::wstring GetLabel() const;
    virtual UINT GetOperatorTextID(int32_t anOperator) const { return kOperatorTextBase + UINT(anOperator); }
    std::wstring GetOperatorText() const;

protected:
    // The phrase's field and operator, no values.
    void StartPhrase(CDBQueryPhraseRec& phrase, int32_t kind) const;
    // A saved criterion of this field and operator.
    template <class T>
    std::unique_ptr<SavedSearchAdv<T>> NewSaved(int32_t valueType) const {
        return std::make_unique<SavedSearchAdv<T>>(GetFieldID(), oper, valueType);
    }
    bool IsBetween() const;

    std::vector<int32_t> operators;
    CDataManager* database = nullptr;
    int32_t kind = 0;
    int32_t oper = 0;
    const MetadataField* field = nullptr;
};

// Setting a number from text: the message to show when refused (0 for a silent refusal).
struct SearchValueResult {
    bool accepted = false;
    UINT message = 0;
};

// The numeric criteria: one value, or two for between with the first no larger than the second.
// `Stored` is the type of a value in the saved criterion.
template <class T, class Stored, int32_t ValueType>
class CRangeSearchProperty : public CSearchProperty {
public:
    bool LoadSaved(const SavedSearchAdvBase& saved) override;
    void Normalize() override;
    T GetValue(bool second) const { return values[second]; }

protected:
    CRangeSearchProperty(CDataManager* database, int32_t kind, const MetadataField* field);
    // The first value, and for between the second.
    std::unique_ptr<SavedSearchAdv<Stored>> SaveValues() const;
    // Stores a number typed for one end, unless between would then run backwards (refused silently).
    SearchValueResult SetChecked(T value, bool second);
    static bool Less(const T& a, const T& b);

    T values[2] = {};
};

class CIntSearchProperty : public CRangeSearchProperty<int32_t, uint32_t, kSavedValueWhole> {
public:
    CIntSearchProperty(CDataManager* database, const MetadataField* field);
    bool BuildPhrase(CDBQueryPhraseRec& phrase) const override;
    std::unique_ptr<SavedSearchAdvBase> MakeSaved() const override;

    SearchValueResult SetValueText(const std::wstring& text, bool second);
    std::wstring FormatValue(bool second) const;
};

class CDoubleSearchProperty : public CRangeSearchProperty<double, double, kSavedValueReal> {
public:
    CDoubleSearchProperty(CDataManager* database, const MetadataField* field);
    bool BuildPhrase(CDBQueryPhraseRec& phrase) const override;
    std::unique_ptr<SavedSearchAdvBase> MakeSaved() const override;

    SearchValueResult SetValueText(const std::wstring& text, bool second);
    std::wstring FormatValue(bool second) const;
};

class CBooleanSearchProperty : public CSearchProperty {
public:
    CBooleanSearchProperty(CDataManager* database, const MetadataField* field);
    bool BuildPhrase(CDBQueryPhraseRec& phrase) const override;
    std::unique_ptr<SavedSearchAdvBase> MakeSaved() const override;
    bool LoadSaved(const SavedSearchAdvBase& saved) override;
    UINT GetOperatorTextID(int32_t) const override { return kYesNoOperatorText; }
};

// A date and time that may be unset or not a date.
struct SearchDate {
    enum Status { kUnset, kValid, kInvalid };
    SYSTEMTIME time{};
    Status status = kUnset;
};

class CDateSearchProperty : public CSearchProperty {
public:
    static constexpr const wchar_t* kInvalidText = L"Invalid DateTime";

    CDateSearchProperty(CDataManager* database, const MetadataField* field);
    bool BuildPhrase(CDBQueryPhraseRec& phrase) const override;
    std::unique_ptr<SavedSearchAdvBase> MakeSaved() const override;
    bool LoadSaved(const SavedSearchAdvBase& saved) override;
    void Normalize() override;
    UINT GetOperatorTextID(int32_t anOperator) const override;

    // In the user's locale; midnight shows " 00:00:00" too.
    std::wstring GetDateText(bool second) const;
    // Read in the user's locale; a text that is no date marks the date invalid.
    void SetDateText(const std::wstring& text, bool second);
    void SetDate(const SYSTEMTIME& time, bool second);
    const SearchDate& GetDate(bool second) const { return dates[second]; }

private:
    SearchDate dates[2];
};

class CStringSearchProperty : public CSearchProperty {
public:
    CStringSearchProperty(CDataManager* database, const MetadataField* field);
    bool BuildPhrase(CDBQueryPhraseRec& phrase) const override;
    std::unique_ptr<SavedSearchAdvBase> MakeSaved() const override;
    bool LoadSaved(const SavedSearchAdvBase& saved) override;

    const std::wstring& GetText() const { return text; }
    void SetText(std::wstring value) { text = std::move(value); }

    // Splits at blanks, ";" and ","; a token opening with a double quote runs to the next one.
    static std::vector<std::wstring> Tokenize(const std::wstring& text);

private:
    std::wstring text;
};

class CListSearchProperty : public CSearchProperty {
public:
    CListSearchProperty(CDataManager* database, const MetadataField* field);
    bool BuildPhrase(CDBQueryPhraseRec& phrase) const override;
    std::unique_ptr<SavedSearchAdvBase> MakeSaved() const override;
    bool LoadSaved(const SavedSearchAdvBase& saved) override;

    std::vector<uint32_t>& GetChosen() { return chosen; }
    int64_t GetListID() const { return listId; }
    bool IsMultipleChoice() const { return multipleChoice; }

private:
    std::vector<uint32_t> chosen;
    int64_t listId = 0;
    bool multipleChoice = false;
};

class CRationalSearchProperty : public CRangeSearchProperty<SavedSearchRational, SavedSearchRational, kSavedValueRational> {
public:
    CRationalSearchProperty(CDataManager* database, const MetadataField* field);
    bool BuildPhrase(CDBQueryPhraseRec& phrase) const override;
    std::unique_ptr<SavedSearchAdvBase> MakeSaved() const override;

    // False, changing nothing, for a zero denominator.
    bool SetRational(int32_t numerator, int32_t denominator, bool second);
    // False and 0/0 when the value has no denominator.
    bool GetRational(int32_t& numerator, int32_t& denominator, bool second) const;
    std::wstring GetText(bool second) const;  // "%d/%d"

private:
    bool HasDenominators() const;
};

extern template class CRangeSearchProperty<int32_t, uint32_t, kSavedValueWhole>;
extern template class CRangeSearchProperty<double, double, kSavedValueReal>;
extern template class CRangeSearchProperty<SavedSearchRational, SavedSearchRational, kSavedValueRational>;
