// A linked pan of the comparison window's slots: four 6000 x 4000 pictures in an image bar of
// 1920 x 1080 scrolled by 16 pixels through the first slot, to the end of the four paints, beside
// the same pan of one slot shown alone in the same run (at most 4.4 times the single slot: no
// hidden work per further slot; and within a display refresh, 16 ms).
// Needs a display: run under xvfb-run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include <wx/app.h>
#include <wx/frame.h>

#include "Compare/ICompareHost.h"
#include "CompareUI/ImageBar.h"
#include "ImageDocument/Image.h"
#include "ImageLib/DIB.h"
#include "ImageLib/DIBManager.h"
#include "WindowBench.h"
#include "Options/Options.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 6000, kHeight = 4000, kBarWidth = 1920, kBarHeight = 1080;

// The comparison window with its pan lock on; the documents are the bench's.
class BenchHost : public ICompareHost {
public:
    bool IsSingleImageMode() const override { return false; }
    bool IsExplicitZoom() const override { return true; }
    int GetZoomMode() const override { return 0; }
    bool IsPanLocked() const override { return true; }
    bool IsZoomLocked() const override { return true; }
    bool IsPropertiesPanelShown() const override { return false; }
    int GetItemCount() const override { return 4; }
    std::wstring GetItemPath(int) const override { return {}; }
    bool IsItemMarked(int) const override { return false; }
    Image* GetItemDocument(int) override { return nullptr; }
    std::wstring GetItemCaption(int) override { return {}; }
    void OnActiveItemChanged(int) override {}
    void OnSlotItemStepped(int, int) override {}
    void RefreshPropertiesPanel(int) override {}
    void OnSlotImageShown(int) override {}
    bool OpenFileIntoSlot(const std::wstring&, int) override { return false; }
    void OnSlotCommand(int, int) override {}
    std::vector<CompareMenuEntry> GetCategoryMenu(int) override { return {}; }
    void OnSurveyZoom(int) override {}
    void OnSlotResized(int) override {}
};

struct Setup {
    bool ok = false;
    fs::path folder;
    std::unique_ptr<COptions> options;
    std::unique_ptr<Image> documents[4];
    Setup() {
        folder = StartWindowBench("compare-pan-bench");
        if (folder.empty()) return;
        options = std::make_unique<COptions>(L"Software\\Vyk Systems\\LinkedPanBench");
        for (int i = 0; i < 4; ++i) {
            CDIBPtr picture = GetDIBManager()->CreateDIB(kWidth, kHeight, 24);
            if (picture.IsNull()) return;
            for (int y = 0; y < kHeight; ++y) {
                uint8_t* row = picture->GetScanLine(y);
                for (int x = 0; x < kWidth; ++x, row += 3) {
                    const int noise = (x * 7919 + y * 104729 + i * 31) % 23;
                    row[0] = uint8_t(x * 255 / kWidth + noise);
                    row[1] = uint8_t(y * 255 / kHeight + noise);
                    row[2] = uint8_t(((x / 64 + y / 64 + i) & 1) * 120 + noise * 3);
                }
            }
            documents[i] = std::make_unique<Image>(L"picture.bmp", nullptr);
            documents[i]->SetFromDIB(picture);
        }
        ok = true;
    }
    ~Setup() { fs::remove_all(folder); }
};

Setup& S() {
    static Setup setup;
    return setup;
}

// An image bar of `count` slots at 100 %, the pictures scrolled to their middle.
struct ShownBar {
    BenchHost host;
    wxFrame* frame;
    CImageBar* bar;
    explicit ShownBar(int count) {
        frame = new wxFrame(nullptr, wxID_ANY, "compare", wxPoint(0, 0));
        bar = new CImageBar;
        bar->CreateImageBar(frame, &host, S().options.get());
        bar->ShowCaptions(false);
        bar->ShowButtonBars(false);
        frame->SetClientSize(kBarWidth, kBarHeight);
        frame->Show();
        bar->SetSize(frame->GetClientSize());
        bar->LayoutSlots(count);
        for (int slot = 0; slot < count; ++slot) {
            bar->SetSlotItem(slot, slot);
            bar->LoadSlot(slot, S().documents[slot].get());
            bar->SetSlotZoom(100, slot);
            bar->GetSlotView(slot)->ScrollTo(POINT{kWidth / 2, kHeight / 2});
        }
        bar->SetLinked(true);
        for (int i = 0; i < 20; ++i) TurnEvents();
    }
    ~ShownBar() {
        frame->Destroy();
        for (int i = 0; i < 10; ++i) TurnEvents();
    }
    void Pan(int dx) {
        bar->GetSlotView(0)->ScrollBy(dx, 0);  // the user's scroll; the others follow
        for (int slot = 0; slot < bar->GetShownCount(); ++slot) bar->GetSlotView(slot)->GetWindow()->Update();
    }
};

void BM_LinkedPan16(benchmark::State& state) {
    if (!S().ok) return state.SkipWithError("no display: run under xvfb-run");
    ShownBar shown(int(state.range(0)));
    const int last = int(state.range(0)) - 1;
    const LONG before = shown.bar->GetSlotView(last)->GetScrollPosition().x;
    int direction = 16, step = 0;
    for (auto _ : state) {
        if (++step % 40 == 0) direction = -direction;  // back and forth inside the picture
        shown.Pan(direction);
    }
    shown.Pan(16);
    if (shown.bar->GetSlotView(last)->GetScrollPosition().x == before)
        state.SkipWithError("the last slot did not follow the pan");
    state.SetLabel(state.range(0) == 1 ? "peer: one slot alone" : "four linked slots");
}
BENCHMARK(BM_LinkedPan16)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinWarmUpTime(0.3);

}  // namespace
