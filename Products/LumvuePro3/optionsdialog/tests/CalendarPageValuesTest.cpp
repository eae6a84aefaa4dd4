// The calendar and categories pages' values over a fresh options container in a registry of the
// test's own: each value changed alone writes only itself, the date-field pairs, and the restore
// columns.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "OptionsDialog/CalendarPageValues.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "TempHive.h"

namespace CalendarPageValuesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

using CalendarPageValuesTest = TempHiveTest;

// Needs changedTo to differ from fresh at every position; an equal pair would make the second Save
// return 0 instead of 1.
template <class Values>
void EachValueAloneWritesOnlyItself(const wchar_t* key, const typename Values::Values& fresh,
                                    const typename Values::Values& changedTo) {
    for (size_t changed = 0; changed < fresh.size(); ++changed) {
        // A key of its own per position keeps the value stored in one round out of the next, which
        // has to start from the fresh values again.
        COptions options(key + std::to_wstring(changed));
        Values values;
        values.Load(options);
        EXPECT_EQ(values.Current(), fresh);
        // Saving straight after loading must count nothing, so the 1 below comes from the changed
        // value alone.
        EXPECT_EQ(values.Save(options), 0);
        values[int(changed)] = changedTo[changed];
        EXPECT_EQ(values.Save(options), 1) << changed;
        typename Values::Values wanted = fresh;
        wanted[changed] = changedTo[changed];
        // A second instance reads the container back, so a Save that only counted the change
        // without storing it, or touched a neighbour, fails here.
        Values stored;
        stored.Load(options);
        EXPECT_EQ(stored.Current(), wanted) << changed;
    }
}

}  // namespace

TEST_F(CalendarPageValuesTest, EachValueAloneWritesOnlyItself) {
    // With position 2 changed, the calendar has to read back as 0, 8, 11, 0, 0.
    EachValueAloneWritesOnlyItself<CCalendarPageValues>(L"Software\\Vyk Systems\\CalendarAlone", {0, 8, 76, 0, 0},
                                                        {6, 1, 11, 1, 1});
    EachValueAloneWritesOnlyItself<CCategoriesPageValues>(L"Software\\Vyk Systems\\CategoriesAlone",
                                                          {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0});
    // Through the group: the date field as the calendar reads it.
    COptions options(L"Software\\Vyk Systems\\CalendarGroup");
    CCalendarPageValues values;
    values.Load(options);
    // Only the field moves to 10; the group must stay 8, although 8 and 10 together are no
    // button's pair.
    values[kCalendarTag] = 10;
    values.Save(options);
    EXPECT_EQ(options.GetCalendarViewOptions().Lock()->m_field, 10);
    EXPECT_EQ(options.GetCalendarViewOptions().Lock()->m_group, 8);
}

TEST_F(CalendarPageValuesTest, DateFieldPairs) {
    EXPECT_EQ(CalendarDateFieldButton(2, 18), 3150);
    EXPECT_EQ(CalendarDateFieldButton(8, 76), 3151);
    EXPECT_EQ(CalendarDateFieldButton(1, 10), 3152);
    EXPECT_EQ(CalendarDateFieldButton(1, 11), 3153);
    EXPECT_EQ(CalendarDateFieldButton(2, 76), 0) << "a pair outside the four has no button";
    EXPECT_EQ(CalendarDateFieldButton(0, 0), 0);
}

TEST_F(CalendarPageValuesTest, RestoreColumns) {
    COptions options(L"Software\\Vyk Systems\\CalendarRestore");
    {
        // The block ends the lock's lifetime before Load goes to the same options.
        auto lock = options.GetCalendarViewOptions().Lock();
        lock->m_startOfWeek = 1;
        lock->m_group = 3;
        // 76 is also the restore value, so only three of these four settings differ afterwards: 1
        // to 0, 3 to 8 and 1 to 0.
        lock->m_field = 76;
        lock->m_use24HourClock = 1;
    }
    CCalendarPageValues calendar;
    calendar.Load(options);
    // Restoring changes the values in memory only; the options keep the old ones until Save, which
    // is why Save still finds three differences.
    calendar.RestoreDefaults();
    EXPECT_EQ(calendar.Current(), (CCalendarPageValues::Values{0, 8, 76, 0, 0}));
    EXPECT_EQ(calendar.Save(options), 3) << "only what differs from the stored values";
    CCategoriesPageValues categories;
    // The lock is a temporary that ends with this statement, before Load. One switch turned off
    // gives the single write expected below.
    options.GetCategoryTreeOptions().Lock()->m_showEasySelect = 0;
    categories.Load(options);
    categories.RestoreDefaults();
    EXPECT_EQ(categories.Current(), (CCategoriesPageValues::Values{1, 1, 1, 1, 1}));
    EXPECT_EQ(categories.Save(options), 1);
}

}  // namespace
}  // namespace CalendarPageValuesTest_cpp
