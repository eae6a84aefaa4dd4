// Where the comparison windows' tests leave their pictures to be looked at, and the dark variant
// of the test theme when LUMVUE_SHOT_THEME=dark.
#pragma once

#include <cstdlib>
#include <string>

#include <gtk/gtk.h>
#include <wx/image.h>

#include "ReferenceImage.h"
#include "ShotTheme.h"

inline std::string ShotVariant() {
    const char* variant = std::getenv("LUMVUE_SHOT_THEME");
    return variant && std::string(variant) == "dark" ? "dark" : "light";
}

inline void SaveShot(const wxImage& shot, const std::string& name) {
    shot.SaveFile("/tmp/" + name + "-" + ShotVariant() + ".png", wxBITMAP_TYPE_PNG);
}

// Leaves the shot to be looked at; in the light variant it must also match its reference (the
// references are the light ones).
inline ::testing::AssertionResult ShotMatchesReference(const wxImage& shot, const std::string& name) {
    if (!shot.IsOk()) return ::testing::AssertionFailure() << "no shot of " << name;
    SaveShot(shot, name);
    return ShotVariant() == "dark" ? ::testing::AssertionSuccess() : MatchesReference(shot, name);
}
