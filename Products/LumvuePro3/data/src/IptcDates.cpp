// The IPTC date-and-time pairs (2:30/2:35 release, 2:55/2:60 created) and the local dates of
// fields 359 and 361.
#include <ctime>

#include "Data/DirEntry.h"
#include "Data/MetadataImport.h"
#include "Data/MetadataValue.h"
#include "Metadata/IptcMetadata.h"
#include "Win/WinTime.h"

namespace {

// The local zone's offset east of UTC, in minutes, at the instant `utcSeconds`.
int LocalOffsetAt(int64_t utcSeconds) {
    const time_t t = time_t(utcSeconds);
    struct tm local {};
    if (!localtime_r(&t, &local)) return 0;
    return int(local.tm_gmtoff / 60);
}

// The local zone's offset east of UTC, in minutes, for a local wall time.
int LocalOffsetForWallTime(const SYSTEMTIME& wall) {
    struct tm tm {};
    tm.tm_year = wall.wYear - 1900;
    tm.tm_mon = wall.wMonth - 1;
    tm.tm_mday = wall.wDay;
    tm.tm_hour = wall.wHour;
    tm.tm_min = wall.wMinute;
    tm.tm_sec = wall.wSecond;
    tm.tm_isdst = -1;
    if (mktime(&tm) == time_t(-1)) return 0;
    return int(tm.tm_gmtoff / 60);
}

}  // namespace

void SetDateFromIptcItems(const IptcMetadataItem* date, const IptcMetadataItem* time, const DirEntryRefCountPtr& item,
                          int32_t field, const MetadataField* definition, int32_t writeMode) {
    if ((!date && !time) || !definition) return;
    SYSTEMTIME when{}, day{}, clock{};
    int zone = 0;
    if (date && date->GetDate(day)) when.wYear = day.wYear, when.wMonth = day.wMonth, when.wDay = day.wDay;
    const bool timed = time && time->GetTime(clock, zone);
    if (timed) {
        when.wHour = clock.wHour;
        when.wMinute = clock.wMinute;
        when.wSecond = clock.wSecond;
        when.wMilliseconds = clock.wMilliseconds;
    }
    FILETIME ft;
    if (!SystemTimeToFileTime(&when, &ft)) return;  // a date that does not convert is not stored
    if (date && timed) {
        // The instant the pair names, then the local offset the zone rules give at that instant.
        const int64_t utc = win::UnixSecondsFromFileTime(ft) - int64_t(zone) * 60;
        const int local = LocalOffsetAt(utc);
        if (local != zone) {
            const int64_t shift = int64_t(zone - local) * 60 * int64_t(kFileTimeTicksPerSecond);
            const uint64_t ticks = FileTimeToU64(ft);
            if (shift > 0 && uint64_t(shift) > ticks) return;
            ft = U64ToFileTime(uint64_t(int64_t(ticks) - shift));
        }
    }
    MetadataValue value;
    if (!value.SetInt64(definition, ft.dwLowDateTime, ft.dwHighDateTime)) return;
    if (item) item->SetMetadataValue(field, value, writeMode, false);
}

bool SetIptcItemsFromDate(const MetadataValue& value, IptcMetadataItem*& date, IptcMetadataItem*& time,
                          IptcMetadata& list) {
    int32_t field = -1;
    value.GetFieldID(&field);
    if (field != 359 && field != 361) return false;
    uint64_t ticks = 0;
    SYSTEMTIME when{};
    if (!value.GetInt64(&ticks)) return false;
    const FILETIME stored = U64ToFileTime(ticks);
    // IPTC dates have four year digits: a later date would be written malformed.
    if (!FileTimeToSystemTime(&stored, &when) || when.wYear > 9999) return false;
    const uint16_t dateSet = field == 359 ? 30 : 55;
    const uint16_t timeSet = field == 359 ? 35 : 60;
    if (!date) {
        date = new IptcMetadataItem(md::IptcKey(2, dateSet));
        list.AddEntry(date);
    }
    if (!time) {
        time = new IptcMetadataItem(md::IptcKey(2, timeSet));
        list.AddEntry(time);
    }
    list.Sort();
    const int zone = LocalOffsetForWallTime(when);
    const bool dateSetOk = date->SetDateTime(when, zone);
    const bool timeSetOk = time->SetDateTime(when, zone);
    return dateSetOk && timeSetOk;
}
