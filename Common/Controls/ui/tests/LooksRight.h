// What a person checks on a window before comparing it with its reference picture (which was
// recorded from our own output, so it only catches change): text stands out from its
// background, no control lies outside its window, and a pane that should show something does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/image.h>
#include <wx/window.h>

#include "ProgramTesting/TextContrast.h"

namespace looks {

// A pane that should show something is not all its background: at least 1 % of it differs.
inline ::testing::AssertionResult HasContent(const wxImage& image, const wxRect& area, const wxColour& background) {
    const wxRect inside = area.Intersect(wxRect(image.GetSize()));
    if (inside.IsEmpty()) return ::testing::AssertionFailure() << "pane lies outside the picture";
    size_t differing = 0;
    for (int y = inside.GetTop(); y <= inside.GetBottom(); ++y)
        for (int x = inside.GetLeft(); x <= inside.GetRight(); ++x) differing += PixelAt(image, x, y) != background;
    if (differing * 100 < size_t(inside.width) * size_t(inside.height))
        return ::testing::AssertionFailure() << "pane at " << inside.x << "," << inside.y << " " << inside.width << "x"
                                             << inside.height << " is empty (" << differing << " pixels other than "
                                             << background.GetAsString(wxC2S_HTML_SYNTAX) << ")";
    return ::testing::AssertionSuccess();
}

// Where a window draws: its best size from its place, within its size (a check box wider than its
// text draws nothing in the rest).
inline wxRect DrawnRect(const wxWindow* window) {
    const wxRect rect = window->GetRect();
    const wxSize best = window->GetBestSize();
    return wxRect(rect.GetPosition(), wxSize(std::min(rect.width, best.x), std::min(rect.height, best.y)));
}

// Every shown window below `top` draws inside its parent, where it can be seen and reached: in
// the parent's client area, or for a frame's own bars in the frame. Top-level windows (dialogs,
// pop-ups) have their own place and are not checked.
inline ::testing::AssertionResult ControlsInsideTheirWindows(const wxWindow* top) {
    std::string outside;
    auto walk = [&](auto&& self, const wxWindow* parent) -> void {
        const wxRect client(parent->IsTopLevel() ? parent->GetSize() : parent->GetClientSize());
        for (const wxWindow* child : parent->GetChildren()) {
            if (!child->IsShown() || child->IsTopLevel()) continue;
            const wxRect drawn = DrawnRect(child);
            if (!drawn.IsEmpty() && !client.Contains(drawn))
                outside += " " + wxString(child->GetClassInfo()->GetClassName()).ToStdString() + " '" +
                           child->GetName().ToStdString() + "' at " + std::to_string(drawn.x) + "," +
                           std::to_string(drawn.y) + " " + std::to_string(drawn.width) + "x" +
                           std::to_string(drawn.height) + " in " + std::to_string(client.width) + "x" +
                           std::to_string(client.height) + ";";
            self(self, child);
        }
    };
    walk(walk, top);
    if (!outside.empty()) return ::testing::AssertionFailure() << "outside their window:" << outside;
    return ::testing::AssertionSuccess();
}

// The labels of the shown texts, buttons, check boxes and radio buttons below `top` read well in `shot`, a picture of the screen whose
// top-left corner is at `origin` on it (one that shows all of them).
inline ::testing::AssertionResult LabelsAreReadable(const wxWindow* top, const wxImage& shot, const wxPoint& origin) {
    std::string unreadable;
    auto walk = [&](auto&& self, const wxWindow* parent) -> void {
        for (const wxWindow* child : parent->GetChildren()) {
            if (!child->IsShownOnScreen() || child->IsTopLevel()) continue;
            const bool drawsLabel = child->IsKindOf(wxCLASSINFO(wxStaticText)) || child->IsKindOf(wxCLASSINFO(wxAnyButton)) ||
                                    child->IsKindOf(wxCLASSINFO(wxCheckBox)) || child->IsKindOf(wxCLASSINFO(wxRadioButton));
            if (drawsLabel && !child->GetLabel().empty()) {
                wxRect rect = DrawnRect(child);
                rect.SetPosition(child->GetScreenPosition() - origin);
                // A label of a scrolled page that its windows show only in part (or not at all) is
                // read once it is scrolled into view; a window too small for its controls is
                // ControlsInsideTheirWindows' to find.
                wxRect seen = rect;
                for (const wxWindow* up = parent; up && up != top && !up->IsTopLevel(); up = up->GetParent())
                    seen.Intersect(wxRect(up->GetScreenPosition() + up->GetClientAreaOrigin() - origin, up->GetClientSize()));
                if (seen != rect) {
                    // partly or wholly scrolled out of sight
                } else if (!wxRect(shot.GetSize()).Contains(rect)) {
                    unreadable += " '" + child->GetLabel().ToStdString() + "' lies outside the picture;";
                } else if (const auto readable = TextIsReadable(shot, rect); !readable)
                    unreadable += " '" + child->GetLabel().ToStdString() + "': " + readable.message() + ";";
            }
            self(self, child);
        }
    };
    walk(walk, top);
    if (!unreadable.empty()) return ::testing::AssertionFailure() << "labels hard to read:" << unreadable;
    return ::testing::AssertionSuccess();
}

}  // namespace looks
