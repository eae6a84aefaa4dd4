// A part of the screen as the X server shows it, read back by ImageMagick's `import` (a tool of
// its own, not our drawing code); an empty image when the screen cannot be read.
#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/gdicmn.h>
#include <wx/image.h>

inline wxImage CaptureScreenArea(const wxRect& area) {
    static std::atomic<int> shots{0};
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("lumvue-screen-" + std::to_string(::getpid()) + "-" + std::to_string(++shots) + ".png"))
                                 .string();
    const std::string command = "import -window root -crop " + std::to_string(area.width) + "x" +
                                std::to_string(area.height) + "+" + std::to_string(area.x) + "+" + std::to_string(area.y) +
                                " +repage " + path;
    if (std::system(command.c_str()) != 0) return wxImage();
    wxImage image(path, wxBITMAP_TYPE_PNG);
    std::filesystem::remove(path);
    return image;
}
