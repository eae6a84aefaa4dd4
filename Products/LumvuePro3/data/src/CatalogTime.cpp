// Local time, UTC and the catalog's date-time text.
#include "Data/AssetStoreParts.h"
#include "Win/WinTime.h"

// Converts by way of file times. The chain stops at the first step that fails, and utc is written
// only by the last one, so the result must be checked before utc is used.
bool LocalTimeToUtc(const SYSTEMTIME& local, SYSTEMTIME& utc) {
    FILETIME localFile{}, utcFile{};
    return SystemTimeToFileTime(&local, &localFile) && LocalFileTimeToFileTime(&localFile, &utcFile) &&
           FileTimeToSystemTime(&utcFile, &utc);
}

bool UtcToLocalTime(const SYSTEMTIME& utc, SYSTEMTIME& local) {
    FILETIME utcFile{}, localFile{};
    return SystemTimeToFileTime(&utc, &utcFile) && FileTimeToLocalFileTime(&utcFile, &localFile) &&
           FileTimeToSystemTime(&localFile, &local);
}

// Reads fields at fixed positions and does not check the separators: "2024031514:05:09.250" gives
// 15 March 2024, 14:05:09 and 250 ms. Ranges are not checked and wDayOfWeek stays 0.
SYSTEMTIME ParseDateTimeText(const std::wstring& text) {
    const std::wstring buffer = text.substr(0, 1999);
    // Stops at the first character that is not a digit or at the end of the text, so a missing
    // field becomes 0; the text "2024" gives month 0 and day 0.
    const auto number = [&](size_t from, size_t count) {
        WORD value = 0;
        for (size_t i = from; i < from + count && i < buffer.size(); ++i) {
            if (buffer[i] < L'0' || buffer[i] > L'9') break;
            value = WORD(value * 10 + (buffer[i] - L'0'));
        }
        return value;
    };
    SYSTEMTIME time{};
    time.wYear = number(0, 4);
    time.wMonth = number(4, 2);
    time.wDay = number(6, 2);
    time.wHour = number(8, 2);
    time.wMinute = number(11, 2);
    time.wSecond = number(14, 2);
    time.wMilliseconds = number(17, 3);
    return time;
}
