// What tesseract reads in part of a program test's screenshot, dark text on light and light on
// dark alike: the status bar's and the thumbnails' lines as a person reads them.
#pragma once

#include <filesystem>
#include <string>

#include <wx/gdicmn.h>

#include "ProgramTesting/ProgramHarness.h"

// The texts read in `area` of the picture `shot`, both polarities, each followed by "|";
// `scratch` is a file the crop may be written to.
inline std::string TextIn(const std::filesystem::path& shot, const wxRect& area, const std::filesystem::path& scratch) {
    using testing_program::Output;
    std::string text;
    for (const char* polarity : {"", "-negate"}) {
        Output("convert '" + shot.string() + "' -crop " + std::to_string(area.width) + "x" +
               std::to_string(area.height) + "+" + std::to_string(area.x) + "+" + std::to_string(area.y) +
               " +repage -colorspace Gray " + polarity + " -resize 400% '" + scratch.string() + "'");
        text += Output("tesseract '" + scratch.string() + "' - --psm 7 2>/dev/null") + "|";
    }
    return text;
}
