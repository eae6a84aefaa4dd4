// What the calendar and categories pages of the options dialog decide without a window: their
// values in the order a save writes them, each read and written under its group's lock for that
// one value, with the values restore-defaults gives them; and the calendar's date-field buttons.
#pragma once

#include <array>

#include "OptionsDialog/SwitchPageValues.h"

enum CalendarPageValue : int {
    kCalendarStartOfWeek,  // 3149, the selected index
    kCalendarGroup,        // with the tag, chosen by 3150-3153
    kCalendarTag,
    kCalendarUseFileListFilters,  // 3281 (1) and 3282 (0)
    kCalendarUse24HourClock,      // 3157 (1) and 3154 (0)
    kCalendarPageValueCount
};

const std::array<SwitchPageRow, kCalendarPageValueCount>& CalendarPageRows();

// The metadata field by whose date the calendar places items, one per radio button.
struct CalendarDateField {
    int control;
    int group;
    int tag;
};
inline constexpr std::array<CalendarDateField, 4> kCalendarDateFields = {{
    {3150, 2, 18},
    {3151, 8, 76},
    {3152, 1, 10},
    {3153, 1, 11},
}};
// The button of the pair; 0 when the pair is none of the four.
int CalendarDateFieldButton(int group, int tag);

class CCalendarPageValues : public CSwitchPageValues<kCalendarPageValueCount> {
public:
    CCalendarPageValues() : CSwitchPageValues(CalendarPageRows()) {}
};

enum CategoriesPageValue : int {
    kCategoriesConfirmDelWithAssigned,  // 3158
    kCategoriesConfirmDelWithSubDirs,   // 3159
    kCategoriesConfirmFileRemoval,      // 3160
    kCategoriesEasySelect,              // 3304
    kCategoriesEasySelectTooltip,       // 3455, enabled only with 3304
    kCategoriesPageValueCount
};

const std::array<SwitchPageRow, kCategoriesPageValueCount>& CategoriesPageRows();

class CCategoriesPageValues : public CSwitchPageValues<kCategoriesPageValueCount> {
public:
    CCategoriesPageValues() : CSwitchPageValues(CategoriesPageRows()) {}
};
