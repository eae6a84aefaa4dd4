// The batch filter's wizard driven as a person does: the editor's exposure dialog on the filter
// page with both previews, the brightness slider moved and the after preview following, image by
// image with one skipped, then the run (the outputs measured with ImageMagick); the page and the
// options dialog in both schemes. And the previews' threads, with a filter that takes its time:
// many changes, steps and a Next while renders run, every result shown belonging to the image on
// show, and the run beginning with no render left.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/wizard.h>

#include "AmountFilter.h"
#include "BatchClassic/BatchFilter.h"
#include "BatchClassicUI/FilterDialog.h"
#include "BatchClassicUI/FilterWizard.h"
#include "BatchTestTools.h"
#include "ChromeUI/UiDrawing.h"
#include "CodecPlugIns.h"
#include "ControlsUI/FancySlider.h"
#include "Data/DataManager.h"
#include "EditUI/ExposureBrightnessDlg.h"
#include "EditUI/ExposureFilterPages.h"
#include "EditUI/FilterControls.h"
#include "EditUI/FilterGroupDialogs.h"
#include "FakeCatalog.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "Registry/RegistryValues.h"
#include "Win/TextCodec.h"
#include "WizardWalk.h"

namespace FilterWizardTest_cpp {
namespace {

namespace fs = std::filesystem;

wxWizard* Wizard() { return dynamic_cast<wxWizard*>(wxWindow::FindWindowByName("FilterWizard")); }
CFilterDialog* Page() { return dynamic_cast<CFilterDialog*>(wxWindow::FindWindowByName("BatchFilterDialog")); }

// The mean of a picture's channels, 0 to 255.
double MeanOf(const CDIBPtr& picture) {
    if (picture.IsNull() || picture->GetBitCount() != 24) return -1;
    double sum = 0;
    for (int y = 0; y < picture->GetHeight(); ++y) {
        const uint8_t* row = picture->GetScanLine(y);
        for (int x = 0; x < 3 * picture->GetWidth(); ++x) sum += row[x];
    }
    return sum / (3.0 * picture->GetWidth() * picture->GetHeight());
}
double MeanOf(const fs::path& file) {
    const std::string out = Shell("identify -format '%[fx:mean*255]' '" + file.string() + "'");
    return out.empty() ? -1 : std::stod(out);
}

struct ProgramTexts {
    ProgramTexts() {
        std::wstring error;
        LoadStringTableFile(std::string(LUMVUE_BUNDLE) + "/strings.txt", module, error);
        LoadResourceFiles(LUMVUE_BUNDLE, module, error);
        previous = GetDefaultResourceModule();
        SetDefaultResourceModule(&module);
    }
    ~ProgramTexts() { SetDefaultResourceModule(previous); }
    ResourceModule module;
    const ResourceModule* previous = nullptr;
};

class FilterWizardTest : public testing::Test {
protected:
    void SetUp() override {
        CodecPlugIns();
        RegisterExposureFilterPages();
        RegisterExposureBrightnessAutoPages();
        std::string t = (fs::current_path() / "filterwiz-XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root_ = t;
    }
    void TearDown() override {
        RegDeleteKeyW(HKEY_CURRENT_USER, kKey);
        ApplyUiColorScheme(0);
        fs::remove_all(root_);
    }
    // Grey JPEGs of the given levels, named a.jpg, b.jpg and on; with `scenes` a colour scene
    // of that brightness instead.
    void MakeItems(const std::vector<int>& greys, bool scenes = false) {
        items_ = {};
        for (size_t i = 0; i < greys.size(); ++i) {
            const fs::path file = root_ / (std::string(1, char('a' + i)) + ".jpg");
            const std::string grey = std::to_string(greys[i]);
            const std::string picture = scenes ? "-size 480x320 plasma:fractal -seed " + std::to_string(i + 1) +
                                                     " -fill 'rgb(" + grey + "," + grey + "," + grey + ")' -colorize 60%"
                                               : "-size 96x64 xc:'rgb(" + grey + "," + grey + "," + grey + ")'";
            ASSERT_EQ(Shell("/usr/bin/convert " + picture + " -quality 95 '" + file.string() + "'"), "");
            items_.Add(manager_.GetDirEntry(win::Utf8ToWide(file.string())));
        }
    }
    bool Run(BatchFilterDialogFactory factory = MakeBatchFilterDialog) {
        return RunBatchFilter(nullptr, nullptr, &items_, &changed_, &added_, &removed_, kKey,
                              win::Utf8ToWide(root_.string()), kExposureFilterId, std::move(factory));
    }

    static constexpr const wchar_t* kKey = L"Software\\Vyk Systems\\FilterWizardTest";
    ProgramTexts texts_;
    fs::path root_;
    FakeCatalog catalog_;
    CDataManager manager_{&catalog_};
    CDirRefTable items_, changed_, added_, removed_;
};

CExposureBrightnessDlg* BrightnessPage(CFilterDialog* page) {
    auto* group = dynamic_cast<CFilterGroupDialog*>(page->GetFilter());
    return group ? dynamic_cast<CExposureBrightnessDlg*>(group->FindMember("CExposureBrightnessDlg")) : nullptr;
}

// The exposure dialog with both previews; the slider moves the after preview; image by image the
// second is skipped; the first and third come out brighter beside their sources, the second not
// at all.
TEST_F(FilterWizardTest, ExposureImageByImageWithOneSkipped) {
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        MakeItems({70, 90, 110}, true);
        for (const char* name : {"a_exposure.jpg", "b_exposure.jpg", "c_exposure.jpg"}) fs::remove(root_ / name);
        bool dialogShown = false, previews = false, brighterPreview = false, skipped = false, finished = false;
        double afterBefore = -1, afterLater = -1;
        wxTheApp->CallAfter([&] {
            ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal() && Page(); }));
            wxWizard* wizard = Wizard();
            CFilterDialog* page = Page();
            dialogShown = page->GetFilter() && Find<wxWindow>(wizard, CFilterDialog::kFilterPlace)->GetChildren().size() > 0;
            previews = SettleUntil([&] { return !page->GetBeforeImage().IsNull() && !page->GetAfterImage().IsNull(); });
            afterBefore = MeanOf(page->GetAfterImage());
            CExposureBrightnessDlg* brightness = BrightnessPage(page);
            ASSERT_NE(brightness, nullptr);
            brightness->GetSlider(CExposureBrightnessDlg::kBrightness)->GetEdit()->SetValue("20");
            brighterPreview = SettleUntil([&] { return MeanOf(page->GetAfterImage()) > afterBefore + 10; });
            afterLater = MeanOf(page->GetAfterImage());
            Shoot(wizard, "filter-page", scheme);
            wxTheApp->CallAfter([&] {
                wxDialog* options = ModalDialog("BatchFilterOptionsDialog");
                ASSERT_NE(options, nullptr);
                Shoot(options, "filter-options", scheme);
                Press(options->FindWindow(wxID_OK));
            });
            Press(Find<wxWindow>(wizard, CFilterDialog::kOptions));
            Check(Find<wxCheckBox>(wizard, CFilterDialog::kSameForAll), false);
            Press(wizard->FindWindow(wxID_FORWARD));
            Check(Find<wxCheckBox>(wizard, CFilterDialog::kSkip), true);
            Press(wizard->FindWindow(wxID_FORWARD));
            skipped = page->GetCurrentIndex() == 2;
            Press(wizard->FindWindow(wxID_FORWARD));
            finished = SettleUntil([&] { return !wizard->FindWindow(wxID_CANCEL)->IsEnabled(); });
            Press(wizard->FindWindow(wxID_FORWARD));
        });
        EXPECT_TRUE(Run());
        EXPECT_TRUE(dialogShown);
        EXPECT_TRUE(previews);
        EXPECT_TRUE(brighterPreview) << afterBefore << " " << afterLater;
        EXPECT_TRUE(skipped);
        EXPECT_TRUE(finished);
        EXPECT_GT(MeanOf(root_ / "a_exposure.jpg"), MeanOf(root_ / "a.jpg") + 10);
        EXPECT_GT(MeanOf(root_ / "c_exposure.jpg"), MeanOf(root_ / "c.jpg") + 10);
        EXPECT_FALSE(fs::exists(root_ / "b_exposure.jpg"));
    }
}

// A filter whose renders take their time: each lifts the picture by its amount in 20 steps of a
// millisecond, asking its progress between them. Renders on other threads are counted, and a
// run on the user-interface thread notes when one was still going.
struct SlowFilterCounts {
    std::atomic<int> rendering{0};
    std::atomic<int> runsDuringRenders{0};
    std::atomic<int> runs{0};
    std::thread::id uiThread = std::this_thread::get_id();
};

class SlowFilter : public AmountFilter {
public:
    explicit SlowFilter(SlowFilterCounts& counts) : m_counts(counts) {}
    int Run(const CDIBPtr& source, CDIBPtr* result, RECT, int, int, PixelProgressFunc progress, void* context,
            int) override {
        const bool onUi = std::this_thread::get_id() == m_counts.uiThread;
        if (onUi) {
            ++m_counts.runs;
            if (m_counts.rendering.load() != 0) ++m_counts.runsDuringRenders;
        } else {
            ++m_counts.rendering;
        }
        bool stopped = false;
        for (int step = 0; step < 20 && !stopped; ++step) {
            if (!onUi) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            stopped = progress && !progress(context, step, 20);
        }
        if (!stopped) *result = Lifted(source);
        if (!onUi) --m_counts.rendering;
        return stopped ? 0 : 1;
    }

private:
    SlowFilterCounts& m_counts;
};

// The preview threads' test, which the ThreadSanitizer tree runs too.
using FilterPreviewThreadsTest = FilterWizardTest;

// Two hundred changes of the settings, steps forward and back between the images, and a Next,
// all while renders run: each result the after view shows is of the image on show, the run
// starts with no render going, and every image but the skipped one is lifted by its own amount.
TEST_F(FilterPreviewThreadsTest, PreviewRendersNeverOutliveTheirImage) {
    MakeItems({40, 120, 200});
    SlowFilterCounts counts;
    const auto factory = [&counts](const std::wstring&) -> std::unique_ptr<IFilterBase> {
        return std::make_unique<SlowFilter>(counts);
    };
    int foreign = 0, shown = 0, startRenders = -1;
    bool finished = false;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(SettleUntil([] { return Wizard() && Wizard()->IsModal() && Page(); }));
        wxWizard* wizard = Wizard();
        CFilterDialog* page = Page();
        auto* filter = static_cast<SlowFilter*>(page->GetFilter());
        const int greys[] = {40, 120, 200};
        // The after view shows nothing, or a picture of the image on show (its grey, lifted).
        const auto look = [&] {
            const CDIBPtr after = page->GetAfterImage();
            if (after.IsNull()) return;
            ++shown;
            const double lift = MeanOf(after) - greys[page->GetCurrentIndex()];
            if (page->GetAfterIndex() != page->GetCurrentIndex() || lift < -3 || lift > 25) ++foreign;
        };
        Check(Find<wxCheckBox>(wizard, CFilterDialog::kSameForAll), false);
        for (int change = 0; change < 200; ++change) {
            filter->amount = change % 20;
            page->UpdatePreview(0);
            Settle(1);
            look();
            // Now and then a render is let through to its end.
            if (change % 10 == 9) SettleUntil([&] { return !page->GetAfterImage().IsNull(); });
            look();
            if (change % 37 == 36) Press(wizard->FindWindow(page->GetCurrentIndex() == 1 && change % 2
                                                                 ? wxID_BACKWARD
                                                                 : wxID_FORWARD));
            if (page->GetCurrentIndex() == 2 && change < 190) Press(wizard->FindWindow(wxID_BACKWARD));
            look();
        }
        // Each image's own amount: the first 5, the second skipped, the third 15.
        while (page->GetCurrentIndex() > 0) Press(wizard->FindWindow(wxID_BACKWARD));
        filter->amount = 5;
        page->UpdatePreview(0);
        Press(wizard->FindWindow(wxID_FORWARD));
        Check(Find<wxCheckBox>(wizard, CFilterDialog::kSkip), true);
        page->UpdatePreview(0);
        Press(wizard->FindWindow(wxID_FORWARD));
        filter->amount = 15;
        page->UpdatePreview(0);
        Settle(2);
        startRenders = page->GetRunningRenders();
        Press(wizard->FindWindow(wxID_FORWARD));
        finished = SettleUntil([&] { return !wizard->FindWindow(wxID_CANCEL)->IsEnabled(); });
        Press(wizard->FindWindow(wxID_FORWARD));
    });
    EXPECT_TRUE(Run(factory));
    EXPECT_TRUE(finished);
    EXPECT_EQ(foreign, 0) << shown;
    EXPECT_GT(shown, 0);
    EXPECT_GE(startRenders, 0);
    EXPECT_EQ(counts.runs.load(), 2);
    EXPECT_EQ(counts.runsDuringRenders.load(), 0);
    EXPECT_EQ(counts.rendering.load(), 0);
    EXPECT_NEAR(MeanOf(root_ / "a_exposure.jpg"), 45, 3);
    EXPECT_FALSE(fs::exists(root_ / "b_exposure.jpg"));
    EXPECT_NEAR(MeanOf(root_ / "c_exposure.jpg"), 215, 3);
}

}  // namespace
}  // namespace FilterWizardTest_cpp
