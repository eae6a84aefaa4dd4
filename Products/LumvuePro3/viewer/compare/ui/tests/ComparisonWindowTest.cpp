// The comparison window over a stand-in browser and small pictures made here: the first fill with
// one and with six pictures, the layout commands, fit width with the zoom lock off and on, Remove
// and the strip's removal of one of two pictures of one name, Delete to the trash and a permanent
// delete that asks, Save As of a PNG to JPEG read back by exiftool, the Display Fields dialog, the
// texts under two pictures, and what closing stores. Also the window's look beside its reference.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filectrl.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>

#include "Browser/ColorManager.h"
#include "Browser/IBrowser.h"
#include "ChromeUI/UiDrawing.h"
#include "Compare/ComparatorRules.h"
#include "ControlsUI/tone/HistogramDisplay.h"
#include "CompareUI/ComparePropsDlg.h"
#include "CompareUI/ImageBar.h"
#include "CompareUI/ImageComparator.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/FileOperation.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageOpenDialog.h"
#include "ImageSaving/SaveAs.h"
#include "CompareStripUI/ThumbnailViewBCGP.h"
#include "BrowserUI/CompareImageView.h"
#include "Options/CompareOptions.h"
#include "Options/DisplayOptions.h"
#include "Options/TreeOptions.h"
#include "Options/Options.h"
#include "PlugIns/PlugInManager.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "Registry/RegistryValues.h"
#include "ScreenCapture.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"
#include "WindowTesting.h"
#include "CompareTestEnvironment.h"

namespace ComparisonWindowTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

constexpr const wchar_t* kAppKey = L"Software\\Lumvue\\ComparisonWindowTest";

// GIO reads the data folder once, at its first use: the trash is this process's own from the start.
const fs::path g_data = [] {
    const fs::path data = fs::temp_directory_path() / ("lumvue-comparewindow-data-" + std::to_string(::getpid()));
    ::setenv("XDG_DATA_HOME", data.c_str(), 1);
    return data;
}();

const char* const kAdobeProfile = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";

std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

bool WaitUntil(const std::function<bool()>& done, int seconds = 20) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        Settle(1);
    }
    return true;
}

// The browser that opened the comparison: its hidden frame, and what the comparison tells it.
class FakeBrowser : public IBrowser {
public:
    wxWindow* GetFrameWnd() override { return frame; }
    int ShowFrame() override { return ++shown; }
    void SetPendingSelection(const CDirRefTable& items) override { selection = items; }
    CDataManager* GetDataManager() override { return manager; }

    wxFrame* frame = nullptr;
    CDataManager* manager = nullptr;
    int shown = 0;
    CDirRefTable selection;
};

// The value of the application's key as a number, or -1.
long StoredNumber(const wchar_t* name) {
    registry::CloseHives();
    HKEY key = nullptr;
    long value = -1;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        DWORD type = 0, number = 0, size = sizeof number;
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) == ERROR_SUCCESS &&
            type == REG_DWORD)
            value = long(number);
        RegCloseKey(key);
    }
    return value;
}

// The type and size of a value of the application's key (type 0 when it is missing).
std::pair<DWORD, DWORD> StoredValue(const wchar_t* name) {
    registry::CloseHives();
    HKEY key = nullptr;
    DWORD type = 0, size = 0;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) type = 0;
        RegCloseKey(key);
    }
    return {type, size};
}

class ComparisonWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        env_ = new CompareTestEnvironment("comparewindow");
        // The program's texts: the default fields of the texts name their group by one of them.
        std::wstring error;
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle_, error)) << win::WideToUtf8(error);
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle_, error)) << win::WideToUtf8(error);
        SetDefaultResourceModule(&bundle_);
        // Six ramps of their own colour; the first four of four widths, so that their fits differ.
        const struct {
            int width, height;
            unsigned char r, g, b;
        } pictures[] = {{320, 240, 220, 60, 40}, {200, 300, 40, 170, 60}, {400, 150, 40, 60, 220},
                        {240, 240, 220, 200, 40}, {160, 120, 160, 40, 200}, {180, 120, 40, 200, 200}};
        fs::create_directories(env_->dir / "pictures");
        for (int i = 0; i < 6; ++i) {
            const auto& p = pictures[i];
            ASSERT_TRUE(CompareTestEnvironment::SaveRamp(Path(i), p.width, p.height, p.r, p.g, p.b));
            // A date of their own, the same at every run: the texts show it.
            using namespace std::chrono;
            const sys_seconds date = sys_days{year{2024} / 5 / (i + 1)} + hours{12};
            fs::last_write_time(Path(i), file_clock::from_sys(date));
        }
    }
    static void TearDownTestSuite() {
        SetDefaultResourceModule(nullptr);
        delete env_;
        env_ = nullptr;
        fs::remove_all(g_data);
    }
    static std::string Path(int i) {
        return (env_->dir / "pictures" / ("picture-" + std::to_string(i + 1) + ".jpg")).string();
    }

    void SetUp() override {
        DeleteKeyTree(HKEY_CURRENT_USER, kAppKey);
        manager_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg") || name.ends_with(L".png"); });
        browser_.manager = &manager_;
        browser_.frame = new wxFrame(nullptr, wxID_ANY, "browser");
        // A window of its own size, not maximised: every run lays it out alike.
        auto compare = options_.GetCompareOptions();
        auto locked = compare.Lock();
        locked->m_maximized = 0;
        locked->SetWindowRect(0, 0, 960, 720);
    }
    void TearDown() override {
        if (comparator_) comparator_->Destroy();
        browser_.frame->Destroy();
        InstallFileOperationCallbacks({});
        SetSaveAsUi({});
        wxTheApp->ProcessIdle();
        Settle(2);
    }
    // A 96 x 64 PNG with the Adobe RGB compatible profile and orientation 6, as exiftool reads it;
    // Save As keeps metadata, the catalog information and the profile.
    void MakeTaggedPng(const fs::path& png) {
        fs::create_directories(env_->dir / "saved");
        Shell("convert -size 96x64 gradient:red-blue -profile " + std::string(kAdobeProfile) + " '" + png.string() + "'");
        Shell("exiftool -q -overwrite_original -Orientation#=6 '" + png.string() + "'");
        ASSERT_EQ(Shell("exiftool -s3 -ICC_Profile:ProfileDescription -Orientation# '" + png.string() + "'"),
                  "Compatible with Adobe RGB (1998)\n6\n");
        auto lock = options_.GetFileOperationOptions().Lock();
        lock->m_sasEmbedColorProfile = 1, lock->m_saveAsPreserveMetadata = 1, lock->m_saveAsPreserveDBInfo = 1;
    }
    // The save dialog's answer: a JPEG at `jpeg` (read when the dialog runs), counting the dialogs
    // and keeping the path each offered.
    void ChooseJpeg(const fs::path& jpeg, int& chosen, std::wstring& offered) {
        SaveAsUi ui;
        ui.chooseFile = [&jpeg, &chosen, &offered](CSaveAsRequest& request) {
            ++chosen;
            offered = request.path;
            int index = -1;
            const IE_PlugIn* encoder = env_->manager->FindEncoderByExtension(L"jpg", &index);
            if (!encoder || index < 0) return false;
            request.settings.formatId = encoder->GetFormats()[size_t(index)].formatId;
            request.path = jpeg.wstring();
            return true;
        };
        SetSaveAsUi(ui);
    }
    // The comparison of `paths`, filled as the browser fills it, once its panes show their pictures.
    CImageComparator* Open(const std::vector<std::string>& paths) {
        CDirRefTable items;
        for (const std::string& path : paths) items.Add(manager_.GetDirEntry(win::Utf8ToWide(path)));
        comparator_ = new CImageComparator(items, &options_, &browser_, kAppKey);
        EXPECT_TRUE(comparator_->CreateComparator());
        comparator_->Show();
        comparator_->LoadItems();
        WaitForPanes();
        return comparator_;
    }
    CImageComparator* OpenFirst(int count) {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i) paths.push_back(Path(i));
        return Open(paths);
    }
    void WaitForPanes() {
        EXPECT_TRUE(WaitUntil([&] {
            CImageBar* bar = comparator_->GetImageBar();
            if (bar->IsDecoding()) return false;
            for (int slot = 0; slot < comparator_->GetPaneCount(); ++slot)
                if (bar->GetSlotItem(slot) >= 0 && !bar->IsSlotImageReady(slot)) return false;
            return true;
        })) << "the pictures never showed";
        Settle(5);
    }
    void Command(int command) {
        wxCommandEvent event(wxEVT_MENU, command);
        comparator_->ProcessWindowEvent(event);
        WaitForPanes();
    }
    std::array<int, kCompareSlotCount> PaneItems() const {
        std::array<int, kCompareSlotCount> items{};
        for (int slot = 0; slot < kCompareSlotCount; ++slot) items[size_t(slot)] = comparator_->GetImageBar()->GetSlotItem(slot);
        return items;
    }
    std::vector<std::wstring> ItemNames() const {
        std::vector<std::wstring> names;
        for (int item = 0; item < comparator_->GetItemCount(); ++item) names.push_back(comparator_->GetItemPath(item));
        return names;
    }
    CommandUpdate Update(int command) const { return UpdateComparatorCommand(command, comparator_->GetState()); }
    // Closes the window as its close box does.
    void Close() {
        comparator_->Close();
        comparator_ = nullptr;
        Settle(5);
    }

    static CompareTestEnvironment* env_;
    static inline ResourceModule bundle_;
    COptions options_{kAppKey};
    CDataManager manager_;
    FakeBrowser browser_;
    CImageComparator* comparator_ = nullptr;
};

CompareTestEnvironment* ComparisonWindowTest::env_ = nullptr;

TEST_F(ComparisonWindowTest, SixPicturesFillFourPanesAndOneShowsAlone) {
    CImageComparator* six = OpenFirst(6);
    EXPECT_EQ(six->GetPaneCount(), 4);
    EXPECT_FALSE(six->IsSinglePaneMode());
    EXPECT_EQ(PaneItems(), (std::array<int, kCompareSlotCount>{0, 1, 2, 3}));
    EXPECT_EQ(six->GetStrip()->GetRowCount(), 6) << "the strip lists every picture";
    for (int slot = 0; slot < 4; ++slot) EXPECT_TRUE(six->GetImageBar()->GetSlotButtonBar(slot)->IsShown()) << slot;
    EXPECT_TRUE(six->GetTitle().Contains("picture-1.jpg")) << six->GetTitle();
    Close();

    CImageComparator* one = OpenFirst(1);
    EXPECT_EQ(one->GetPaneCount(), 1);
    EXPECT_TRUE(one->IsSinglePaneMode());
    EXPECT_EQ(PaneItems(), (std::array<int, kCompareSlotCount>{0, -1, -1, -1}));
    EXPECT_EQ(one->GetStrip()->GetRowCount(), 1);
    EXPECT_FALSE(one->GetImageBar()->GetSlotButtonBar(0)->IsShown()) << "no previous/next bar beside one picture";
    EXPECT_FALSE(one->GetImageBar()->GetSlotWindow(1)->IsShown());
    EXPECT_EQ(Update(kCompareSinglePaneCommand), (CommandUpdate{true, 1}));
    EXPECT_FALSE(Update(kCompareTwoPanesCommand).enabled);
}

TEST_F(ComparisonWindowTest, TheLayoutCommandsShowOneToFourPanes) {
    CImageComparator* comparator = OpenFirst(6);
    comparator->GetImageBar()->SetActiveSlot(2, true);
    using Items = std::array<int, kCompareSlotCount>;
    const struct {
        int command, panes;
        Items items;
    } steps[] = {
        {kCompareSinglePaneCommand, 1, {2, -1, -1, -1}},  // the active pane's picture
        {kCompareTwoPanesCommand, 2, {2, 3, -1, -1}},
        {kCompareFourPanesCommand, 4, {2, 3, 4, 5}},
        {kCompareThreePanesCommand, 3, {2, 3, 4, -1}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.command);
        ASSERT_TRUE(Update(step.command).enabled);
        Command(step.command);
        EXPECT_EQ(comparator->GetPaneCount(), step.panes);
        EXPECT_EQ(comparator->IsSinglePaneMode(), step.panes == 1);
        EXPECT_EQ(PaneItems(), step.items);
        for (int slot = 0; slot < kCompareSlotCount; ++slot) {
            EXPECT_EQ(comparator->GetImageBar()->GetSlotWindow(slot)->IsShown(), slot < step.panes) << slot;
            if (slot < step.panes) {
                EXPECT_NE(comparator->GetImageBar()->GetSlotImage(slot), nullptr) << slot;
            }
        }
        for (int command = kCompareSinglePaneCommand; command <= kCompareFourPanesCommand; ++command)
            EXPECT_EQ(Update(command).checked, command == step.command ? 1 : 0) << command;
    }
}

TEST_F(ComparisonWindowTest, FitWidthChangesTheActivePaneAloneUnlessTheZoomIsLocked) {
    CImageComparator* comparator = OpenFirst(4);
    CImageBar* bar = comparator->GetImageBar();
    const auto zooms = [&] {
        std::array<double, kCompareSlotCount> z{};
        for (int slot = 0; slot < 4; ++slot) z[size_t(slot)] = bar->GetSlotZoom(slot);
        return z;
    };
    // Opened fitted, every pane by its own picture.
    for (int slot = 0; slot < 4; ++slot) EXPECT_NEAR(bar->GetSlotZoom(slot), bar->FitZoom(slot), 1e-6) << slot;

    Command(kCompareZoomLockCommand);
    ASSERT_EQ(Update(kCompareZoomLockCommand).checked, 0);
    // The second picture is tall: its width fits at a larger zoom than the whole picture.
    bar->SetActiveSlot(1, true);
    const std::array<double, kCompareSlotCount> before = zooms();
    ASSERT_GT(bar->FitWidthZoom(1), before[1] + 0.1);
    Command(kCompareFitWidthCommand);
    EXPECT_EQ(Update(kCompareFitWidthCommand).checked, 1);
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_NEAR(bar->GetSlotZoom(slot), slot == 1 ? bar->FitWidthZoom(1) : before[size_t(slot)], 1e-6) << slot;

    // Locked: every pane fits its width, and the title gives the active pane's zoom.
    Command(kCompareFitPaneCommand);
    Command(kCompareZoomLockCommand);
    ASSERT_EQ(Update(kCompareZoomLockCommand).checked, 1);
    Command(kCompareFitWidthCommand);
    for (int slot = 0; slot < 4; ++slot) EXPECT_NEAR(bar->GetSlotZoom(slot), bar->FitWidthZoom(slot), 1e-6) << slot;
    wchar_t percent[32];
    std::swprintf(percent, 32, L"(%3.1lf%%)", 100.0 * bar->GetSlotZoom(1));
    EXPECT_TRUE(comparator->GetTitle().EndsWith(percent)) << comparator->GetTitle() << " " << percent;
}

// Two pictures named IMG_0001.JPG from two folders: the strip's removal takes out the row's own,
// and Remove the active pane's; panes showing later pictures keep them under their new numbers.
TEST_F(ComparisonWindowTest, RemovalTakesOutThePictureOfItsRowOrPaneEvenBesideOneOfTheSameName) {
    for (const char* folder : {"a", "b"}) {
        fs::create_directories(env_->dir / folder);
        fs::copy_file(Path(folder[0] == 'a' ? 0 : 1), env_->dir / folder / "IMG_0001.JPG",
                      fs::copy_options::overwrite_existing);
    }
    const std::string first = (env_->dir / "a" / "IMG_0001.JPG").string(), second = (env_->dir / "b" / "IMG_0001.JPG").string();
    CImageComparator* comparator = Open({first, second, Path(2), Path(3)});
    Command(kCompareTwoPanesCommand);
    ASSERT_EQ(PaneItems(), (std::array<int, kCompareSlotCount>{0, 1, -1, -1}));
    CAddFileView* strip = comparator->GetStrip();
    ASSERT_EQ(strip->GetRowName(0), strip->GetRowName(1));

    strip->ClearSelection();
    strip->SelectItem(1);
    ASSERT_EQ(strip->GetFirstSelected(), 1);
    strip->RemoveSelectedItems(true);
    WaitForPanes();
    EXPECT_EQ(ItemNames(), (std::vector<std::wstring>{win::Utf8ToWide(first), win::Utf8ToWide(Path(2)),
                                                      win::Utf8ToWide(Path(3))}));
    EXPECT_EQ(strip->GetRowCount(), 3);
    EXPECT_EQ(PaneItems()[0], 0) << "the first pane keeps the other IMG_0001.JPG";
    EXPECT_EQ(comparator->GetItemPath(PaneItems()[0]), win::Utf8ToWide(first));
    EXPECT_EQ(PaneItems()[1], 1) << "the emptied pane takes the next picture";

    // Remove with the second pane active: the first keeps its picture.
    comparator->GetImageBar()->SetActiveSlot(1, true);
    ASSERT_TRUE(Update(kCompareRemoveCommand).enabled);
    Command(kCompareRemoveCommand);
    EXPECT_EQ(ItemNames(), (std::vector<std::wstring>{win::Utf8ToWide(first), win::Utf8ToWide(Path(3))}));
    EXPECT_EQ(PaneItems(), (std::array<int, kCompareSlotCount>{0, 1, -1, -1}));
    EXPECT_EQ(strip->GetRowCount(), 2);
    EXPECT_EQ(strip->GetRowName(1), L"picture-4.jpg");
}

// Ctrl+Delete sends the picture to the trash without a question; Shift+Delete, and
// Shift+Ctrl+Delete too, remove it for good and always ask first.
TEST_F(ComparisonWindowTest, DeleteSendsThePictureToTheTrashAndAPermanentDeleteAsks) {
    fs::create_directories(env_->dir / "deleted");
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back((env_->dir / "deleted" / ("gone-" + std::to_string(i) + ".jpg")).string());
        fs::copy_file(Path(i), paths.back(), fs::copy_options::overwrite_existing);
    }
    static std::vector<int> questions;
    static int answer = 0;
    questions.clear();
    FileOperationCallbacks callbacks;
    callbacks.confirm = [](void*, int32_t textID, const std::wstring&) -> int32_t {
        questions.push_back(textID);
        return answer;
    };
    InstallFileOperationCallbacks(callbacks);
    {
        auto lock = options_.GetFileOperationOptions().Lock();
        lock->m_useRecycleBin = 1, lock->m_confirmDelete = 1, lock->m_confirmReadOnly = 1;
    }
    CImageComparator* comparator = Open(paths);

    ASSERT_TRUE(comparator->DeleteItem(0, false, true));
    EXPECT_TRUE(questions.empty()) << "Ctrl spares the question of a delete to the trash";
    EXPECT_FALSE(fs::exists(paths[0]));
    EXPECT_TRUE(fs::exists(g_data / "Trash" / "files" / "gone-0.jpg"));
    EXPECT_TRUE(fs::exists(g_data / "Trash" / "info" / "gone-0.jpg.trashinfo"));
    EXPECT_EQ(comparator->GetItemCount(), 2);
    EXPECT_EQ(comparator->GetStrip()->GetRowCount(), 2);

    for (const bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl ? "Shift+Ctrl" : "Shift");
        questions.clear();
        answer = 0;
        EXPECT_FALSE(comparator->DeleteItem(0, true, ctrl));
        EXPECT_EQ(questions.size(), 1u) << "a permanent delete asks";
        EXPECT_TRUE(fs::exists(paths[1])) << "No keeps the file";
        EXPECT_EQ(comparator->GetItemCount(), 2);
    }
    questions.clear();
    answer = 1;
    ASSERT_TRUE(comparator->DeleteItem(0, true, true));
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_FALSE(fs::exists(paths[1]));
    EXPECT_FALSE(fs::exists(g_data / "Trash" / "files" / "gone-1.jpg")) << "gone for good, not in the trash";
    EXPECT_EQ(ItemNames(), (std::vector<std::wstring>{win::Utf8ToWide(paths[2])}));
}

// A PNG with a colour profile and the orientation "rotated" saved as JPEG: the profile is embedded
// (the colour flag is on) and the orientation is 1, as the decoder already turned the pixels.
TEST_F(ComparisonWindowTest, SaveAsWritesTheProfileAndAnUprightOrientation) {
    if (Shell("command -v exiftool").empty() || Shell("command -v convert").empty())
        GTEST_SKIP() << "exiftool or ImageMagick missing";
    if (!fs::exists(kAdobeProfile)) GTEST_SKIP() << "no colour profile to embed";
    const fs::path png = env_->dir / "tagged.png", jpeg = env_->dir / "saved" / "tagged.jpg";
    MakeTaggedPng(png);
    int chosen = 0;
    std::wstring offered;
    ChooseJpeg(jpeg, chosen, offered);
    CImageComparator* comparator = Open({png.string(), Path(1)});
    ASSERT_TRUE(comparator->SaveAs(0));
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(offered, png.wstring()) << "offered in the picture's own folder under its name";
    ASSERT_TRUE(fs::exists(jpeg));
    EXPECT_EQ(Shell("identify -format '%m' '" + jpeg.string() + "'"), "JPEG");
    EXPECT_EQ(Shell("exiftool -s3 -ICC_Profile:ProfileDescription -Orientation# '" + jpeg.string() + "'"),
              "Compatible with Adobe RGB (1998)\n1\n");
    EXPECT_EQ(Shell("exiftool -s3 -Orientation# '" + png.string() + "'"), "6\n") << "the source is left as it was";
}

// Under colour management the pane shows the picture in the source profile its settings choose,
// and Save As writes that one: the input profile (sRGB) over the picture's own Adobe RGB, none for
// the standard sRGB, the picture's own when the settings take the embedded one; always upright.
TEST_F(ComparisonWindowTest, SaveAsWritesTheProfileThePaneShowsThePictureIn) {
    if (Shell("command -v exiftool").empty() || Shell("command -v convert").empty())
        GTEST_SKIP() << "exiftool or ImageMagick missing";
    const char* const srgb = "/usr/share/color/icc/sRGB.icc";
    if (!fs::exists(kAdobeProfile) || !fs::exists(srgb)) GTEST_SKIP() << "no colour profiles";
    ASSERT_EQ(Shell(std::string("exiftool -s3 -ProfileDescription ") + srgb), "sRGB\n");
    const fs::path png = env_->dir / "managed.png";
    MakeTaggedPng(png);
    const auto colours = [&](const char* input, int useEmbedded) {
        auto group = options_.GetColorMgtOptionsAt(0);
        auto lock = group.Lock();
        lock->m_enabled = 1, lock->m_useEmbedded = useEmbedded, lock->m_inputProfile = win::Utf8ToWide(input);
    };
    colours(srgb, 0);
    int chosen = 0;
    std::wstring offered;
    fs::path jpeg;
    ChooseJpeg(jpeg, chosen, offered);
    CImageComparator* comparator = Open({png.string(), Path(1)});
    CCImageView* view = comparator->GetImageBar()->GetSlotView(0);
    ASSERT_TRUE(view->IsColorManaged());
    const struct {
        const char* input;
        int useEmbedded;
        const char* written;
    } rows[] = {
        {srgb, 0, "sRGB\n1\n"},
        {"", 0, "1\n"},
        {srgb, 1, "Compatible with Adobe RGB (1998)\n1\n"},
    };
    for (const auto& row : rows) {
        colours(row.input, row.useEmbedded);
        view->UpdateColorManagement();
        jpeg = env_->dir / "saved" / ("managed-" + std::to_string(&row - rows) + ".jpg");
        ASSERT_TRUE(comparator->SaveAs(0)) << row.input;
        EXPECT_EQ(Shell("exiftool -s3 -ICC_Profile:ProfileDescription -Orientation# '" + jpeg.string() + "'"),
                  row.written)
            << "input " << row.input << ", embedded " << row.useEmbedded;
    }
}

// Display Fields (2490): the dialog edits the three groups; its OK rebuilds the texts under the
// pictures and the thumbnails' lines from them, and Cancel changes nothing.
TEST_F(ComparisonWindowTest, DisplayFieldsChangesWhatTheTextsAndTheThumbnailsShow) {
    options_.GetCompareOptions().Lock()->m_text = 1;
    CImageComparator* comparator = OpenFirst(2);
    ASSERT_TRUE(Update(kCompareDisplayFieldsCommand).enabled);
    CCompareMenu* caption = comparator->GetImageBar()->GetSlotCaption(0);
    ASSERT_NE(caption->GetShownText().find(L"picture-1.jpg"), std::wstring::npos) << caption->GetShownText();
    ASSERT_NE(caption->GetShownText().find(L"320 x 240"), std::wstring::npos) << caption->GetShownText();
    CAddFileView* strip = comparator->GetStrip();
    const size_t linesBefore = strip->GetRowLines(0).size();

    // The dialog's answer: the dimensions off under the pictures, the size on under the thumbnails.
    struct Answer : wxModalDialogHook {
        Answer() { Register(); }
        ~Answer() override { Unregister(); }
        int Enter(wxDialog* dialog) override {
            auto* fields = dynamic_cast<CDlgComparePropsMain*>(dialog);
            if (!fields) return wxID_NONE;
            ++asked;
            if (!ok) return wxID_CANCEL;
            ComparePropsRecords records = fields->GetRecords();
            records[0].showDims = 0;
            records[1].showFileSize = 1;
            fields->SetRecords(records);
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
        int asked = 0;
        bool ok = false;
    } answer;
    Command(kCompareDisplayFieldsCommand);
    EXPECT_EQ(answer.asked, 1);
    EXPECT_NE(caption->GetShownText().find(L"320 x 240"), std::wstring::npos) << "Cancel keeps the fields";

    answer.ok = true;
    Command(kCompareDisplayFieldsCommand);
    EXPECT_EQ(answer.asked, 2);
    EXPECT_EQ(caption->GetShownText().find(L"320 x 240"), std::wstring::npos) << caption->GetShownText();
    EXPECT_NE(caption->GetShownText().find(L"picture-1.jpg"), std::wstring::npos);
    EXPECT_EQ(options_.GetCompareOptions().Lock()->m_image.showDims, 0);
    EXPECT_EQ(options_.GetCompareOptions().Lock()->m_thumb.showFileSize, 1);
    ASSERT_EQ(strip->GetRowLines(0).size(), linesBefore + 1);
    EXPECT_NE(strip->GetRowLines(0)[0].find(L"KB"), std::wstring::npos) << "the size line comes first";
}

// Two pictures with long texts under them: each text area is tall enough for every line of the
// text it shows at its own width, in every layout.
TEST_F(ComparisonWindowTest, TheTextsUnderThePicturesShowEveryLine) {
    {
        auto compare = options_.GetCompareOptions();
        auto locked = compare.Lock();
        locked->m_text = 1;
        locked->m_image.showMetaData = 0;
    }
    // Long names wrap to three lines or more under half of the window.
    fs::create_directories(env_->dir / "long");
    std::vector<std::string> paths;
    for (int i = 0; i < 4; ++i) {
        paths.push_back((env_->dir / "long" / ("a-rather-long-picture-name-that-wraps-in-a-narrow-place-" +
                                               std::to_string(i + 1) + ".jpg")).string());
        fs::copy_file(Path(i), paths.back(), fs::copy_options::overwrite_existing);
    }
    CImageComparator* comparator = Open(paths);
    CImageBar* bar = comparator->GetImageBar();
    for (int panes : {2, 1, 3, 4}) {
        SCOPED_TRACE(panes);
        Command(kCompareSinglePaneCommand + panes - 1);
        Settle(5);
        const int area = bar->GetLayout().captionHeight;
        const int lineHeight = bar->GetSlotCaption(0)->TextHeight(100000);
        ASSERT_GT(lineHeight, 0);
        SaveShot(CaptureFromScreen(comparator), "compare-window-texts-" + std::to_string(panes));
        for (int slot = 0; slot < panes; ++slot) {
            CCompareMenu* caption = bar->GetSlotCaption(slot);
            EXPECT_EQ(caption->GetSize().y, area) << slot;
            EXPECT_LE(caption->TextHeight(caption->GetClientSize().x), area) << "slot " << slot << " loses a line";
        }
        if (panes == 2) {
            EXPECT_GE(area, 3 * lineHeight) << "the texts take three lines under half the window";
        }
    }
}

// The histograms' channels, the panes' button bars and the active pane's colour settings change
// what the window shows; the channels are written at once and both are there when it opens again.
TEST_F(ComparisonWindowTest, HistogramChannelsButtonBarsAndColourSettingsChangeWhatShowsAndAreKept) {
    CImageComparator* comparator = OpenFirst(2);
    CImageBar* bar = comparator->GetImageBar();
    Command(kCompareHistogramCommand);
    wxWindow* histogram = bar->GetSlotHistogram(0);
    ASSERT_TRUE(histogram->IsShown());
    Settle(5);
    const wxImage luminosity = CaptureFromScreen(histogram);
    EXPECT_EQ(Update(kCompareHistRedCommand), (CommandUpdate{true, 0}));
    Command(kCompareHistRedCommand);
    Settle(5);
    const wxImage withRed = CaptureFromScreen(histogram);
    ASSERT_TRUE(luminosity.IsOk() && withRed.IsOk());
    EXPECT_NE(std::memcmp(luminosity.GetData(), withRed.GetData(), size_t(luminosity.GetWidth()) * luminosity.GetHeight() * 3), 0)
        << "the red curve is drawn";
    EXPECT_EQ(Update(kCompareHistRedCommand), (CommandUpdate{true, 1}));
    EXPECT_EQ(StoredNumber(L"CompareHistRed"), 1) << "written at once";

    EXPECT_TRUE(bar->GetSlotButtonBar(0)->IsShown());
    Command(kComparePrevNextButtonsCommand);
    EXPECT_FALSE(bar->GetSlotButtonBar(0)->IsShown());
    EXPECT_FALSE(bar->GetSlotButtonBar(1)->IsShown());

    // The settings dialog of the active pane's own colour settings: OK with a monitor profile that
    // is not sRGB makes the pane show the picture through a transform.
    static int asked = -1;
    static bool askedForComparison = false;
    SetColorOptionsDialogRunner([](wxWindow*, COptions* options, bool compare, int index, bool*) {
        asked = index, askedForComparison = compare;
        auto settings = options->GetColorMgtOptionsAt(index);
        auto locked = settings.Lock();
        locked->m_enabled = 1, locked->m_monitorProfile = win::Utf8ToWide(kAdobeProfile);
        return CLumvueColorManager::kOptionsDialogOK;
    });
    bar->SetActiveSlot(1, true);
    EXPECT_FALSE(bar->GetSlotView(1)->IsColorManaged());
    if (fs::exists(kAdobeProfile)) {
        Command(kCompareColorManagementCommand);
        EXPECT_EQ(asked, 1) << "the active pane's settings";
        EXPECT_TRUE(askedForComparison);
        EXPECT_TRUE(bar->GetSlotView(1)->IsColorManaged());
        EXPECT_FALSE(bar->GetSlotView(0)->IsColorManaged()) << "the other pane keeps its own settings";
    }
    SetColorOptionsDialogRunner(nullptr);
    Close();

    comparator = OpenFirst(2);
    EXPECT_EQ(Update(kCompareHistRedCommand), (CommandUpdate{true, 1}));
    EXPECT_EQ(Update(kComparePrevNextButtonsCommand), (CommandUpdate{true, 0}));
    EXPECT_FALSE(comparator->GetImageBar()->GetSlotButtonBar(0)->IsShown());
}

// Closing stores the window's rectangle, placement and workspace under the application's key and
// shows the browser again.
TEST_F(ComparisonWindowTest, ClosingStoresThePlacementAndTheWorkspaceAndShowsTheBrowser) {
    CImageComparator* comparator = OpenFirst(2);
    comparator->SetSize(40, 30, 820, 610);
    Settle(5);
    const wxRect rect = comparator->GetRect();
    EXPECT_EQ(browser_.shown, 0);
    Close();
    EXPECT_EQ(browser_.shown, 1);
    EXPECT_EQ(StoredNumber(L"IC_WindowLeft"), rect.x);
    EXPECT_EQ(StoredNumber(L"IC_WindowTop"), rect.y);
    EXPECT_EQ(StoredNumber(L"IC_WindowRight"), rect.GetRight() + 1);
    EXPECT_EQ(StoredNumber(L"IC_WindowBottom"), rect.GetBottom() + 1);
    EXPECT_EQ(StoredNumber(L"CompareMaximized"), 0);
    EXPECT_EQ(StoredNumber(L"CompareZoomMode"), 3);
    EXPECT_EQ(StoredValue(L"ImageCompareWndPos").first, DWORD(REG_BINARY));
    const auto [type, size] = StoredValue(L"ComparatorLayout");
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_GT(size, 20u);
}

// The window with two pictures and the strip below them (the light scheme as its reference; the
// dark one is left to be looked at).
TEST_F(ComparisonWindowTest, TwoPicturesAndTheStripLookRight) {
    {
        // The thumbnails give their size under the name; the texts under the pictures show theirs.
        auto compare = options_.GetCompareOptions();
        auto locked = compare.Lock();
        locked->m_text = 1;
        locked->m_thumb.showFileSize = 1, locked->m_thumb.showMetaData = 0;
        locked->m_image.showMetaData = 0;
    }
    CImageComparator* comparator = OpenFirst(2);
    comparator->SetSize(0, 0, 900, 640);
    WaitForPanes();
    CAddFileView* strip = comparator->GetStrip();
    EXPECT_TRUE(WaitUntil([&] { return !strip->GetThumbnail(0, 0).IsNull() && !strip->GetThumbnail(1, 0).IsNull(); }))
        << "the thumbnails never came";
    strip->Refresh();
    Settle(10);
    // The size line under the first picture stands out from its frame, whichever the scheme.
    const wxImage list = CaptureFromScreen(strip);
    ASSERT_TRUE(list.IsOk());
    const auto luminance = [&](int x, int y) {
        return (list.GetRed(x, y) * 3 + list.GetGreen(x, y) * 6 + list.GetBlue(x, y)) / 10;
    };
    const RECT frame = strip->ItemFrame(0);
    const int top = strip->GetLayout().FirstLineTop(strip->ItemImageRect(0));
    const int background = luminance(int(frame.left) + 2, top + 2);
    int contrasting = 0;
    for (int y = top; y < std::min<int>(list.GetHeight(), top + strip->GetLayout().lineHeight); ++y)
        for (int x = int(frame.left) + 1; x < int(frame.right) - 1; ++x)
            contrasting += std::abs(luminance(x, y) - background) > 100;
    EXPECT_GT(contrasting, 15) << "the size line is not readable";
    EXPECT_TRUE(ShotMatchesReference(CaptureFromScreen(comparator), "compare-window-two"));
}

// ---- the strip's own commands --------------------------------------------------------------

// Ctrl+A and Delete with the questions off: the files go to the trash, the rows and the items
// with them; a delete the user refuses leaves the strip as it is.
TEST_F(ComparisonWindowTest, TheStripsDeleteSendsTheSelectedFilesToTheTrash) {
    fs::create_directories(env_->dir / "strip-deleted");
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        paths.push_back((env_->dir / "strip-deleted" / ("bin-" + std::to_string(i) + ".jpg")).string());
        fs::copy_file(Path(i), paths.back(), fs::copy_options::overwrite_existing);
    }
    static int answer = 0;
    FileOperationCallbacks callbacks;
    callbacks.confirm = [](void*, int32_t, const std::wstring&) -> int32_t { return answer; };
    InstallFileOperationCallbacks(callbacks);
    {
        auto lock = options_.GetFileOperationOptions().Lock();
        lock->m_useRecycleBin = 1, lock->m_confirmDelete = 1, lock->m_confirmReadOnly = 1;
    }
    CImageComparator* comparator = Open(paths);
    CAddFileView* strip = comparator->GetStrip();
    strip->SelectAll();
    EXPECT_FALSE(strip->DeleteSelectedFiles()) << "No keeps the files";
    EXPECT_EQ(strip->GetRowCount(), 3);
    EXPECT_EQ(comparator->GetItemCount(), 3);
    {
        auto lock = options_.GetFileOperationOptions().Lock();
        lock->m_confirmDelete = 0;
    }
    strip->SelectAll();
    ASSERT_TRUE(strip->DeleteSelectedFiles());
    WaitForPanes();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(fs::exists(paths[size_t(i)]));
        EXPECT_TRUE(fs::exists(g_data / "Trash" / "files" / ("bin-" + std::to_string(i) + ".jpg")));
    }
    EXPECT_EQ(strip->GetRowCount(), 0);
    EXPECT_EQ(comparator->GetItemCount(), 0);
    EXPECT_EQ(PaneItems(), (std::array<int, kCompareSlotCount>{-1, -1, -1, -1}));
    // The emptied comparison still takes a file added to its strip.
    strip->AddFiles({win::Utf8ToWide(Path(0))}, true, -1);
    EXPECT_EQ(ItemNames(), (std::vector<std::wstring>{win::Utf8ToWide(Path(0))}));
    EXPECT_EQ(strip->GetRowCount(), 1);
}

// Dragging the first thumbnail past the third puts it after the third: the strip and the items
// follow, each place keeping its picture; a release inside the dead zone moves nothing, and the
// marker is painted in red while the drag is over the gap.
TEST_F(ComparisonWindowTest, DraggingAThumbnailReordersTheStripAndThePlacesFollow) {
    CImageComparator* comparator = OpenFirst(4);
    ASSERT_EQ(PaneItems(), (std::array<int, kCompareSlotCount>{0, 1, 2, 3}));
    CAddFileView* strip = comparator->GetStrip();
    const std::vector<std::wstring> before = ItemNames();
    const wxRect first = strip->GetItemRect(0), third = strip->GetItemRect(2);
    const wxPoint press = first.GetPosition() + wxPoint(first.width / 2, first.height / 2);
    strip->ClearSelection();
    strip->SelectItem(0);

    // Within 25 pixels of the press: no insertion point, and the drop moves nothing.
    strip->SetPressPoint(press);
    EXPECT_FALSE(strip->TrackInsertPoint(press + wxPoint(24, 10)));
    EXPECT_FALSE(strip->DropAt(press + wxPoint(24, 10), {before[0]}));
    EXPECT_EQ(ItemNames(), before);

    strip->SetPressPoint(press);
    const wxPoint over(third.x + third.width * 3 / 4, third.y + third.height / 2);
    ASSERT_TRUE(strip->TrackInsertPoint(over));
    EXPECT_EQ(strip->GetMarkerIndex(), 3);
    ASSERT_TRUE(strip->GetInsertMark().has_value());
    const RECT bar = strip->GetInsertMark()->bar;
    strip->Update();
    Settle(5);
    const wxImage shot = CaptureFromScreen(strip);
    ASSERT_TRUE(shot.IsOk());
    const int bx = int(bar.left), by = int(bar.top + bar.bottom) / 2;
    EXPECT_EQ(wxColour(shot.GetRed(bx, by), shot.GetGreen(bx, by), shot.GetBlue(bx, by)), wxColour(255, 0, 0))
        << "the marker is painted at the gap";
    ASSERT_TRUE(strip->DropAt(over, {before[0]}));
    WaitForPanes();
    EXPECT_EQ(ItemNames(), (std::vector<std::wstring>{before[1], before[2], before[0], before[3]}));
    EXPECT_EQ(strip->GetItemWorkingPath(2), before[0]);
    EXPECT_FALSE(strip->GetInsertMark().has_value());
    // The places show what they showed, under the new numbers.
    EXPECT_EQ(PaneItems(), (std::array<int, kCompareSlotCount>{2, 0, 1, 3}));
    EXPECT_EQ(comparator->GetItemPath(PaneItems()[0]), before[0]);
}

// Drags that are not the strip's own (another window's, another program's) show no effect and
// move nothing.
TEST_F(ComparisonWindowTest, AForeignDragMovesNothingInTheStrip) {
    CImageComparator* comparator = OpenFirst(3);
    CAddFileView* strip = comparator->GetStrip();
    const std::vector<std::wstring> before = ItemNames();
    const wxRect third = strip->GetItemRect(2);
    const wxPoint over(third.x + third.width * 3 / 4, third.y + third.height / 2);
    EXPECT_EQ(strip->OnDragEnter(strip, nullptr, 0, over), uint32_t(kDropEffectNone));
    EXPECT_EQ(strip->OnDragOver(strip, nullptr, 0, over), uint32_t(kDropEffectNone));
    EXPECT_FALSE(strip->GetInsertMark().has_value());
    EXPECT_FALSE(strip->OnDrop(strip, nullptr, kDropEffectCopy, over));
    EXPECT_EQ(ItemNames(), before);
}

// Files added to the strip: a picture listed already, a link to one and an unsupported file are
// left out; a new picture joins the strip and the comparison at the end.
TEST_F(ComparisonWindowTest, TheStripAddsAFileOnceUnderAnyName) {
    CImageComparator* comparator = OpenFirst(2);
    CAddFileView* strip = comparator->GetStrip();
    fs::create_directories(env_->dir / "added");
    const fs::path link = env_->dir / "added" / "link.jpg", text = env_->dir / "added" / "notes.plp";
    fs::remove(link);
    fs::create_symlink(Path(1), link);
    std::ofstream(text) << "x";
    strip->AddFiles({win::Utf8ToWide(Path(0)), link.wstring(), text.wstring(), win::Utf8ToWide(Path(2))}, true, -1);
    EXPECT_EQ(ItemNames(), (std::vector<std::wstring>{win::Utf8ToWide(Path(0)), win::Utf8ToWide(Path(1)),
                                                      win::Utf8ToWide(Path(2))}));
    EXPECT_EQ(strip->GetRowCount(), 3);
    EXPECT_EQ(strip->GetFirstSelected(), 2);
    EXPECT_EQ(strip->FindItemByPath(win::Utf8ToWide(Path(2))), 2);
}

// The context menu with one row and with three: removing, deleting and showing need two rows;
// Mark needs an unmarked row and Unmark a marked one; the entries nothing answers yet stay greyed.
TEST_F(ComparisonWindowTest, TheStripsMenuEnablesWhatTheSelectionAllows) {
    for (const int count : {1, 3}) {
        SCOPED_TRACE(count);
        CImageComparator* comparator = OpenFirst(count);
        CAddFileView* strip = comparator->GetStrip();
        strip->ClearSelection();
        strip->SelectItem(0);
        const std::unique_ptr<wxMenu> menu = strip->BuildContextMenu(0);
        for (const int command : {kStripRemoveSelectedCommand, kStripDeleteFilesCommand, kStripShowItemCommand})
            EXPECT_EQ(menu->IsEnabled(command), count > 1) << command;
        for (const int command : {kStripOpenInViewerCommand, kStripAddFilesCommand, kStripSelectAllCommand,
                                  kStripMarkCommand, kStripSaveCommand, kStripDiscardCommand, kStripClearListCommand})
            EXPECT_TRUE(menu->IsEnabled(command)) << command;
        for (const int command : {kStripBrowseCommand, kStripEditCommand, kStripUnmarkCommand})
            EXPECT_FALSE(menu->IsEnabled(command)) << command;
        strip->SetItemTicked(0, true, false);
        const std::unique_ptr<wxMenu> marked = strip->BuildContextMenu(0);
        EXPECT_TRUE(marked->IsEnabled(kStripUnmarkCommand));
        EXPECT_FALSE(marked->IsEnabled(kStripMarkCommand));
        comparator_->Destroy();
        comparator_ = nullptr;
        Settle(2);
    }
}

// The info tip: the file, then once its thumbnail is cached its size, its picture and, for a file
// item without a date, the missing date's text.
TEST_F(ComparisonWindowTest, TheStripsInfoTipOfAnUndatedPicture) {
    CImageComparator* comparator = OpenFirst(2);
    CAddFileView* strip = comparator->GetStrip();
    ASSERT_FALSE(strip->GetThumbnailNow(0).IsNull());
    const std::wstring tip = strip->GetInfoTip(0);
    EXPECT_TRUE(tip.starts_with(win::Utf8ToWide(Path(0)) + L"\n")) << win::WideToUtf8(tip);
    EXPECT_TRUE(tip.ends_with(L"\n" + LoadResourceStringOr(nullptr, 23040, L"?"))) << win::WideToUtf8(tip);
}

// Open in Viewer shows the selection mark's file first, then the others in the strip's order.
TEST_F(ComparisonWindowTest, TheStripsViewerFilesStartWithTheSelectionMark) {
    CImageComparator* comparator = OpenFirst(3);
    CAddFileView* strip = comparator->GetStrip();
    strip->ClearSelection();
    strip->SelectItem(1);
    EXPECT_EQ(strip->ViewerFiles(), (std::vector<std::wstring>{win::Utf8ToWide(Path(1)), win::Utf8ToWide(Path(0)),
                                                               win::Utf8ToWide(Path(2))}));
}

// Add Files opens at "LastDirectory" (the pictures folder without one), adds what is chosen at
// the end of the strip and the comparison, and keeps the chosen file's folder.
TEST_F(ComparisonWindowTest, TheStripsAddFilesOpensAtTheLastFolderAndKeepsTheChosenOne) {
    fs::create_directories(env_->dir / "elsewhere");
    const fs::path chosen = env_->dir / "elsewhere" / "chosen.jpg";
    fs::copy_file(Path(3), chosen, fs::copy_options::overwrite_existing);
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kAppKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegWriteString(key, L"LastDirectory", win::Utf8ToWide((env_->dir / "pictures").string()));
        RegCloseKey(key);
    }
    struct Choose : wxModalDialogHook {
        Choose() { Register(); }
        ~Choose() override { Unregister(); }
        int Enter(wxDialog* dialog) override {
            auto* open = dynamic_cast<CImageOpenDialog*>(dialog);
            if (!open) return wxID_NONE;
            wxFileCtrl* files = nullptr;
            const std::function<void(wxWindow*)> find = [&](wxWindow* window) {
                if (auto* found = dynamic_cast<wxFileCtrl*>(window)) files = found;
                for (wxWindow* child : window->GetChildren()) find(child);
            };
            find(open);
            // The toolkit's chooser takes its folder asynchronously.
            if (files) WaitUntil([&] { return !files->GetDirectory().empty(); });
            if (files) folder = files->GetDirectory().ToStdWstring();
            open->SelectPaths({path});
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
        std::wstring path, folder;
    } answer;
    answer.path = chosen.wstring();
    CImageComparator* comparator = OpenFirst(2);
    comparator->GetStrip()->BrowseAndAddFiles();
    EXPECT_EQ(answer.folder, win::Utf8ToWide((env_->dir / "pictures").string()));
    EXPECT_EQ(ItemNames(), (std::vector<std::wstring>{win::Utf8ToWide(Path(0)), win::Utf8ToWide(Path(1)),
                                                      chosen.wstring()}));
    registry::CloseHives();
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kAppKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegReadString(key, L"LastDirectory", L""), win::Utf8ToWide((env_->dir / "elsewhere").string()));
    RegCloseKey(key);
}

// The details mode: five columns under a header, the texts worked out from the files; a column
// sorted twice reverses, kinds first, and the header shows the arrow (light and dark shots).
TEST_F(ComparisonWindowTest, TheStripsDetailsSortByTheirColumns) {
    CImageComparator* comparator = OpenFirst(3);
    CAddFileView* strip = comparator->GetStrip();
    strip->SetViewMode(kThumbViewDetails);
    ASSERT_EQ(strip->Header()->GetColumnCount(), kStripColumnCount);
    EXPECT_TRUE(strip->Header()->IsShown());
    EXPECT_EQ(strip->Header()->GetColumnText(1), LoadResourceStringOr(nullptr, 23013, L"?"));
    EXPECT_EQ(strip->Header()->GetColumnWidth(0), 180);
    const auto sizes = [&] {
        std::vector<uintmax_t> out;
        for (int row = 0; row < strip->GetRowCount(); ++row)
            out.push_back(fs::file_size(win::PathOfWide(strip->GetItemWorkingPath(row))));
        return out;
    };
    for (const int column : {1, 1}) {
        strip->SortByColumn(column);
        const std::vector<uintmax_t> now = sizes();
        EXPECT_TRUE(strip->GetSort() > 0 ? std::is_sorted(now.begin(), now.end())
                                         : std::is_sorted(now.rbegin(), now.rend()))
            << strip->GetSort();
        EXPECT_EQ(comparator->GetItemPath(0), strip->GetItemWorkingPath(0)) << "the comparison follows";
    }
    EXPECT_EQ(strip->GetSort(), -2);
    EXPECT_EQ(strip->GetColumnText(0, 1), std::to_wstring(sizes()[0] / 1024) + L"KB");
    EXPECT_FALSE(strip->GetColumnText(0, 3).empty());
    EXPECT_EQ(strip->GetItemText(0), strip->GetRowName(0)) << "one line in the name column";
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        Settle(5);
        strip->SetColours(ThumbListColours::FromSystem());
        strip->Refresh();
        strip->Update();
        Settle(5);
        const std::string dir = std::getenv("LUMVUE_SHOT_DIR") ? std::getenv("LUMVUE_SHOT_DIR") : "/tmp";
        CaptureFromScreen(strip).SaveFile(dir + "/strip-details" + (scheme ? "-dark.png" : ".png"));
    }
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace
}  // namespace ComparisonWindowTest_cpp
