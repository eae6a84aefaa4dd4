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

// Whether the picture's opaque pixels all lie somewhere in `area` with their own colours: an
// icon as a shot shows it, whatever it is drawn over. A picture without alpha shows nowhere.
inline bool ShowsPicture(const wxImage& area, const wxImage& picture) {
    if (!picture.IsOk() || !picture.HasAlpha() || !area.IsOk()) return false;
    const auto same = [&](int left, int top, int x, int y) {
        return picture.GetAlpha(x, y) < 255 || (area.GetRed(left + x, top + y) == picture.GetRed(x, y) &&
                                                 area.GetGreen(left + x, top + y) == picture.GetGreen(x, y) &&
                                                 area.GetBlue(left + x, top + y) == picture.GetBlue(x, y));
    };
    for (int top = 0; top + picture.GetHeight() <= area.GetHeight(); ++top)
        for (int left = 0; left + picture.GetWidth() <= area.GetWidth(); ++left) {
            bool all = true;
            for (int y = 0; all && y < picture.GetHeight(); ++y)
                for (int x = 0; all && x < picture.GetWidth(); ++x) all = same(left, top, x, y);
            if (all) return true;
        }
    return false;
}
