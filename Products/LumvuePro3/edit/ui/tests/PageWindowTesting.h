// What the filter pages' window tests share: a registry of the test's own for the pages' settings,
// the group's sheet shown on a page in a frame of the edit panel's face, a click as the user makes
// it, a settings text as the preset strip hands it over, and the page's picture as the screen
// shows it inside its frame, and a host that renders the group's current page as the edit
// manager does.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "Chrome/UiColorScheme.h"
#include "Edit/FilterPageFactory.h"
#include "Edit/PagePresets.h"
#include "EditUI/FilterGroupDialogs.h"
#include "EditUI/SchemeBrushes.h"
#include "EditUI/TabFilterSheet.h"
#include "EditUI/EditSlotView.h"
#include "EditUI/LayerView.h"
#include "EditUI/ViewTabManager.h"
#include "Registry/RegistryStore.h"
#include "EditWindowTesting.h"
#include "FakeFilterHost.h"
#include "ProgramTesting/ScreenArea.h"

// The pages' settings go to a registry folder of the test's own, and only the pages a test
// registers are made; End puts everything back (the colour scheme too).
struct PageTestRegistry {
    std::string dir;
    // False when the folder could not be made.
    bool Begin(const std::string& name) {
        std::string folder = "/tmp/lumvue-" + name + "-XXXXXX";
        if (!mkdtemp(folder.data())) return false;
        dir = folder;
        setenv("LUMVUE_REGISTRY_DIR", dir.c_str(), 1);
        registry::CloseHives();
        ClearFilterPageRegistrations();
        return true;
    }
    void End() {
        ClearFilterPageRegistrations();
        registry::CloseHives();
        if (!dir.empty()) std::filesystem::remove_all(dir);
        unsetenv("LUMVUE_REGISTRY_DIR");
        ResetUiColorSchemeForTesting();
    }
};

// The host of a group over one picture: it counts the renders its pages ask for and renders the
// group's current page on the picture as the edit manager does.
class RenderingFilterHost : public FakeFilterHost {
public:
    CDIBPtr source;
    int renders = 0;
    CFilterGroupDialog* group = nullptr;

    int UpdatePreview(int restart) override {
        ++renders;
        return FakeFilterHost::UpdatePreview(restart);
    }
    void GetSourceImage(CDIBPtr* out) override { *out = source; }
    // Empty when the page rendered nothing.
    CDIBPtr Render(PixelProgressFunc progress = nullptr) {
        CDIBPtr out;
        group->SetSourceImage(source);
        if (!group->Run(source, &out, source->GetRect(), 1, 1, progress, nullptr, 0)) out.Release();
        return out;
    }
};

// A frame of the edit panel's face in colour scheme `scheme`, on the screen (null when it never
// showed).
inline wxFrame* ShowPageFrame(const char* title, wxPoint at, wxSize size, int scheme) {
    ResetUiColorSchemeForTesting();
    SetUiColorScheme(scheme);
    auto* frame = new wxFrame(nullptr, wxID_ANY, title, at, size);
    frame->SetBackgroundColour(SchemeColour(EditorColorRecord::Instance().FaceColor()));
    wxTheApp->SetTopWindow(frame);
    frame->Show();
    return Pump([&] { return frame->IsShownOnScreen(); }) ? frame : nullptr;
}

// The group's sheet made in `frame`, filling it (or at `place`), on page `tab`: true once that
// page is on the screen, false at once for a group without pages.
inline bool ShowGroupSheet(CTabFilterSheet& group, IFilterCB& host, wxWindow* frame, int tab, wxRect place = {}) {
    FilterInfo info;
    group.GetFilterInfo(&info, &host);
    wxWindow* window = nullptr;
    if (group.GetPageCount() == 0 || group.CreateSheet(frame, &window) != 1 || !window) return false;
    window->SetSize(place.IsEmpty() ? wxRect(frame->GetClientSize()) : place);
    group.SelectPage(tab);
    return Pump([&] {
        auto* page = dynamic_cast<wxWindow*>(group.GetCurrentPage());
        return page && page->IsShownOnScreen();
    });
}

// A view tab manager at the top of `frame`, `size` large, answering `app`, that shows `picture`
// as the original and the edited image: null when the edited view never took it.
inline CViewTabManager* ShowViewTabs(wxWindow* frame, IHostAppCB& app, const CDIBPtr& picture, wxSize size) {
    auto* tabs = new CViewTabManager;
    if (!tabs->Create(frame)) return nullptr;
    tabs->CreateControls(0);
    tabs->SetSize(wxRect(size));
    tabs->SetHost(&app);
    tabs->SetOriginalImage(picture);
    tabs->SetEditedImage(picture, picture->GetWidth());
    return Pump([&] { return tabs->GetEditedView()->GetImageWidth() == picture->GetWidth(); }) ? tabs : nullptr;
}

// The selection outline flag of a view, and a new one for it.
inline int OutlineFlagOf(const CLayerView* view) {
    CanvasSettings settings;
    view->GetViewSettings(&settings);
    return settings.showOutline;
}
inline void SetOutlineFlagOf(CLayerView* view, int show) {
    CanvasSettings settings;
    view->GetViewSettings(&settings);
    settings.showOutline = show;
    view->SetViewSettings(settings);
}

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

// Whether the toolkit has put the page's shown controls where the page last placed them: a move
// reaches the screen only at the toolkit's next layout pass, after the call that asked for it
// has returned, so a shot taken before it shows the controls at their old places.
inline bool ControlsPlaced(wxWindow* page) {
    for (wxWindow* child : page->GetChildren()) {
        if (!child->IsShown() || child->IsTopLevel()) continue;
        GtkAllocation allocation;
        gtk_widget_get_allocation(child->GetHandle(), &allocation);
        const wxPoint at = child->GetPosition();
        if (allocation.x != at.x || allocation.y != at.y) return false;
    }
    return true;
}

// Where on the screen the part of the page inside `frame` lies (the sheet makes pages taller than
// the frame).
inline wxRect PageShotArea(wxWindow* page, wxWindow* frame) {
    return wxRect(page->GetScreenPosition(), page->GetClientSize())
        .Intersect(wxRect(frame->GetScreenPosition(), frame->GetClientSize()));
}

// That part of the page as the screen shows it, once laid out and painted.
inline wxImage PageShot(wxWindow* page, wxWindow* frame) {
    wxImage shot;
    Pump([&] { return ControlsPlaced(page); });
    Pump([&] {
        page->Refresh();
        page->Update();
        shot = CaptureScreenArea(PageShotArea(page, frame));
        return shot.IsOk() && ShowsMoreThanOneColour(shot);
    });
    return shot;
}
