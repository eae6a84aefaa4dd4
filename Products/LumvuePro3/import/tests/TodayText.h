// Today's local date in a strftime format, as the tests of dated subfolders expect their names.
#pragma once

#include <ctime>
#include <string>

inline std::string TodayText(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[64];
    std::strftime(text, sizeof text, format, &local);
    return text;
}
