// A 20-item drop-down measured and painted in the dark look (its frame, every item, one of them
// highlighted) beside the same menu measured and painted by the landed owner-drawn menu's
// drawing. Run under xvfb-run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <wx/dcmemory.h>

#include "BenchToolkit.h"
#include "Controls/menus/BCMenu.h"
#include "ControlsUI/menus/BCMenuDraw.h"
#include "Foundation/ResourceModule.h"
#include "GlimvexFramework/App.h"
#include "GlimvexFramework/ColorScheme.h"
#include "GlimvexViewerUI/ThemedMenus.h"
#include "ImageLib/DIBManager.h"

namespace {

// Both benchmarks take their item count from here, so their times stay comparable. The target
// bitmaps allow 30 pixels an item, 600 for twenty.
constexpr int kItems = 20;

// The initialiser of the static runs once in the process, so whichever benchmark comes first pays
// for the start. A failed start is not tried again: later calls return the same false.
bool Start() {
    static const bool started = [] {
        if (!StartToolkit()) return false;
        InitDIBManager();
        new CApp();
        // Static because its address is handed to CApp and must stay valid after this lambda has
        // returned.
        static ResourceModule bundle;
        std::wstring error;
        LoadResourceFiles(GLIMVEX_ARTWORK, bundle, error);
        CApp::SetLanguageModule(&bundle);
        return true;
    }();
    return started;
}

// Item 5 reads "Command &5", a tab and "Ctrl+5": the ampersand marks the mnemonic and the tab
// divides the label from the shortcut text.
std::wstring Text(int i) { return L"Command &" + std::to_wstring(i) + L"\tCtrl+" + std::to_wstring(i); }

void BM_ThemedDropDown(benchmark::State& state) {
    if (!Start()) return state.SkipWithError("no display");
    CMenu menu;
    menu.CreatePopupMenu();
    for (int i = 0; i < kItems; ++i) menu.AppendMenu(MF_STRING | (i == 5 ? MF_CHECKED : 0), UINT_PTR(1000 + i), Text(i).c_str());
    // The conversion stays outside the timed loop, and must come before it because the routines
    // below find an item through the menu in its data.
    MakeMenuOwnerDrawn(&menu);
    wxBitmap target(300, kItems * 30, 24);
    wxMemoryDC dc(target);
    for (auto _ : state) {
        std::vector<UINT> heights(kItems);
        UINT width = 0, height = 0;
        for (int i = 0; i < kItems; ++i) {
            // The command and the menu's address must match what was appended above; together they
            // name the item to measure.
            MEASUREITEMSTRUCT m{ODT_MENU, 0, UINT_PTR(1000 + i), 0, 0, ULONG_PTR(&menu)};
            MeasureMenuItem(&m);
            heights[size_t(i)] = m.itemHeight;
            width = std::max(width, m.itemWidth);
            height += m.itemHeight;
        }
        // The frame leaves 3 pixels on each side: items 200 wide and 400 high give a window of 206
        // by 406 with the client area from 3 to 203 and 3 to 403.
        PaintMenuFrame(dc, {0, 0, LONG(width + 6), LONG(height + 6)}, {3, 3, LONG(width + 3), LONG(height + 3)});
        LONG y = 3;
        for (int i = 0; i < kItems; ++i) {
            // Only the highlight travels in the request; the check mark of item 5 was set when the
            // menu was filled.
            DRAWITEMSTRUCT d{ODT_MENU, 0, UINT_PTR(1000 + i), 0, i == 3 ? ODS_SELECTED : 0u, &dc,
                             {3, y, LONG(width + 3), y + LONG(heights[size_t(i)])}, ULONG_PTR(&menu)};
            OwnerDrawMenuItem(&d);
            y += LONG(heights[size_t(i)]);
        }
    }
}
BENCHMARK(BM_ThemedDropDown)->Unit(benchmark::kMillisecond);

// The peer: the same menu as the landed owner-drawn menu, measured and drawn by its own routines.
void BM_OwnerDrawnDropDown(benchmark::State& state) {
    if (!Start()) return state.SkipWithError("no display");
    InstallMenuSystemColors();
    SetMenuFont(SchemeFont());  // the same font as the themed menu's
    BCMenu menu;
    menu.CreatePopupMenu();
    for (int i = 0; i < kItems; ++i) menu.AppendOwnerDrawItem(Text(i).c_str(), MF_STRING, UINT_PTR(1000 + i));
    wxBitmap target(300, kItems * 30, 24);
    wxMemoryDC dc(target);
    for (auto _ : state) {
        std::vector<wxSize> sizes(kItems);
        int width = 0;
        for (int i = 0; i < kItems; ++i) {
            sizes[size_t(i)] = MeasureMenuItem(dc, menu, *menu.Record(i));
            width = std::max(width, sizes[size_t(i)].x);
        }
        int y = 0;
        for (int i = 0; i < kItems; ++i) {
            MenuItemState item;
            // Selection and check mark are both given at drawing time here, for the same items 3
            // and 5 as in the themed menu.
            item.selected = i == 3;
            item.checked = i == 5;
            DrawMenuItem(dc, menu, *menu.Record(i), wxRect(0, y, width, sizes[size_t(i)].y), item);
            y += sizes[size_t(i)].y;
        }
    }
}
BENCHMARK(BM_OwnerDrawnDropDown)->Unit(benchmark::kMillisecond);

}  // namespace
