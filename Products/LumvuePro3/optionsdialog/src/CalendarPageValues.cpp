/*
 * Builds the two tables that describe the calendar and category switches, and finds the button for
 * a calendar date field. Each table row joins an option's name and its read and write functions to
 * a control number, so a page can handle its values in a loop without naming the group members.
 */
#include "OptionsDialog/CalendarPageValues.h"

#include "GroupValue.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"

namespace {

// The member is a template argument, so each option gets its own pair of plain functions whose
// addresses fit in the row; no member pointer has to be stored.
template <int CCalendarViewOptions::*Member>
constexpr OptionValueAccess Calendar(const char* name) {
    return {name, &ReadValue<CCalendarViewOptions, &COptions::GetCalendarViewOptions, Member>,
            &WriteValue<CCalendarViewOptions, &COptions::GetCalendarViewOptions, Member>};
}

template <int CCategoryTreeOptions::*Member>
constexpr OptionValueAccess Categories(const char* name) {
    return {name, &ReadValue<CCategoryTreeOptions, &COptions::GetCategoryTreeOptions, Member>,
            &WriteValue<CCategoryTreeOptions, &COptions::GetCategoryTreeOptions, Member>};
}

// Group and field are two stored values behind the same control number, 3151, since together they
// name one date field.
const std::array<SwitchPageRow, kCalendarPageValueCount> kCalendarRows = {{
    {Calendar<&CCalendarViewOptions::m_startOfWeek>("CalendarStartOfWeek"), 3149, 0},
    {Calendar<&CCalendarViewOptions::m_group>("CalendarGroupName"), 3151, 8},
    {Calendar<&CCalendarViewOptions::m_field>("CalendarTagName"), 3151, 76},
    {Calendar<&CCalendarViewOptions::m_useFileListFilters>("CalendarUseFileListFilters"), 3281, 0},
    {Calendar<&CCalendarViewOptions::m_use24HourClock>("CalendarUse24HourClock"), 3157, 0},
}};

const std::array<SwitchPageRow, kCategoriesPageValueCount> kCategoriesRows = {{
    {Categories<&CCategoryTreeOptions::m_confirmDelWithAssigned>("CategoryConfirmDelWithAssigned"), 3158, 1},
    {Categories<&CCategoryTreeOptions::m_confirmDelWithSubDirs>("CategoryConfirmDelWithSubDirs"), 3159, 1},
    {Categories<&CCategoryTreeOptions::m_confirmFileRemoval>("CategoryConfirmFileRemoval"), 3160, 1},
    {Categories<&CCategoryTreeOptions::m_showEasySelect>("ShowCategoryTreeEasySelect"), 3304, 1},
    {Categories<&CCategoryTreeOptions::m_easySelectTooltip>("EnableCategoryTreeEasySelectTooltip"), 3455, 1},
}};

}  // namespace

const std::array<SwitchPageRow, kCalendarPageValueCount>& CalendarPageRows() { return kCalendarRows; }
const std::array<SwitchPageRow, kCategoriesPageValueCount>& CategoriesPageRows() { return kCategoriesRows; }

// Both numbers must match, because a tag alone does not identify a field; 0 means that no button
// stands for the pair.
int CalendarDateFieldButton(int group, int tag) {
    for (const CalendarDateField& field : kCalendarDateFields)
        if (field.group == group && field.tag == tag) return field.control;
    return 0;
}
