// What the filter pages' window tests share: a click as the user makes it, a settings text as the
// preset strip hands it over, and the page's picture as the screen shows it inside its frame.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "Edit/PagePresets.h"
#include "EditWindowTesting.h"
#include "ProgramTesting/ScreenArea.h"

// A click at `at` (the middle by default) of the window's client area.
inline void ClickWindow(wxWindow* window, wxPoint at = wxDefaultPosition) {
    if (at == wxDefaultPosition) at = wxPoint(window->GetClientSize().x / 2, window->GetClientSize().y / 2);
    wxUIActionSimulator mouse;
    mouse.MouseMove(window->ClientToScreen(at));
    Pump([] { return true; }, 20);
    mouse.MouseClick();
}

// A preset entry holding `text` with its terminator.
inline CPresetItem PresetItemOf(const std::wstring& text) {
    CPresetItem item{L"", std::vector<wchar_t>(text.begin(), text.end())};
    item.data.push_back(0);
    return item;
}

// A preset list that keeps what a page adds: name and text (its terminator dropped).
struct KeptPresets : IDefaultConfigListSet {
    std::vector<std::pair<std::wstring, std::wstring>> entries;
    void AddDefaultConfig(const DefaultConfig& config) override {
        entries.emplace_back(config.name, std::wstring(config.data, config.size / sizeof(wchar_t) - 1));
    }
};

// Every built-in preset of `page` through page -> text -> page -> text: both texts are the preset's
// bytes; `count` is how many presets the page has.
template <class Page> void ExpectPresetsRoundTrip(Page* page, size_t count) {
    KeptPresets list;
    ASSERT_EQ(page->AddDefaultPresets(&list), 1);
    ASSERT_EQ(list.entries.size(), count);
    for (const auto& [name, text] : list.entries) {
        EXPECT_FALSE(name.empty());
        CPresetItem item = PresetItemOf(text);
        page->LoadSettings(&item, 0);
        std::wstring first, second;
        page->GetSettings(first);
        CPresetItem again = PresetItemOf(first);
        page->LoadSettings(&again, 0);
        page->GetSettings(second);
        EXPECT_EQ(first, text);
        EXPECT_EQ(second, first);
    }
}

// The page's background and its controls are on the screen: more than one colour shows.
inline bool ShowsMoreThanOneColour(const wxImage& image) {
    const unsigned char* p = image.GetData();
    const size_t bytes = size_t(image.GetWidth()) * size_t(image.GetHeight()) * 3;
    for (size_t i = 3; i < bytes; ++i)
        if (p[i] != p[i % 3]) return true;
    return false;
}

// The part of the page inside `frame` as the screen shows it (the sheet makes pages taller than
// the frame), once painted.
inline wxImage PageShot(wxWindow* page, wxWindow* frame) {
    wxImage shot;
    Pump([&] {
        page->Refresh();
        page->Update();
        const wxRect visible = wxRect(page->GetScreenPosition(), page->GetClientSize())
                                   .Intersect(wxRect(frame->GetScreenPosition(), frame->GetClientSize()));
        shot = CaptureScreenArea(visible);
        return shot.IsOk() && ShowsMoreThanOneColour(shot);
    });
    return shot;
}
