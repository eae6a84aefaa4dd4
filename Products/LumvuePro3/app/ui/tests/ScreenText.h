// What tesseract reads in part of a program test's screenshot, dark text on light and light on
// dark alike: the status bar's and the thumbnails' lines as a person reads them.
#pragma once

#include <filesystem>
#include <string>

#include <wx/gdicmn.h>

#include "ProgramTesting/ProgramHarness.h"

// The texts read in `area` of the picture `shot`, both polarities, each followed by "|";
// `scratch` is a file the crop may be written to. The crop is enlarged `percent` times a hundred
// for the reader; `psm` is tesseract's page layout (7: one line, 6: a block).
inline std::string TextIn(const std::filesystem::path& shot, const wxRect& area, const std::filesystem::path& scratch,
                          const char* psm = "7", int percent = 400) {
    using testing_program::Output;
    std::string text;
    for (const char* polarity : {"", "-negate"}) {
        Output("convert '" + shot.string() + "' -crop " + std::to_string(area.width) + "x" +
               std::to_string(area.height) + "+" + std::to_string(area.x) + "+" + std::to_string(area.y) +
               " +repage -colorspace Gray " + polarity + " -resize " + std::to_string(percent) + "% '" +
               scratch.string() + "'");
        // On one thread, as `looks::WordsIn` reads: tesseract's OpenMP threads wait for each
        // other by spinning, and beside other tests on a machine whose processors are all busy
        // one line took up to 50 s instead of 0.3 s.
        text += Output("OMP_THREAD_LIMIT=1 tesseract '" + scratch.string() + "' - --psm " + psm + " 2>/dev/null") + "|";
    }
    return text;
}
