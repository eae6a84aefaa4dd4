// A picture of a window left for a person to look at, when LUMVUE_SHOT_DIR names a folder.
#pragma once

#include <cstdlib>
#include <string>

#include <wx/image.h>

inline void KeepShot(const wxImage& shot, const std::string& name) {
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) shot.SaveFile(std::string(dir) + "/" + name + ".png", wxBITMAP_TYPE_PNG);
}
