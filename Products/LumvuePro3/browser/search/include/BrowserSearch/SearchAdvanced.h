// The criteria of the advanced search group without its window: one criterion per field (keyed by
// the low 16 bits of the field's database ID), added from picked fields, removed, turned into
// query phrases, written into a saved search and read back.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "BrowserSearch/CriterionRow.h"
#include "BrowserSearch/SavedSearch.h"
#include "Catalog/records/QueryRecords.h"
#include "Data/DateRange.h"
#include "Win/WinTypes.h"

class CDataManager;
class MetadataField;

inline constexpr UINT kCriterionDuplicateMessage = 1236;
inline constexpr UINT kCriterionEmptyQuestion = 1337;
inline constexpr UINT kCriterionPickerCaption = 1338;

// What the model needs of its surroundings; the dialog answers with real windows, the tests with
// their own.
class ISearchAdvancedHost {
public:
    enum class Answer { Yes, No, Cancel };
    virtual ~ISearchAdvancedHost() = default;
    // Shows the field picker; false on Cancel. A picked field that was not found is null.
    virtual bool PickFields(std::vector<const MetadataField*>& picked) = 0;
    virtual void ShowMessage(UINT messageId) = 0;
    // The criterion's value is empty: search anyway (Yes), leave it out (No) or go back (Cancel).
    virtual Answer AskEmptyValue(const CSearchProperty& criterion) = 0;
    // The registry's field of an ID; null when there is none.
    virtual const MetadataField* FieldByID(int32_t fieldId) = 0;
};

class CSearchAdvancedModel {
public:
    CSearchAdvancedModel(CDataManager* database, ISearchAdvancedHost& host) : database_(database), host_(host) {}

    static uint16_t KeyOf(int64_t databaseId) { return uint16_t(databaseId & 0xFFFF); }

    size_t RowCount() const { return rows_.size(); }
    CriterionRow& Row(size_t index) { return *rows_[index]; }
    const CriterionRow* FindRow(uint16_t key) const;

    // Runs the picker until its last pick is a new field or it is cancelled; true when a row was added.
    bool AddFromPicker();
    // Adds a criterion for the field unless its key is taken or its kind has none.
    CriterionRow* Add(const MetadataField* field);
    // Removes the rows at the indexes; answers the row to select afterwards (-1 for none).
    int Remove(std::vector<size_t> indexes);
    void RemoveAll();

    // The rows' phrases, from the last row to the first. False when the user went back to an
    // empty criterion: `phrases` is then empty and `editRow` names the row to edit.
    bool BuildPhrases(std::vector<CDBQueryPhraseRec>& phrases, int& editRow);

    void Save(SavedSearch& record) const;
    void Load(const SavedSearch& record);

    // Follows the calendar's chosen date ranges with a between criterion on the calendar's date
    // field (`CCalendarViewOptions::m_field`, "CalendarTagName"), from the first range's start to
    // the last range's end, in local time. Answers the row made or updated; null with no range or
    // no such field.
    CriterionRow* SyncCalendarRange(const std::vector<CCalendarDateRange>& ranges, int32_t calendarFieldId);

    bool IsModified() const { return modified_; }
    void SetModified(bool modified) { modified_ = modified; }

    // Called before a row's criterion goes away (an open editor closes first).
    std::function<void(CriterionRow&)> beforeRemove;

private:
    std::unique_ptr<CriterionRow>& Take(std::unique_ptr<CSearchProperty> criterion);
    void Erase(size_t index);

    CDataManager* database_;
    ISearchAdvancedHost& host_;
    std::vector<std::unique_ptr<CriterionRow>> rows_;
    std::map<uint16_t, CriterionRow*> byKey_;
    bool modified_ = false;
    int32_t calendarFieldId_ = -1;
    int64_t calendarFieldDBID_ = 0;
};
