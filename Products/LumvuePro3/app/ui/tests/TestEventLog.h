// The started program's test event log (Common/Foundation/ui/testing) and the dates a listing of
// the log shows, as the program writes them.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramTesting/ProgramHarness.h"
#include "ProgramTesting/TestEventLog.h"

// exiftool's "2024:05:01 10:11:00" as the program writes a date and time in a listing:
// "5/1/2024 10:11:00 AM"; empty for a text that is no such date.
inline std::string ListedDate(const std::string& exif) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(exif.c_str(), "%d:%d:%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second) != 6) return {};
    char text[40];
    std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d %s", month, day, year, hour % 12 == 0 ? 12 : hour % 12,
                  minute, second, hour < 12 ? "AM" : "PM");
    return text;
}

// The date a listing must show for a picture: exiftool's DateTimeOriginal, or else the file's
// modified time as date(1) reads it, in the program's form.
inline std::string ExpectedDateTaken(const std::filesystem::path& file) {
    std::string taken = testing_program::Output("exiftool -s3 -DateTimeOriginal '" + file.string() + "'");
    if (taken.empty()) taken = testing_program::Output("date -r '" + file.string() + "' '+%Y:%m:%d %H:%M:%S'");
    return ListedDate(taken.substr(0, taken.find('\n')));
}
