/*
 * Checks how text, dates and numbers reach the catalog fields of a selection, and when a text
 * field may write at all. The TextFieldState tests drive one field in the order a page would:
 * Load, the entry question, Confirm, Changed, then OnLeave, whose result says whether to write.
 * Most of the others hand items and a manager to the write functions, then compare the written and
 * failed counts with what GetMetadataValue reads back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Properties/CatalogFieldWrites.h"
#include "PropsFixture.h"
#include "ScratchFolder.h"
#include "Win/TextCodec.h"

namespace CatalogFieldWritesTest_cpp {
namespace {
namespace {

using Leave = TextFieldState::Leave;

// Gives the empty string both for a field that can't be read and for one holding empty text, so
// the checks against L"" don't tell the two apart.
std::wstring Text(const DirEntryRefCountPtr& item, int32_t field) {
    MetadataValue value;
    std::wstring text;
    if (item->GetMetadataValue(field, value, 0, true)) value.GetText(text);
    return text;
}

}  // namespace

// Entry, confirmation and leaving, as the catalog page's text fields go through them.
TEST(TextFieldState, ConfirmationTable) {
    struct Case {
        const char* what;
        bool multi;
        bool confirm;       // Yes to the question
        const wchar_t* typed;  // null: nothing typed
        bool asks;
        Leave leave;
    };
    const Case cases[] = {
        {"single value, unchanged", false, false, nullptr, false, Leave::Nothing},
        {"single value, typed", false, false, L"new", false, Leave::Write},
        {"single value, typed back to what it was", false, false, L"old", false, Leave::Nothing},
        {"multi value, Yes, typed", true, true, L"new", true, Leave::Write},
        {"multi value, Yes, left unchanged", true, true, nullptr, true, Leave::RestoreMultiple},
        {"multi value, Yes, typed and erased", true, true, L"", true, Leave::RestoreMultiple},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextFieldState state;
        state.Load(c.multi ? L"(multiple values)" : L"old", c.multi);
        EXPECT_EQ(state.AsksOnEntry(), c.asks);
        if (c.confirm) {
            state.Confirm();
            EXPECT_FALSE(state.AsksOnEntry()) << "confirmed once, the field is the user's";
            EXPECT_EQ(state.Shown(), L"");
        }
        // Starts from what the control would show: the loaded text, or nothing once confirmed. A
        // row with nothing typed passes this straight to OnLeave.
        std::wstring text = state.Shown();
        if (c.typed) {
            // An empty string is not null, so the typed-and-erased row comes through here too, and
            // must restore the field rather than blank every item.
            text = c.typed;
            // Changed alone does not force a write: typing "old" over "old" calls it, and leaving
            // still gives Nothing.
            state.Changed();
        }
        EXPECT_EQ(state.OnLeave(text), c.leave);
        EXPECT_FALSE(state.IsEdited());
        if (c.leave == Leave::Write) {
            EXPECT_FALSE(state.IsMulti());
            EXPECT_EQ(state.Shown(), text);
        }
        if (c.leave == Leave::RestoreMultiple) {
            EXPECT_TRUE(state.AsksOnEntry()) << "the next entry asks again";
        }
    }
}

// No to the question leaves the field multi-valued; a new result forgets an edit.
TEST(TextFieldState, NoAndNewResults) {
    TextFieldState state;
    state.Load(L"(multiple values)", true);
    EXPECT_TRUE(state.AsksOnEntry());
    // Without Confirm the control still holds the multiple-values text, which must not be taken
    // for input and written to the items.
    EXPECT_EQ(state.OnLeave(L"(multiple values)"), Leave::Nothing);
    EXPECT_TRUE(state.IsMulti());
    state.Changed();
    state.Load(L"x", false);
    EXPECT_FALSE(state.IsEdited());
    EXPECT_EQ(state.OnLeave(L"x"), Leave::Nothing);
}

TEST(TextFieldWriteJob, ProgressThreshold) {
    // The product of the two arguments decides, and it must exceed 10,000: 60 times 200 is 12,000
    // and goes under progress, 50 times 200 is not enough.
    EXPECT_TRUE(WritesUnderProgress(60, 200));
    EXPECT_FALSE(WritesUnderProgress(50, 200));
    EXPECT_FALSE(WritesUnderProgress(100, 100)) << "exactly 10,000 is written directly";
    EXPECT_TRUE(WritesUnderProgress(10001, 1));
    EXPECT_FALSE(WritesUnderProgress(0, 1000000));
}

// Each control writes its own field; failures are counted, the others still written; the quit
// flag stops after the current item.
TEST(TextFieldWriteJob, WritesTheControlsFieldAndCountsFailures) {
    PropsManager f;
    TextFieldWriteJob job;
    job.manager = &f.manager;
    for (int i = 0; i < 4; ++i) {
        auto* item = new PropsItem(std::to_wstring(i) + L".jpg");
        // The refusing item sits between willing ones, so a job that gave up at the first failure
        // would leave item 3 without the text.
        item->refuseWrites = i == 1;
        job.items.Add(DirEntryRefCountPtr(item));
    }
    const std::pair<int, int32_t> controls[] = {{kCaptionEditId, 19}, {kAuthorEditId, 17}, {kNotesEditId, 20}};
    for (const auto& [control, field] : controls) {
        job.control = control;
        job.text = L"text " + std::to_wstring(control);
        const FieldWriteResult result = WriteTextFieldJob(job);
        EXPECT_EQ(result.written, 3);
        EXPECT_EQ(result.failed, 1);
        EXPECT_EQ(Text(job.items.GetAt(0), field), job.text);
        EXPECT_EQ(Text(job.items.GetAt(1), field), L"");
        EXPECT_EQ(Text(job.items.GetAt(3), field), job.text);
    }
    job.control = 3324;  // not a text field
    EXPECT_EQ(WriteTextFieldJob(job).written, 0);

    std::atomic<bool> quit{false};
    job.quit = &quit;
    job.control = kCaptionEditId;
    job.text = L"stopped";
    int steps = 0;
    // The callback runs once an item has been handled. Its first call raises quit when item 0 is
    // already written, so the count is 1 and the later items keep their old text.
    const FieldWriteResult stopped = WriteTextFieldJob(job, [&] {
        if (++steps == 1) quit = true;
    });
    EXPECT_EQ(stopped.written, 1);
    EXPECT_EQ(Text(job.items.GetAt(0), 19), L"stopped");
    // Still the caption from the first round of the loop above, where the text was built from the
    // control's number.
    EXPECT_EQ(Text(job.items.GetAt(2), 19), L"text 3315");
}

// The job may run on a progress dialog's thread while the interface thread reads other items of
// the same catalog (the ThreadSanitizer run watches it).
TEST(TextFieldWriteJob, RunsOffTheInterfaceThread) {
    PropsManager f;
    ScratchFolder folder;
    TextFieldWriteJob job;
    job.manager = &f.manager;
    job.control = kCaptionEditId;
    job.text = std::wstring(60, L'c');
    // Even numbers go to the job and odd ones to the reader, 200 each, so the two threads share
    // the catalog and manager but no item.
    CDirRefTable others;
    for (int i = 0; i < 400; ++i) {
        const std::wstring path = win::Utf8ToWide(folder.Write(std::to_string(i) + ".jpg", "x").string());
        f.catalog.AddAsset(path, {});
        (i % 2 ? others : job.items).Add(f.manager.GetDirEntry(path));
    }
    FieldWriteResult result;
    std::thread writer([&] { result = WriteTextFieldJob(job); });
    for (int i = 0; i < others.GetCount(); ++i) EXPECT_EQ(Text(others.GetAt(i), 19), L"");
    // The writer fills result without a lock, so it may be read only after the join.
    writer.join();
    EXPECT_EQ(result.written, 200);
    EXPECT_EQ(result.failed, 0);
    EXPECT_EQ(Text(job.items.GetAt(199), 19), job.text);
}

TEST(CatalogDate, WrittenAndClearedOnEveryItem) {
    PropsManager f;
    CDirRefTable items;
    for (int i = 0; i < 2; ++i) items.Add(MakeItem(std::to_wstring(i) + L".jpg"));
    const uint64_t date = 132000000000000000ull;
    EXPECT_EQ(WriteCatalogDate(items, date, &f.manager).written, 2);
    for (int i = 0; i < 2; ++i) {
        MetadataValue value;
        uint64_t read = 0;
        ASSERT_TRUE(items.GetAt(i)->GetMetadataValue(18, value, 0, true));
        ASSERT_TRUE(value.GetInt64(&read));
        EXPECT_EQ(read, date);
    }
    // A date of 0 clears the field, and clearing counts as a write.
    EXPECT_EQ(WriteCatalogDate(items, 0, &f.manager).written, 2);
    MetadataValue value;
    uint64_t read = 0;
    // Either way of clearing passes: with no value left, read keeps its initial 0, and a stored 0
    // reads the same.
    if (items.GetAt(0)->GetMetadataValue(18, value, 0, true) && value.HasValue()) value.GetInt64(&read);
    EXPECT_EQ(read, 0u);
}

// A date record any program may have put on the clipboard: each field must be in range.
TEST(CatalogDate, PastedRecordsAreCheckedFieldByField) {
    // The day limit depends on month and year: 29 February passes for 2024, a leap year, and fails
    // for 2023.
    struct Case {
        const char* name;
        SYSTEMTIME time;
        bool whole;
    };
    //                      year  month dow day hour min sec ms
    const std::vector<Case> cases{
        {"valid", {2024, 2, 4, 29, 23, 59, 59, 999}, true},
        {"month 13", {2024, 13, 0, 1, 0, 0, 0, 0}, false},
        {"month 0", {2024, 0, 0, 1, 0, 0, 0, 0}, false},
        {"day 0", {2024, 5, 0, 0, 0, 0, 0, 0}, false},
        {"30 February", {2024, 2, 0, 30, 0, 0, 0, 0}, false},
        {"29 February of a common year", {2023, 2, 0, 29, 0, 0, 0, 0}, false},
        {"31 April", {2024, 4, 0, 31, 0, 0, 0, 0}, false},
        {"hour 25", {2024, 5, 0, 1, 25, 0, 0, 0}, false},
        {"minute 60", {2024, 5, 0, 1, 0, 60, 0, 0}, false},
        {"second 60", {2024, 5, 0, 1, 0, 0, 60, 0}, false},
        {"millisecond 1000", {2024, 5, 0, 1, 0, 0, 0, 1000}, false},
        {"year 0 (an empty record)", {}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsWholeDateTime(c.time), c.whole) << c.name;
}

// The rating goes to every item; the tag only to items that keep catalog data.
TEST(CatalogNumbers, RatingAndTagWrittenToTheSelection) {
    PropsManager f;
    ScratchFolder folder;
    CDirRefTable selection;
    for (const char* name : {"a.jpg", "b.jpg"}) {
        const std::wstring path = win::Utf8ToWide(folder.Write(name, "x").string());
        f.catalog.AddAsset(path, {});
        selection.Add(f.manager.GetDirEntry(path));
    }
    selection.Add(MakeItem(L"loose.jpg"));  // kept by no data manager: no catalog data
    auto number = [](const DirEntryRefCountPtr& item, int32_t field) {
        MetadataValue value;
        // Starts at -1 so that an unreadable field can't pass for a stored 0.
        int32_t n = -1;
        if (item->GetMetadataValue(field, value, 0, true)) value.GetInt(&n);
        return n;
    };
    EXPECT_EQ(WriteCatalogNumber(selection, kCatalogRatingField, 4, &f.manager).written, 3);
    const FieldWriteResult tag = WriteCatalogNumber(selection, kCatalogTagField, 1, &f.manager);
    // The loose item is passed over and counts as neither written nor failed: 3 selected give 2
    // and 0.
    EXPECT_EQ(tag.written, 2);
    EXPECT_EQ(tag.failed, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(number(selection.GetAt(i), kCatalogRatingField), 4) << i;
    EXPECT_EQ(number(selection.GetAt(0), kCatalogTagField), 1);
    EXPECT_EQ(number(selection.GetAt(1), kCatalogTagField), 1);
    EXPECT_NE(number(selection.GetAt(2), kCatalogTagField), 1);
}

}  // namespace
}  // namespace CatalogFieldWritesTest_cpp
