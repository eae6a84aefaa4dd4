// The updates a browser frame sends to its observers and the panes send it. The kind numbers
// are in Notify/UpdateKinds.h. An update lives for one notification: a receiver that needs its
// data later copies it (the cross-mode ones with Clone).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Browser/IBrowser.h"
#include "Catalog/records/QueryRecords.h"
#include "Data/DateRange.h"
#include "Data/DirEntryRefCountPtr.h"
#include "Data/DirRefTable.h"
#include "Foundation/CalDateTime.h"
#include "Foundation/Observer.h"
#include "Notify/UpdateKinds.h"
#include "Notify/ViewerUpdates.h"  // the item, item-table and options records (kinds 11-17, 36)

// Kind 16: `newEntry` stands for `oldEntry` (same file, new item). Both handles are released
// with the update.
class DirEntrySwappedUT : public UpdateType {
public:
    DirEntrySwappedUT() : UpdateType(kUpdateDirEntrySwapped) {}
    DirEntryRefCountPtr oldEntry;
    DirEntryRefCountPtr newEntry;
};

// Kind 19: the folder trees are reread.
class FoldersRefreshUT : public UpdateType {
public:
    explicit FoldersRefreshUT(int32_t value = 0) : UpdateType(kUpdateFoldersRefresh), value(value) {}
    int32_t value;
};

// Kinds 26 (the ranges selected in the calendar source) and 27 (one range picked). The update
// owns its ranges: all go with it.
class CalendarSelDateRangesUpdatedUT : public UpdateType {
public:
    explicit CalendarSelDateRangesUpdatedUT(int32_t kind) : UpdateType(kind) { ranges.reserve(32); }
    std::vector<std::unique_ptr<CCalendarDateRange>> ranges;
    CCalendarDateRange range;
};

// Kinds 25 (the collection's first to last date) and 28 (one day's information changed: both
// ends are that day at 00:00:00). A plain value: a receiver copies it whole.
class CalendarDateRangeUT : public UpdateType {
public:
    CalendarDateRangeUT() = default;
    CalendarDateRangeUT(int32_t kind, const CalDateTime& start, const CalDateTime& end)
        : UpdateType(kind), Start(start), End(end) {}
    CalDateTime Start;
    CalDateTime End;
};

// Kinds 22 to 24: item counts per month, day or hour. The sender's update points at the sender's
// array and owns nothing; it ends with the notification. A receiver that needs the counts later
// takes CloneForPosting during Update and posts that: the clone owns a copy of every record.
class CalendarDateCountSetUT : public UpdateType {
public:
    CalendarDateCountSetUT() = default;
    CalendarDateCountSetUT(int32_t kind, CDBDateCountRec* records, int32_t count)
        : UpdateType(kind), Records(records), Count(count) {}
    CalendarDateCountSetUT(const CalendarDateCountSetUT&) = delete;
    CalendarDateCountSetUT& operator=(const CalendarDateCountSetUT&) = delete;

    // Same kind and count, each record's date and item IDs copied; null when memory runs out, so
    // that nothing is posted. A count below 1 (or no array) gives a clone of no records.
    std::unique_ptr<CalendarDateCountSetUT> CloneForPosting() const;

    CDBDateCountRec* Records = nullptr;
    int32_t Count = 0;

private:
    std::unique_ptr<CDBDateCountRec[]> m_owned;  // a clone's records; empty in the sender's update
};

// Kind 30: the quick-search text; `mode` is the browser option "SimpleSearch" when it was built.
class SimpleSearchUT : public UpdateType {
public:
    SimpleSearchUT(std::wstring text, int32_t mode) : UpdateType(kUpdateSimpleSearch), text(std::move(text)), mode(mode) {}
    std::wstring text;
    int32_t mode;
};

// Kinds 31 (a batch of results) and 33 (the search ended). The table is not the update's: the
// sender frees it after the notification; it may be null.
class SearchResultsUT : public UpdateType {
public:
    SearchResultsUT(int32_t kind, CDirRefTable* results) : UpdateType(kind), results(results) {}
    CDirRefTable* results;
};

// Kind 43: the category trees are reread.
class CategoriesRefreshUT : public UpdateType {
public:
    explicit CategoriesRefreshUT(int32_t value = 0) : UpdateType(kUpdateCategoriesRefresh), value(value) {}
    int32_t value;
};

// Kind 61: copy the file-list settings of `sender` (FileListSyncFlag bits).
class FileListSyncUT : public CrossModeUpdate {
public:
    FileListSyncUT(IBrowser* sender, int32_t flags) : sender(sender), flags(flags) { kind = kUpdateFileListSync; }
    CrossModeUpdate* Clone() const override { return new FileListSyncUT(sender, flags); }
    IBrowser* sender;
    int32_t flags;
};

// Kind 62: the description of a calendar event changed in `sender`.
class CalendarDescriptionSyncUT : public CrossModeUpdate {
public:
    CalendarDescriptionSyncUT(IBrowser* sender, const CalendarDateRecord& date, std::wstring description)
        : sender(sender), date(date), description(std::move(description)) {
        kind = kUpdateCalendarDescriptionSync;
    }
    CrossModeUpdate* Clone() const override { return new CalendarDescriptionSyncUT(sender, date, description); }
    IBrowser* sender;
    CalendarDateRecord date;
    std::wstring description;
};
