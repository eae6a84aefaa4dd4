// A window as the X server shows it, read back by ImageMagick's `import` (a tool of its own, not
// our drawing code); an empty image when the screen cannot be read.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/image.h>
#include <wx/window.h>

inline wxImage CaptureFromScreen(const wxWindow* window) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    const wxPoint at = window->GetScreenPosition();
    const wxSize size = window->GetSize();
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("lumvue-screen-shot-" + std::to_string(::getpid()) + ".png")).string();
    const std::string command = "import -window root -crop " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                                "+" + std::to_string(at.x) + "+" + std::to_string(at.y) + " +repage " + path;
    if (std::system(command.c_str()) != 0) return wxImage();
    wxImage image(path, wxBITMAP_TYPE_PNG);
    std::filesystem::remove(path);
    return image;
}
