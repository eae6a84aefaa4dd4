// The browser frame's status bar on screen: its indicators in the bundle's images, read back from
// the X server, compared with references in the default scheme and in scheme 0, and checked as a
// person would (every indicator visible, the text readable) in the desktop's own colours too.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <wx/image.h>

#include "BrowserUI/Browser.h"
#include "Chrome/UiColorScheme.h"
#include "ChromeUI/LumvueStatusBar.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/ResourceModule.h"
#include "Options/Options.h"
#include "ReferenceImage.h"
#include "Registry/RegistryStore.h"
#include "WindowTesting.h"

namespace BrowserStatusBarTest_cpp {
namespace {
namespace {

double Luminance(const wxColour& c) {
    auto channel = [](unsigned char v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.Red()) + 0.7152 * channel(c.Green()) + 0.0722 * channel(c.Blue());
}

double Contrast(const wxColour& a, const wxColour& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

wxColour At(const wxImage& image, int x, int y) { return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)); }

// The colour most pixels of the rectangle have.
wxColour Background(const wxImage& image, const wxRect& r) {
    std::map<unsigned long, int> counts;
    for (int y = r.y; y < r.GetBottom() + 1; ++y)
        for (int x = r.x; x < r.GetRight() + 1; ++x) ++counts[At(image, x, y).GetRGB()];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    wxColour c;
    c.SetRGB(wxUint32(most->first));
    return c;
}

// The status bar's picture as the X server shows it.
wxImage CaptureBar(const CLumvueStatusBar& bar) {
    const wxPoint at = bar.GetScreenPosition();
    const wxSize size = bar.GetSize();
    const std::string path = (std::filesystem::temp_directory_path() / ("lumvue-status-" + std::to_string(::getpid()) + ".png")).string();
    const std::string command = "import -window root -crop " + std::to_string(size.x) + "x" + std::to_string(size.y) + "+" +
                                std::to_string(at.x) + "+" + std::to_string(at.y) + " +repage " + path;
    if (std::system(command.c_str()) != 0) return wxImage();
    wxImage image(path, wxBITMAP_TYPE_PNG);
    std::filesystem::remove(path);
    return image;
}

class BrowserStatusBar : public testing::Test {
protected:
    void SetUp() override {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
        folder_ = std::filesystem::temp_directory_path() / ("browser-status-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle_, error));
        previous_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle_);
        // Scheme 3 from the toolkit's colours, as in the program.
        InstallUiColorSchemeSources();
    }
    void TearDown() override {
        SetDefaultResourceModule(previous_);
        SetUiSystemColorProvider(nullptr);
        SetUiColorScheme(GetDefaultUiColorScheme());
        registry::CloseHives();
        ::unsetenv("LUMVUE_REGISTRY_DIR");
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
    ResourceModule bundle_;
    const ResourceModule* previous_ = nullptr;
};

// What a person looks for: each shown indicator's cell holds its picture (pixels that are not the
// pane's background), and the text of the first pane stands out from its background by 4.5:1.
// The indicators the bar shows, each checked for its picture.
std::set<int> ShownIndicators(const wxImage& shot, const CLumvueStatusBar& bar, const std::string& where) {
    std::set<int> shown;
    for (int entry = 0; entry < StatusIndicators::kCount; ++entry) {
        wxRect cell;
        if (!bar.GetIndicatorRect(entry, cell)) continue;
        shown.insert(entry);
        const wxColour background = Background(shot, wxRect(cell.x - 1, cell.y, 1, cell.height));
        int inked = 0;
        for (int y = cell.y; y < cell.GetBottom() + 1; ++y)
            for (int x = cell.x; x < cell.GetRight() + 1; ++x) {
                const wxColour c = At(shot, x, y);
                inked += std::abs(c.Red() - background.Red()) + std::abs(c.Green() - background.Green()) +
                             std::abs(c.Blue() - background.Blue()) > 60;
            }
        EXPECT_GT(inked, 40) << where << ": indicator " << entry << " shows no picture";
    }
    return shown;
}

void ExpectReadable(const wxImage& shot, const CLumvueStatusBar& bar, const std::string& where) {
    EXPECT_EQ(ShownIndicators(shot, bar, where).size(), 8u) << where;
    wxRect text;
    ASSERT_TRUE(bar.GetFieldRect(0, text));
    text.Deflate(2, 1);
    const wxColour background = Background(shot, text);
    double best = 1.0;
    for (int y = text.y; y < text.GetBottom() + 1; ++y)
        for (int x = text.x; x < std::min(text.GetRight() + 1, text.x + 80); ++x)
            best = std::max(best, Contrast(At(shot, x, y), background));
    EXPECT_GE(best, 4.5) << where << ": the text is hard to read";
}

TEST_F(BrowserStatusBar, ShowsTheIndicatorImagesReadablyAndAsItsReference) {
    SetUiColorScheme(GetDefaultUiColorScheme());
    auto* browser = new CBrowser("status", L"Software\\Vyk Systems\\BrowserStatusBarTest");
    browser->SetSize(wxSize(760, 300));
    browser->Show();
    CLumvueStatusBar& bar = *browser->StatusBar();
    // An item with every fact: the overlay options' defaults hide only the metadata indicator,
    // and the excluded item's tag indicators never show.
    IndicatorFacts facts;
    facts.offline = facts.excluded = facts.hasCategories = facts.hasAudio = facts.developed = true;
    facts.edited = facts.hasMetadata = facts.tagged = facts.exifRotate = true;
    facts.rating = 4;
    facts.orientation = 6;
    bar.SetCurrentItem(facts);
    bar.SetStatusText("Ready", 0);
    Settle(10);
    const std::string folder = std::filesystem::temp_directory_path().string();
    for (int scheme : {GetDefaultUiColorScheme(), 0, 3}) {
        SetUiColorScheme(scheme);
        FillUiColorSchemeTable();
        browser->Refresh();
        browser->Update();
        Settle(10);
        const wxImage shot = CaptureBar(bar);
        ASSERT_TRUE(shot.IsOk()) << "import could not read the screen";
        // Kept for a look at the picture.
        shot.SaveFile(folder + "/browser-statusbar-scheme" + std::to_string(scheme) + ".png", wxBITMAP_TYPE_PNG);
        ExpectReadable(shot, bar, "scheme " + std::to_string(scheme));
        // Scheme 3 follows the desktop's theme, so it has no reference.
        if (scheme != 3) {
            EXPECT_TRUE(MatchesReference(shot, scheme == 0 ? "browser-statusbar-scheme0" : "browser-statusbar"));
        }
    }
    browser->Close(true);
    Settle(3);
}

// With every overlay switch on, each of the eleven indicators shows its picture for an item that
// has what it marks (an excluded item shows no tag mark; tagged and untagged exclude each other).
TEST_F(BrowserStatusBar, EveryIndicatorShowsItsPictureForAnItemThatHasIt) {
    SetUiColorScheme(0);
    FillUiColorSchemeTable();
    auto* browser = new CBrowser("status", L"Software\\Vyk Systems\\BrowserStatusBarTest");
    browser->SetSize(wxSize(760, 300));
    browser->Show();
    {
        auto group = browser->GetOptions()->GetThumbnailOptions();
        auto thumbnails = group.Lock();
        for (size_t kind = 0; kind < OverlaySwitches().size(); ++kind) thumbnails->SetOverlay(int(kind), 1);
    }
    CLumvueStatusBar& bar = *browser->StatusBar();
    IndicatorFacts all;
    all.offline = all.hasCategories = all.hasAudio = all.developed = all.edited = all.hasMetadata = true;
    all.exifRotate = true;
    all.rating = 2;
    all.orientation = 8;
    IndicatorFacts excluded = all, tagged = all;
    excluded.excluded = true;
    tagged.tagged = true;
    std::set<int> seen;
    for (const IndicatorFacts& facts : {excluded, tagged, all}) {
        bar.SetCurrentItem(facts);
        browser->Refresh();
        browser->Update();
        Settle(10);
        const wxImage shot = CaptureBar(bar);
        ASSERT_TRUE(shot.IsOk()) << "import could not read the screen";
        // Kept for a look at the picture.
        shot.SaveFile(std::filesystem::temp_directory_path().string() + "/browser-statusbar-all-" +
                          std::to_string(seen.size()) + ".png",
                      wxBITMAP_TYPE_PNG);
        const std::set<int> shown = ShownIndicators(shot, bar, "all switches on");
        EXPECT_EQ(shown.size(), 9u);
        seen.insert(shown.begin(), shown.end());
    }
    EXPECT_EQ(seen.size(), size_t(StatusIndicators::kCount));
    browser->Close(true);
    Settle(3);
}

}  // namespace
}  // namespace
}  // namespace BrowserStatusBarTest_cpp
