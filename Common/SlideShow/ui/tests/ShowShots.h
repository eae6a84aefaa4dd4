// The show tests' pictures of one colour each, and how a screen shot is found to show one, with
// room for the JPEG's error; the shots are read by ImageMagick (ProgramTesting/ScreenArea.h).
#pragma once

#include <cstdint>
#include <cstdlib>

#include <wx/image.h>

namespace slidetest {

struct Colour {
    const char* name;
    uint8_t r, g, b;
};
inline constexpr Colour kColours[] = {{"red", 255, 0, 0}, {"green", 0, 255, 0}, {"blue", 0, 0, 255}};

inline bool Shows(const wxImage& shot, const wxPoint& at, const Colour& colour) {
    const auto near = [](int a, int b) { return std::abs(a - b) < 60; };
    return shot.IsOk() && near(shot.GetRed(at.x, at.y), colour.r) && near(shot.GetGreen(at.x, at.y), colour.g) &&
           near(shot.GetBlue(at.x, at.y), colour.b);
}

}  // namespace slidetest
