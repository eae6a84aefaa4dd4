// Measuring and drawing a 40-item owner-drawn popup with icons, beside drawing the same texts and
// pictures with plain DC calls. Run under xvfb-run.
#include "ControlsUI/menus/BCMenuDraw.h"
#include "BenchToolkit.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/init.h>

namespace {

// Builds a popup of 40 owner-drawn items and times two ways of putting it on a bitmap. Both
// benchmarks start the toolkit, then make their own Popup and memory DC before the loop, so the
// loop holds measuring and drawing alone. The first hands the menu's records to MeasureMenuItem
// and DrawMenuItem; the second reads the texts back from such records and draws them with an icon
// bitmap made beforehand.
constexpr int kItems = 40;

struct Popup {
    BCMenu menu;
    CMenuImageList icons{16, 15};

    Popup() {
        InstallMenuSystemColors();
        menu.CreatePopupMenu();
        MenuPixels pixels(16 * 15);
        // Columns 0 and 1 and rows 0 and 1 stay 0; the rest varies with i. Index 33 is column 1
        // and gives 0, while 34 is column 2 of row 2 and gives 0xFF2060E2. Even the largest i,
        // 239, leaves the top byte at FF.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (i % 16 > 1 && i / 16 > 1) ? 0xFF2060C0u + uint32_t(i) : 0;
        icons.Add(pixels);
        for (int i = 0; i < kItems; ++i) {
            const std::wstring text = L"Command &" + std::to_wstring(i) + L"\tCtrl+" + std::to_wstring(i);
            menu.AppendOwnerDrawItem(text.c_str(), MF_STRING, UINT_PTR(1000 + i));
            // Uses the id given to the append above, 1000 to 1039, so it has to come after it.
            menu.ModifyOwnerDrawItem(nullptr, UINT(1000 + i), &icons, 0);
        }
    }
};

void BM_MenuMeasureAndDraw(benchmark::State& state) {
    if (!StartToolkit())
        return state.SkipWithError("no display");
    Popup popup;
    wxBitmap target(300, 40 * 24, 24);
    wxMemoryDC dc(target);
    for (auto _ : state) {
        std::vector<wxSize> sizes(kItems);
        int width = 0;
        // All rows are measured before the first is drawn, because the row rectangles share the
        // width of the widest.
        for (int i = 0; i < kItems; ++i) {
            sizes[size_t(i)] = MeasureMenuItem(dc, popup.menu, *popup.menu.Record(i));
            width = std::max(width, sizes[size_t(i)].x);
        }
        int y = 0;
        for (int i = 0; i < kItems; ++i) {
            MenuItemState item;
            item.selected = i == 3;
            DrawMenuItem(dc, popup.menu, *popup.menu.Record(i), wxRect(0, y, width, sizes[size_t(i)].y), item);
            y += sizes[size_t(i)].y;
        }
    }
}
BENCHMARK(BM_MenuMeasureAndDraw)->Unit(benchmark::kMillisecond);

// The peer: the same texts and pictures with plain calls, measured and drawn.
void BM_PlainTextsAndBitmaps(benchmark::State& state) {
    if (!StartToolkit())
        return state.SkipWithError("no display");
    Popup popup;
    const wxBitmap icon = MenuImageBitmap(popup.icons, 0);
    wxBitmap target(300, 40 * 24, 24);
    wxMemoryDC dc(target);
    dc.SetFont(GetMenuFont());
    for (auto _ : state) {
        int y = 0;
        for (int i = 0; i < kItems; ++i) {
            const wxString text = popup.menu.Record(i)->GetText();
            // Item 3 splits into "Command &3" and "Ctrl+3".
            const wxString left = text.BeforeFirst('\t'), right = text.AfterLast('\t');
            const wxSize size = dc.GetTextExtent(text);
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(0, y, 300, 22);
            dc.DrawBitmap(icon, 3, y + 3, true);
            dc.DrawText(left, 30, y + 3);
            dc.DrawText(right, 250, y + 3);
            y += std::max(22, size.y);
        }
    }
}
BENCHMARK(BM_PlainTextsAndBitmaps)->Unit(benchmark::kMillisecond);

}  // namespace
