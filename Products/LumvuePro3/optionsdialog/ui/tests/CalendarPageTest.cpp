// The calendar and categories pages reached through the browser frame's Tools > Options...: a
// stored date field outside the four checks no button and stays; 3152 after 3153 changes only the
// tag; the categories' tool-tip box follows easy-select and keeps its mark.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>

#include "LooksRight.h"
#include "OptionsDialog/OptionsPageTable.h"
#include "OptionsDialogUI/OptionsCalendarDlg.h"
#include "OptionsDialogUI/OptionsDlg.h"
#include "OptionsTestHelpers.h"
#include "PageTesting.h"
#include "Options/Options.h"
#include "Options/TreeOptions.h"
#include "ReferenceImage.h"
#include "ToolsOptions.h"
#include "WindowTesting.h"

namespace CalendarPageTest_cpp {
namespace {
namespace {

using namespace options_testing;

// Needs no folder of its own, as these pages are tested on values alone; it only readies the PNG
// handler for the pictures and the test resources.
class CalendarPageTest : public testing::Test {
protected:
    void SetUp() override {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        UseTestResources();
    }
};

}  // namespace

TEST_F(CalendarPageTest, DateFieldOutsideTheFourStays) {
    using Page = COptionsCalendarDlg;
    // Points at the options handed to the first callback, so that the second one can read what OK
    // has stored in them.
    COptions* kept = nullptr;
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\CalendarOutsideTest",
        [&](COptions& options) {
            kept = &options;
            auto lock = options.GetCalendarViewOptions().Lock();
            lock->m_group = 3;
            // 99 belongs to none of the entries of kCalendarDateFields, so no radio button can
            // stand for the stored pair of 3 and 99.
            lock->m_field = 99;
            lock->m_startOfWeek = 1;
        },
        [&](COptionsDlg& dialog, Page& page) {
            for (const CalendarDateField& field : kCalendarDateFields)
                EXPECT_FALSE(Control<wxRadioButton>(page, field.control)->GetValue()) << field.control;
            EXPECT_EQ(Control<wxChoice>(page, Page::kStartOfWeek)->GetStringSelection(), "Monday");
            EXPECT_TRUE(Control<wxRadioButton>(page, Page::kClock12)->GetValue());
            // Another setting is changed before OK so that the page has something to store. The
            // date pair must come through that store as 3 and 99, and not be replaced by a
            // button's values just because none is checked.
            ChooseRadio(page, Page::kClock24);
            Click(&dialog, wxID_OK);
            auto lock = kept->GetCalendarViewOptions().Lock();
            EXPECT_EQ(lock->m_group, 3);
            EXPECT_EQ(lock->m_field, 99);
            EXPECT_EQ(lock->m_use24HourClock, 1);
        });
}

TEST_F(CalendarPageTest, LaterFieldChangesOnlyTheTag) {
    using Page = COptionsCalendarDlg;
    COptions* kept = nullptr;
    int flags = 0;
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\CalendarTagTest",
        [&](COptions& options) {
            kept = &options;
            auto lock = options.GetCalendarViewOptions().Lock();
            // Group 1 with field 11 is the pair that checks button 3153.
            lock->m_group = 1;
            lock->m_field = 11;
        },
        [&](COptionsDlg& dialog, Page& page) {
            EXPECT_TRUE(Control<wxRadioButton>(page, 3153)->GetValue());
            ShootPage(dialog, "options-calendar");
            // Choosing 3152 takes the tag from 11 to 10 and leaves the group at 1. Both are read
            // from the page's working values, before anything is stored.
            ChooseRadio(page, 3152);
            EXPECT_EQ(page.Values()[kCalendarGroup], 1);
            EXPECT_EQ(page.Values()[kCalendarTag], 10);
            // Moves the filter choice away from its default, so that the restore on the next line
            // has to bring it back; the stored 0 at the end confirms it.
            ChooseRadio(page, Page::kUseFilters);
            page.RestoreDefaults();
            EXPECT_TRUE(Control<wxRadioButton>(page, 3151)->GetValue());
            EXPECT_TRUE(Control<wxRadioButton>(page, Page::kNoFilters)->GetValue());
            // Restore has moved the check to 3151. Choosing 3152 once more gives the tag 10 on top
            // of the restored group, so the options must end with 1 and 10.
            ChooseRadio(page, 3152);
            Click(&dialog, wxID_OK);
            flags = dialog.GetChangeFlags();
            auto lock = kept->GetCalendarViewOptions().Lock();
            EXPECT_EQ(lock->m_group, 1);
            EXPECT_EQ(lock->m_field, 10);
            EXPECT_EQ(lock->m_useFileListFilters, 0);
        });
    EXPECT_EQ(flags & int(kChangeCalendar), int(kChangeCalendar));
}

TEST_F(CalendarPageTest, CategoriesTooltipFollowsEasySelect) {
    using Page = COptionsCategoriesDlg;
    COptions* kept = nullptr;
    int flags = 0;
    RunToolsOptions<Page>(
        L"Software\\Vyk Systems\\CategoriesPageTest",
        [&](COptions& options) {
            kept = &options;
            // Only easy-select is preset. The tool-tip mark keeps its default, ticked, which is
            // why the box is found disabled and ticked at once.
            options.GetCategoryTreeOptions().Lock()->m_showEasySelect = 0;
        },
        [&](COptionsDlg& dialog, Page& page) {
            auto* tooltip = Control<wxCheckBox>(page, Page::kEasySelectTooltip);
            EXPECT_FALSE(tooltip->IsEnabled());
            EXPECT_TRUE(tooltip->GetValue()) << "disabled, it keeps its stored state";
            // The toggles run in pairs. Easy-select goes from 0 to 1 and enables the tool-tip box,
            // the tool-tip is unticked while it can be, and easy-select goes back to 0. The
            // unticked mark has to survive that last step, so that a page which reset it to its
            // default on disabling would fail.
            ToggleBox(page, Page::kEasySelect);
            EXPECT_TRUE(tooltip->IsEnabled());
            ShootPage(dialog, "options-categories");
            ToggleBox(page, Page::kEasySelectTooltip);
            ToggleBox(page, Page::kEasySelect);
            EXPECT_FALSE(tooltip->IsEnabled());
            EXPECT_FALSE(tooltip->GetValue()) << "clearing easy-select keeps the mark";
            ToggleBox(page, Page::kConfirmFileRemoval);
            Click(&dialog, wxID_OK);
            flags = dialog.GetChangeFlags();
            auto lock = kept->GetCategoryTreeOptions().Lock();
            EXPECT_EQ(lock->m_showEasySelect, 0);
            EXPECT_EQ(lock->m_easySelectTooltip, 0);
            EXPECT_EQ(lock->m_confirmFileRemoval, 0);
            // Never touched by the test; still 1, it shows that unticking the file removal box did
            // not spill over to the neighbouring confirmation.
            EXPECT_EQ(lock->m_confirmDelWithAssigned, 1);
        });
    EXPECT_EQ(flags & int(kChangeCategories), int(kChangeCategories));
}

}  // namespace
}  // namespace CalendarPageTest_cpp
