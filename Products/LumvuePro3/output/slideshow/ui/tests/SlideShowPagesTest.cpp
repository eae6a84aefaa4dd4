// The settings dialog's basic, advanced and text pages. Without a window: the theme and effect
// numbers of the stored texts, the delay as typed, the preview items' transition starts, the text
// page's enabling and the font the font dialog hands back. On the test's own X server, the
// dialog opened as the viewer's Slide Show Settings opens it: the preview plays the sample
// pictures and takes the layout and effect chosen; the transition rows and their buttons; the
// CPU engine's form; the music folder and the screen saver's form; placeholders inserted over
// the header's selection and taken back with one undo; OK storing every page, and the show that
// follows carrying the header.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/fontdlg.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "Catalog/tables/CatalogStrings.h"
#include "ControlsUI/choosers/ColorBtn.h"
#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataUtility.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "ModalTesting.h"
#include "PropertiesUI/PropertyPickers.h"
#include "SlideFixtures.h"
#include "SlideShow/SlideShowItem.h"
#include "SlideShow/SlideShowOptions.h"
#include "SlideShowDialogTesting.h"
#include "SlideShowRunUI/SlideShowDlg.h"
#include "SlideShowRunUI/SlideShowPageRules.h"
#include "SlideShowRunUI/SlideShowRun.h"
#include "SlideShowRunUI/SlideShowSource.h"
#include "SlideShowRunUI/TextEditUndo.h"
#include "SlideShowUI/D3DSlideShow.h"
#include "SlideShowUI/OldSlideShow.h"
#include "SlideShowUI/SlideShowEngine.h"

namespace SlideShowPagesTest_cpp {
namespace {

using namespace slidetest;
using slideshow_dialog_testing::Press;
using slideshow_dialog_testing::ShootDialog;
using testing_frame::PumpUntil;

// ---- Without a window ----

// The program's texts of the layout and effect strings.
struct Bundle {
    Bundle() {
        std::wstring error;
        EXPECT_TRUE(LoadStringTableFile(fs::path(LUMVUE_SOURCE_ROOT) / "Resources/1033/strings.txt", module, error));
        EXPECT_TRUE(LoadResourceFiles(fs::path(LUMVUE_SOURCE_ROOT) / "Resources/1033", module, error));
        AddCatalogStrings(module);
        previous = GetDefaultResourceModule();
        SetDefaultResourceModule(&module);
    }
    ~Bundle() { SetDefaultResourceModule(previous); }
    ResourceModule module;
    const ResourceModule* previous = nullptr;
};

TEST(SlideShowPageRules, ThemeAndEffectNumbersOfTheStoredTexts) {
    Bundle bundle;
    const struct {
        const wchar_t* text;
        int theme, effect;
    } cases[] = {
        {L"Pan and zoom", 1, 0},         {L"Two images at a time", 2, 0}, {L"Four images at a time", 3, 0},
        {L"Collage", 4, 0},              {L"Black and white", 0, 1},      {L"Sepia", 0, 2},
        {L"Vivid", 0, 3},                {L"Soft", 0, 4},                 {L"None", 0, 0},
        {L"collage", 0, 0} /* numbers compare with case */,               {L"Something else", 0, 0},
        {L"", 0, 0},
    };
    for (const auto& c : cases) {
        const std::wstring text = c.text;
        EXPECT_EQ(DisplayKindFromThemeText(text), c.theme) << win::WideToUtf8(text);
        EXPECT_EQ(ColorThemeFromEffectText(text), c.effect) << win::WideToUtf8(text);
    }
    // The boxes select without regard to case, the first entry when nothing matches.
    const std::vector<std::wstring> entries = {L"None", L"Pan and zoom", L"Two images at a time", L"Collage"};
    EXPECT_EQ(SelectEntryNoCase(entries, L"COLLAGE"), 3);
    EXPECT_EQ(SelectEntryNoCase(entries, L"pan and zoom"), 1);
    EXPECT_EQ(SelectEntryNoCase(entries, L"Mystery"), 0);
}

TEST(SlideShowPageRules, TheDelayAsTyped) {
    const struct {
        const wchar_t* typed;
        int current, delay;
    } cases[] = {{L"0", 9, 1}, {L"45", 9, 30}, {L"7", 9, 7}, {L"30", 9, 30}, {L"1", 9, 1},
                 {L"", 12, 12}, {L"x", 12, 12}, {L"-3", 9, 1}, {L"99999999999999999999", 9, 30}};
    for (const auto& c : cases)
        EXPECT_EQ(DelayFromTypedText(c.typed, c.current), c.delay) << win::WideToUtf8(c.typed);
}

// The ticked names become engine indexes (a name twice, twice; an unknown one, none) and the two
// items' starts: none, the list at 0 and 1, or the two random numbers modulo the count.
TEST(SlideShowPageRules, ThePreviewItemsTransitionStarts) {
    const std::vector<std::wstring> engine = {L"Fade", L"Flip", L"Cube", L"Slide", L"Blinds"};
    const struct {
        std::vector<std::wstring> ticked;
        std::vector<UINT> indexes;
        bool none;
        int first, second;
    } cases[] = {
        {{}, {}, true, -1, -1},
        {{L"Unknown"}, {}, true, -1, -1},
        {{L"Cube"}, {2}, false, 0, 1},
        {{L"Blinds", L"Fade", L"Cube"}, {0, 2, 4}, false, int(41u % 3), int(18467u % 3)},
    };
    for (const auto& c : cases) {
        const std::vector<UINT> indexes = SlideTransitionIndexes(engine, c.ticked);
        EXPECT_EQ(indexes, c.indexes);
        const PreviewTransitionStarts starts = PreviewStartsFor(indexes.size(), 41, 18467);
        EXPECT_EQ(starts.none, c.none) << c.ticked.size();
        EXPECT_EQ(starts.first, c.first) << c.ticked.size();
        EXPECT_EQ(starts.second, c.second) << c.ticked.size();
    }
    // The item turns a start past a one-entry list into no current position.
    COldSlideShowItem item(L"/nowhere.jpg");
    item.SetTransitions({2}, 1);
    EXPECT_EQ(item.GetTransitionPosition(), -1);
}

TEST(SlideShowPageRules, TheTextPagesEnabling) {
    const struct {
        int use, band;
        bool controls, colour;
    } cases[] = {{0, 0, false, false}, {0, 1, false, false}, {1, 0, true, false}, {1, 1, true, true}};
    for (const auto& c : cases) {
        const TextHalfEnabling e = TextHalfEnablingFor(c.use, c.band);
        EXPECT_EQ(e.controls, c.controls) << c.use << c.band;
        EXPECT_EQ(e.colorButton, c.colour) << c.use << c.band;
    }
}

// What the font dialog can say is taken from it; the character set and quality stay stored.
TEST(SlideShowPageRules, TheChosenFontKeepsWhatTheDialogCannotSay) {
    LOGFONTW stored;
    stored.lfHeight = -16;
    stored.lfWeight = 400;
    stored.lfCharSet = 238;
    stored.lfQuality = 5;
    stored.lfPitchAndFamily = 34;
    std::wcscpy(stored.lfFaceName, L"DejaVu Sans");
    LOGFONTW chosen;
    chosen.lfHeight = -21;
    chosen.lfWeight = 700;
    chosen.lfItalic = 1;
    std::wcscpy(chosen.lfFaceName, L"DejaVu Serif");
    const LOGFONTW merged = MergeChosenFont(stored, chosen);
    EXPECT_EQ(merged.lfHeight, -21);
    EXPECT_EQ(merged.lfWeight, 700);
    EXPECT_EQ(merged.lfItalic, 1);
    EXPECT_EQ(std::wstring(merged.lfFaceName), L"DejaVu Serif");
    EXPECT_EQ(merged.lfCharSet, 238);
    EXPECT_EQ(merged.lfQuality, 5);
    EXPECT_EQ(merged.lfPitchAndFamily, 34);
    // A stored cell height (positive) of the same size keeps its sign.
    stored.lfHeight = 21;
    EXPECT_EQ(MergeChosenFont(stored, chosen).lfHeight, 21);
}

// ---- In the dialog ----

// The GL preview, recording what the page tells it.
class RecordingShow : public CD3DSlideShow {
public:
    void SetDisplayKind(int kind) override {
        kinds.push_back(kind);
        CD3DSlideShow::SetDisplayKind(kind);
    }
    void SetTheme(int theme) override {
        themes.push_back(theme);
        CD3DSlideShow::SetTheme(theme);
    }
    std::vector<int> kinds, themes;
};

template <class T>
T* Find(wxWindow* parent, int id) {
    return parent ? dynamic_cast<T*>(parent->FindWindow(id)) : nullptr;
}

// The sheet's page of that tab text.
wxWindow* Page(wxDialog& dialog, const wxString& text) {
    auto* sheet = Find<wxNotebook>(&dialog, CSlideShowDlg::kSheetFrame);
    for (size_t i = 0; sheet && i < sheet->GetPageCount(); ++i)
        if (sheet->GetPageText(i) == text) return sheet->GetPage(i);
    return nullptr;
}

void ShowPage(wxDialog& dialog, const wxString& text) {
    auto* sheet = Find<wxNotebook>(&dialog, CSlideShowDlg::kSheetFrame);
    for (size_t i = 0; i < sheet->GetPageCount(); ++i)
        if (sheet->GetPageText(i) == text) sheet->SetSelection(i);
}

void Choose(wxChoice* box, int entry) {
    box->SetSelection(entry);
    wxCommandEvent event(wxEVT_CHOICE, box->GetId());
    event.SetEventObject(box);
    event.SetInt(entry);
    box->GetEventHandler()->ProcessEvent(event);
}

void Tick(wxCheckBox* box, bool on) {
    box->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(on ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(event);
}

// The folder picker answers as the user would, without coming up.
struct FolderPicker : wxModalDialogHook {
    explicit FolderPicker(std::wstring answer) : answer(std::move(answer)) { Register(); }
    ~FolderPicker() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        auto* picker = dynamic_cast<wxDirDialog*>(dialog);
        if (!picker) return wxID_NONE;
        ++asked;
        if (answer.empty()) return wxID_CANCEL;
        // The toolkit's own SetPath moves only the native chooser; the answer is the base's.
        picker->wxDirDialogBase::SetPath(answer);
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
    std::wstring answer;
    int asked = 0;
};

class SlideShowPages : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir_ = Codecs().dir / ("pages-" + name);
        key_ = L"Software\\LumvueSlideShowPagesTest\\" + win::Utf8ToWide(name);
        fs::create_directories(dir_);
        const uint32_t colours[] = {0x3030C0, 0x30A030, 0xC03030};
        for (int i = 0; i < 3; ++i) {
            const uint32_t c = colours[i];
            ASSERT_TRUE(WriteJpeg(dir_ / (std::string(1, char('a' + i)) + ".jpg"), 64, 48, [c](int, int, uint8_t rgb[3]) {
                rgb[0] = uint8_t(c >> 16), rgb[1] = uint8_t(c >> 8), rgb[2] = uint8_t(c);
            }));
        }
        manager_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        CMetadataHandler* handler = manager_.GetMetadataHandler();
        if (!handler->IsLoaded()) handler->Load();
        CSlideShowBasicPage::SetPreviewFactory([this](bool gl) -> std::unique_ptr<CSlideShow> {
            if (!gl) return std::make_unique<COldSlideShow>(0);
            auto show = std::make_unique<RecordingShow>();
            preview_ = show.get();
            return show;
        });
        SlideShowEngines engines;
        engines.gl = [] { return std::unique_ptr<CSlideShow>(std::make_unique<CD3DSlideShow>()); };
        engines.optionsKey = key_;
        InstallSlideShowEngines(std::move(engines));
    }
    void TearDown() override {
        InstallSlideShowEngines(SlideShowEngines{});
        CSlideShowBasicPage::ResetPreviewFactory();
        fs::remove_all(dir_);
    }
    CDirRefTable Items(std::initializer_list<const char*> names) {
        CDirRefTable table;
        for (const char* name : names) table.Add(manager_.GetDirEntry(W(dir_ / name)));
        return table;
    }
    // The viewer's Slide Show Settings (21858) over the three pictures: `steps` run inside the
    // dialog once it is up, with the basic page active and its preview made.
    bool RunViewerSettings(std::function<void(wxDialog&)> steps, std::unique_ptr<CSlideShow>& engine) {
        auto waiting = WhenModal<wxDialog>([&](wxDialog& dialog) {
            EXPECT_TRUE(PumpUntil([&] { return Find<wxWindow>(Page(dialog, "Basic"), int(CSlideShowBasicPage::kPreviewId)); }))
                << "the preview is made with the page";
            steps(dialog);
            if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
        });
        SlideShowRequest request;
        request.applicationKey = key_;
        request.dataManager = &manager_;
        request.fromViewer = true;
        request.selection = Items({"a.jpg", "b.jpg", "c.jpg"});
        request.ask = SlideShowAsk::always;
        request.notice = kSlideShowFallbackNotice;
        const bool started = StartSlideShow(engine, std::move(request));
        EXPECT_FALSE(*waiting) << "the dialog was shown";
        return started;
    }
    // The same dialog over `options` and `engine` without the caller's run, for the pages' state.
    int RunDialog(CSlideShowDlg& dialog, CSlideShowOptions& options, CSlideShow& engine, bool gl,
                  std::function<void(wxDialog&)> steps) {
        auto waiting = WhenModal<wxDialog>([&](wxDialog& window) {
            EXPECT_TRUE(PumpUntil([&] { return dialog.BasicPage().Preview() != nullptr; }));
            steps(window);
            if (window.IsModal()) window.EndModal(wxID_CANCEL);
        });
        dialog.SetOptions(&options, nullptr);
        dialog.SetDataManager(&manager_);
        dialog.SetShow(&engine, gl ? TRUE : FALSE);
        dialog.SetSelection(Items({"a.jpg", "b.jpg"}), TRUE);
        dialog.HideSourcePage();
        const int answer = dialog.DoModal();
        EXPECT_FALSE(*waiting);
        return answer;
    }
    void EndShow(std::unique_ptr<CSlideShow>& engine) {
        if (auto* show = dynamic_cast<CD3DSlideShow*>(engine.get()); show && show->GetWindow()) {
            show->GetWindow()->Close();
            EXPECT_TRUE(PumpUntil([&] { return show->GetWindow() == nullptr; }));
        }
        engine.reset();
    }

    Bundle bundle_;
    fs::path dir_;
    std::wstring key_;
    CDataManager manager_;
    RecordingShow* preview_ = nullptr;
};

// The preview plays the two sample pictures: its rectangle on the screen changes. The layouts
// of strings 21545 and 21539 and the sepia effect reach the running preview.
TEST_F(SlideShowPages, TheBasicPagesPreviewPlaysWhatIsChosen) {
    std::unique_ptr<CSlideShow> engine;
    RunViewerSettings([&](wxDialog& dialog) {
        wxWindow* basic = Page(dialog, "Basic");
        wxWindow* preview = Find<wxWindow>(basic, int(CSlideShowBasicPage::kPreviewId));
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(preview_, nullptr);
        wxRect frame = Find<wxWindow>(basic, CSlideShowBasicPage::kPreviewFrame)->GetRect();
        EXPECT_EQ(preview->GetRect(), frame.Deflate(CSlideShowBasicPage::kPreviewInset));
        ASSERT_TRUE(PumpUntil([&] { return preview->IsShownOnScreen() && preview_->IsPlaying(); }));
        wxImage first;
        ASSERT_TRUE(PumpUntil([&] {
            first = CaptureScreenArea(preview->GetScreenRect());
            return first.IsOk() && first.GetRed(first.GetWidth() / 2, 10) > 120;
        })) << "the first sample (a warm sky) is shown";
        wxImage later;
        ASSERT_TRUE(PumpUntil([&] {
            later = CaptureScreenArea(preview->GetScreenRect());
            if (!later.IsOk() || later.GetSize() != first.GetSize()) return false;
            return std::memcmp(later.GetData(), first.GetData(), size_t(first.GetWidth()) * first.GetHeight() * 3) != 0;
        })) << "the frames differ: the preview plays";

        auto* layout = Find<wxChoice>(basic, CSlideShowBasicPage::kThemeBox);
        ASSERT_NE(layout, nullptr);
        EXPECT_TRUE(layout->IsShown());
        Choose(layout, layout->FindString(LoadResourceString(nullptr, kFourImagesLayoutText)));
        ASSERT_FALSE(preview_->kinds.empty());
        EXPECT_EQ(preview_->kinds.back(), 3);
        Choose(layout, layout->FindString(LoadResourceString(nullptr, kCollageLayoutText)));
        EXPECT_EQ(preview_->kinds.back(), 4);
        auto* effect = Find<wxChoice>(basic, CSlideShowBasicPage::kEffectBox);
        Choose(effect, effect->FindString(LoadResourceString(nullptr, kSepiaEffectText)));
        ASSERT_FALSE(preview_->themes.empty());
        EXPECT_EQ(preview_->themes.back(), 2);
        // Another page stops the preview; coming back plays it again.
        ShowPage(dialog, "Text");
        EXPECT_TRUE(PumpUntil([&] { return !preview_->IsPlaying(); }));
        ShowPage(dialog, "Basic");
        EXPECT_TRUE(PumpUntil([&] { return preview_->IsPlaying() != 0; }));
    }, engine);
    auto* show = dynamic_cast<CD3DSlideShow*>(engine.get());
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->GetWindow(), nullptr) << "Cancel starts nothing";
}

// Clearing every row disables Select None and leaves the preview items without a transition;
// Select All ticks every row. Three ticked rows give both items the three indexes.
TEST_F(SlideShowPages, TheTransitionRowsAndTheirButtons) {
    CSlideShowOptions options(key_.c_str(), kSlideShowValuePrefix);
    CD3DSlideShow engine;
    CSlideShowDlg dialog(nullptr);
    RunDialog(dialog, options, engine, true, [&](wxDialog& window) {
        CSlideShowBasicPage& page = dialog.BasicPage();
        wxWindow* basic = Page(window, "Basic");
        auto* list = Find<wxListCtrl>(basic, CSlideShowBasicPage::kTransitionList);
        ASSERT_NE(list, nullptr);
        std::vector<std::wstring> names;
        page.Preview()->GetTransitionNames(names);
        ASSERT_GE(names.size(), 3u);
        ASSERT_EQ(list->GetItemCount(), int(names.size()));
        EXPECT_EQ(list->GetColumnWidth(0), 170);
        for (int row = 0; row < list->GetItemCount(); ++row) EXPECT_EQ(list->GetItemData(row), row);
        auto* none = Find<wxButton>(basic, CSlideShowBasicPage::kSelectNoneButton);
        auto* all = Find<wxButton>(basic, CSlideShowBasicPage::kSelectAllButton);
        for (int row = 0; row < list->GetItemCount(); ++row) list->CheckItem(row, false);
        EXPECT_FALSE(none->IsEnabled());
        EXPECT_TRUE(all->IsEnabled());
        EXPECT_TRUE(page.GetTransitions().empty());
        for (int which : {0, 1}) EXPECT_EQ(page.PreviewItem(which)->NextTransition(), -1) << which;

        Press(*basic, CSlideShowBasicPage::kSelectAllButton);
        for (int row = 0; row < list->GetItemCount(); ++row) EXPECT_TRUE(list->IsItemChecked(row)) << row;
        EXPECT_TRUE(none->IsEnabled());
        EXPECT_FALSE(all->IsEnabled());
        EXPECT_EQ(page.GetTransitions(), names);

        Press(*basic, CSlideShowBasicPage::kSelectNoneButton);
        for (int row = 0; row < list->GetItemCount(); ++row) EXPECT_FALSE(list->IsItemChecked(row)) << row;
        EXPECT_FALSE(none->IsEnabled());
        for (int row : {0, 2, 1}) list->CheckItem(row, true);
        EXPECT_EQ(page.GetTransitions(), (std::vector<std::wstring>{names[0], names[1], names[2]}));
        for (int which : {0, 1}) {
            const int next = page.PreviewItem(which)->NextTransition();
            EXPECT_TRUE(next >= 0 && next <= 2) << which << ": " << next;
        }
        // A colour chosen reaches both preview items.
        auto* colour = Find<CColorBtn>(basic, CSlideShowBasicPage::kColorButton);
        colour->currentColor = RGB(10, 200, 30);
        Press(*basic, CSlideShowBasicPage::kColorButton);
        for (int which : {0, 1}) EXPECT_EQ(page.PreviewItem(which)->GetBackgroundColor(), RGB(10, 200, 30)) << which;
        // The delay is held to 1 to 30 as it is typed.
        auto* delay = Find<wxTextCtrl>(basic, CSlideShowBasicPage::kDelayBox);
        for (const auto& [typed, shown] : {std::pair{L"45", L"30"}, {L"0", L"1"}, {L"7", L"7"}}) {
            delay->SetValue(typed);
            EXPECT_EQ(delay->GetValue(), shown) << win::WideToUtf8(typed);
        }
        Press(window, wxID_OK);
    });
    EXPECT_EQ(options.GetDelay(), 7);
    std::vector<std::wstring> stored;
    options.GetTransitions(stored);
    EXPECT_EQ(stored.size(), 3u);
}

// With the CPU engine the layout box and its label are hidden, the list is taller by their
// place, and a stored theme that matches no entry goes back as it came.
TEST_F(SlideShowPages, TheCpuEngineHidesTheLayoutAndKeepsTheStoredTheme) {
    int glListHeight = 0;
    {
        CSlideShowOptions options(key_.c_str(), kSlideShowValuePrefix);
        CD3DSlideShow engine;
        CSlideShowDlg dialog(nullptr);
        RunDialog(dialog, options, engine, true, [&](wxDialog& window) {
            glListHeight = Find<wxWindow>(Page(window, "Basic"), CSlideShowBasicPage::kTransitionList)->GetSize().y;
        });
    }
    CSlideShowOptions options(key_.c_str(), kSlideShowValuePrefix);
    options.SetTheme(L"A layout of another version");
    options.SetEffect(L"soft");  // selects Soft, whose text then goes back
    COldSlideShow engine(0);
    CSlideShowDlg dialog(nullptr);
    bool layoutShown = true, labelShown = true;
    int listHeight = 0, effectEntry = -1;
    RunDialog(dialog, options, engine, false, [&](wxDialog& window) {
        wxWindow* basic = Page(window, "Basic");
        EXPECT_NE(dynamic_cast<COldSlideShow*>(dialog.BasicPage().Preview()), nullptr);
        layoutShown = Find<wxWindow>(basic, CSlideShowBasicPage::kThemeBox)->IsShown();
        labelShown = Find<wxWindow>(basic, CSlideShowBasicPage::kThemeLabel)->IsShown();
        listHeight = Find<wxWindow>(basic, CSlideShowBasicPage::kTransitionList)->GetSize().y;
        effectEntry = Find<wxChoice>(basic, CSlideShowBasicPage::kEffectBox)->GetSelection();
        // The advanced page of the CPU engine: the cache slider, no music folder.
        wxWindow* advanced = Page(window, "Advanced");
        EXPECT_TRUE(Find<wxWindow>(advanced, CSlideShowAdvancedPage::kCacheSlider)->IsShown());
        EXPECT_TRUE(Find<wxWindow>(advanced, CSlideShowAdvancedPage::kReverseButton)->IsShown());
        EXPECT_FALSE(Find<wxWindow>(advanced, CSlideShowAdvancedPage::kMusicFolderBox)->IsShown());
        EXPECT_FALSE(Find<wxWindow>(advanced, CSlideShowAdvancedPage::kBrowseButton)->IsShown());
        Press(window, wxID_OK);
    });
    EXPECT_FALSE(layoutShown);
    EXPECT_FALSE(labelShown);
    EXPECT_GT(listHeight, glListHeight);
    EXPECT_EQ(effectEntry, 4);
    EXPECT_EQ(dialog.BasicPage().GetThemeNumber(), 0);
    EXPECT_EQ(options.GetTheme(), L"A layout of another version");
    EXPECT_EQ(options.GetEffect(), L"Soft");
}

// A GL preview that cannot be made: the CPU preview takes its place with the CPU engine's rows,
// and the basic page keeps its CPU form; the advanced page still follows the dialog's engine.
TEST_F(SlideShowPages, AFailedGlPreviewGivesTheCpuForm) {
    struct NoDevice : CD3DSlideShow {
        BOOL CreateInWindow(wxWindow*, RECT, UINT, BOOL, void*) override { return 0; }
    };
    int glAsked = 0;
    CSlideShowBasicPage::SetPreviewFactory([&](bool gl) -> std::unique_ptr<CSlideShow> {
        if (!gl) return std::make_unique<COldSlideShow>(0);
        ++glAsked;
        return std::make_unique<NoDevice>();
    });
    CSlideShowOptions options(key_.c_str(), kSlideShowValuePrefix);
    CD3DSlideShow engine;
    CSlideShowDlg dialog(nullptr);
    RunDialog(dialog, options, engine, true, [&](wxDialog& window) {
        CSlideShowBasicPage& page = dialog.BasicPage();
        EXPECT_NE(dynamic_cast<COldSlideShow*>(page.Preview()), nullptr);
        EXPECT_EQ(page.GetUseDirect3D(), 0);
        wxWindow* basic = Page(window, "Basic");
        EXPECT_FALSE(Find<wxWindow>(basic, CSlideShowBasicPage::kThemeBox)->IsShown());
        std::vector<std::wstring> names;
        page.Preview()->GetTransitionNames(names);
        EXPECT_EQ(Find<wxListCtrl>(basic, CSlideShowBasicPage::kTransitionList)->GetItemCount(), int(names.size()));
        EXPECT_TRUE(PumpUntil([&] { return page.Preview()->IsPlaying() != 0; }));
        // Leaving and coming back makes no second preview.
        ShowPage(window, "Text");
        ShowPage(window, "Basic");
        EXPECT_TRUE(Find<wxWindow>(Page(window, "Advanced"), CSlideShowAdvancedPage::kMusicFolderBox)->IsShown());
    });
    EXPECT_EQ(glAsked, 1);
}

// Browse picks the music folder: it is selected in the box and stored; Cancel keeps the text.
// The screen saver's form forces repeat on and hides repeat, auto-hide and stretch video, whose
// stored values stay.
TEST_F(SlideShowPages, TheMusicFolderAndTheScreenSaversForm) {
    const std::wstring music = W(dir_);
    {
        CSlideShowOptions options(key_.c_str(), kSlideShowValuePrefix);
        CD3DSlideShow engine;
        CSlideShowDlg dialog(nullptr);
        RunDialog(dialog, options, engine, true, [&](wxDialog& window) {
            ShowPage(window, "Advanced");
            wxWindow* advanced = Page(window, "Advanced");
            auto* box = Find<wxComboBox>(advanced, CSlideShowAdvancedPage::kMusicFolderBox);
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->IsShown());
            EXPECT_FALSE(Find<wxWindow>(advanced, CSlideShowAdvancedPage::kCacheSlider)->IsShown());
            EXPECT_FALSE(Find<wxWindow>(advanced, CSlideShowAdvancedPage::kReverseButton)->IsShown());
            {
                FolderPicker picker(music);
                Press(*advanced, CSlideShowAdvancedPage::kBrowseButton);
                EXPECT_EQ(picker.asked, 1);
            }
            EXPECT_EQ(box->GetSelection(), 0);
            EXPECT_EQ(box->GetValue().ToStdWstring(), music);
            {
                FolderPicker cancel(L"");
                Press(*advanced, CSlideShowAdvancedPage::kBrowseButton);
                EXPECT_EQ(cancel.asked, 1);
            }
            EXPECT_EQ(box->GetValue().ToStdWstring(), music);
            EXPECT_EQ(box->GetCount(), 1u);
            Find<wxRadioButton>(advanced, CSlideShowAdvancedPage::kRandomButton)->SetValue(true);
            Press(window, wxID_OK);
        });
        EXPECT_EQ(options.GetMusicFolder(), music);
        EXPECT_EQ(options.GetDirection(), 2);
    }
    CSlideShowOptions saver(key_.c_str(), kScreenSaverValuePrefix, CSlideShowOptions::ScreenSaverCopy);
    saver.SetRepeat(0);
    saver.SetAutoHide(0);
    saver.SetStretchVideo(1);
    CD3DSlideShow engine;
    CSlideShowDlg dialog(nullptr);
    dialog.SetScreenSaverMode();
    bool repeatShown = true, autoHideShown = true, stretchVideoShown = true, folderShown = true, noteShown = false;
    RunDialog(dialog, saver, engine, true, [&](wxDialog& window) {
        wxWindow* advanced = Page(window, "Advanced");
        repeatShown = Find<wxWindow>(advanced, CSlideShowAdvancedPage::kRepeatBox)->IsShown();
        autoHideShown = Find<wxWindow>(advanced, CSlideShowAdvancedPage::kAutoHideBox)->IsShown();
        stretchVideoShown = Find<wxWindow>(advanced, CSlideShowAdvancedPage::kStretchVideoBox)->IsShown();
        folderShown = Find<wxWindow>(advanced, CSlideShowAdvancedPage::kMusicFolderBox)->IsShown();
        noteShown = Find<wxWindow>(Page(window, "Basic"), CSlideShowBasicPage::kScreenSaverNote)->IsShown();
        Press(window, wxID_OK);
    });
    EXPECT_FALSE(repeatShown);
    EXPECT_FALSE(autoHideShown);
    EXPECT_FALSE(stretchVideoShown);
    EXPECT_FALSE(folderShown);
    EXPECT_TRUE(noteShown);
    EXPECT_EQ(saver.GetRepeat(), 1);
    EXPECT_EQ(saver.GetAutoHide(), 0);
    EXPECT_EQ(saver.GetStretchVideo(), 1);
}

// The field of this display name and its group.
std::pair<int32_t, int32_t> FieldNamed(CMetadataHandler& handler, const std::wstring& name) {
    const auto& slots = handler.GetFieldSlots();
    for (size_t id = 0; id < slots.size(); ++id)
        if (slots[id].group >= 0 && handler.GetFieldName(int32_t(id)) == name) return {slots[id].group, int32_t(id)};
    return {-1, -1};
}

// The picker answers Caption and a date: their placeholders replace the header's selection,
// and one undo brings the text back. The enabling follows the two check boxes.
TEST_F(SlideShowPages, InsertedPlaceholdersReplaceTheSelectionAsOneEdit) {
    CMetadataHandler& handler = *manager_.GetMetadataHandler();
    const auto caption = FieldNamed(handler, L"Caption");
    // A data manager without a catalog has no EXIF date field: the IPTC creation date stands in.
    const auto taken = FieldNamed(handler, L"Date Created");
    ASSERT_GE(caption.first, 0);
    ASSERT_GE(taken.first, 0) << [&] {
        std::string names;
        for (size_t id = 0; id < handler.GetFieldSlots().size(); ++id)
            if (handler.GetFieldSlots()[id].group >= 0) names += win::WideToUtf8(handler.GetFieldName(int32_t(id))) + "|";
        return names;
    }();
    struct Picker : wxModalDialogHook {
        Picker() { Register(); }
        ~Picker() override { Unregister(); }
        int Enter(wxDialog* dialog) override {
            auto* picker = dynamic_cast<CMultiplePropertyPickerDialog*>(dialog);
            if (!picker) return wxID_NONE;
            picker->m_resultGroups = groups;
            picker->m_resultFields = fields;
            return wxID_OK;
        }
        void Exit(wxDialog*) override {}
        std::vector<int32_t> groups, fields;
    } picker;
    picker.groups = {caption.first, taken.first};
    picker.fields = {caption.second, taken.second};
    std::wstring tokens;
    CMetadataUtility::FormatMetadataConditionList(tokens, handler, picker.groups, picker.fields);
    ASSERT_FALSE(tokens.empty());

    CSlideShowOptions options(key_.c_str(), kSlideShowValuePrefix);
    options.SetUseHeader(0);
    options.SetUseHeaderBG(0);
    options.SetHeaderText(L"Shot: XYZ today");
    LOGFONTW font;
    font.lfHeight = -24;  // 18 points at 96 dpi
    font.lfWeight = 400;
    font.lfCharSet = 238;
    std::wcscpy(font.lfFaceName, L"DejaVu Serif");
    options.SetHeaderFont(&font);
    options.SetHeaderFontColor(RGB(0x20, 0x40, 0x60));
    CD3DSlideShow engine;
    CSlideShowDlg dialog(nullptr);
    std::wstring inserted, undone;
    RunDialog(dialog, options, engine, true, [&](wxDialog& window) {
        ShowPage(window, "Text");
        wxWindow* text = Page(window, "Text");
        auto* useHeader = Find<wxCheckBox>(text, CSlideShowTextPage::kUseHeaderBox);
        auto* useBand = Find<wxCheckBox>(text, CSlideShowTextPage::kUseHeaderBGBox);
        auto* box = Find<wxTextCtrl>(text, CSlideShowTextPage::kHeaderTextBox);
        auto* colour = Find<wxWindow>(text, CSlideShowTextPage::kHeaderColorButton);
        for (const auto& [use, band] : {std::pair{false, false}, {false, true}, {true, false}, {true, true}}) {
            Tick(useHeader, use);
            Tick(useBand, band);
            for (int id : {CSlideShowTextPage::kHeaderAlignBox, CSlideShowTextPage::kHeaderFontButton,
                           CSlideShowTextPage::kHeaderTextBox, CSlideShowTextPage::kHeaderInsertButton,
                           CSlideShowTextPage::kUseHeaderBGBox})
                EXPECT_EQ(Find<wxWindow>(text, id)->IsEnabled(), use) << id << " " << use << band;
            EXPECT_EQ(colour->IsEnabled(), use && band) << use << band;
        }
        EXPECT_FALSE(Find<wxWindow>(text, CSlideShowTextPage::kFooterTextBox)->IsEnabled());
        // The font button opens the font dialog on the stored font and text colour; Cancel keeps them.
        struct Fonts : wxModalDialogHook {
            Fonts() { Register(); }
            ~Fonts() override { Unregister(); }
            int Enter(wxDialog* dialog) override {
                auto* fonts = dynamic_cast<wxFontDialog*>(dialog);
                if (!fonts) return wxID_NONE;
                face = fonts->GetFontData().GetInitialFont().GetFaceName().ToStdWstring();
                points = fonts->GetFontData().GetInitialFont().GetPointSize();
                colour = fonts->GetFontData().GetColour();
                return wxID_CANCEL;
            }
            void Exit(wxDialog*) override {}
            std::wstring face;
            int points = 0;
            wxColour colour;
        } fonts;
        Press(*text, CSlideShowTextPage::kHeaderFontButton);
        EXPECT_EQ(fonts.face, L"DejaVu Serif");
        EXPECT_EQ(fonts.points, 18);
        EXPECT_EQ(fonts.colour, wxColour(0x20, 0x40, 0x60));
        box->SetSelection(6, 9);
        Press(*text, CSlideShowTextPage::kHeaderInsertButton);
        inserted = box->GetValue().ToStdWstring();
        wxKeyEvent undo(wxEVT_KEY_DOWN);
        undo.m_keyCode = 'Z';
        undo.m_controlDown = true;
        box->GetEventHandler()->ProcessEvent(undo);
        undone = box->GetValue().ToStdWstring();
        Press(window, wxID_OK);
    });
    EXPECT_EQ(inserted, L"Shot: " + tokens + L" today");
    EXPECT_EQ(undone, L"Shot: XYZ today");
    EXPECT_EQ(options.GetHeaderText(), L"Shot: XYZ today");
    EXPECT_EQ(options.GetUseHeader(), 1);
    EXPECT_EQ(dialog.TextPage().GetHeaderText(), L"Shot: XYZ today");
    EXPECT_EQ(dialog.TextPage().GetFooterText(), L"") << "the footer is off";
    LOGFONTW kept;
    options.GetHeaderFont(&kept);
    EXPECT_EQ(std::wstring(kept.lfFaceName), L"DejaVu Serif");
    EXPECT_EQ(kept.lfCharSet, 238);
    EXPECT_EQ(options.GetHeaderFontColor(), RGB(0x20, 0x40, 0x60));
}

// OK with changes on every page stores them (read back from the registry), and the show that
// follows carries them: its first slide has the header's red band at the top.
TEST_F(SlideShowPages, OkStoresEveryPageAndTheShowCarriesThem) {
    std::unique_ptr<CSlideShow> engine;
    ASSERT_TRUE(RunViewerSettings([&](wxDialog& dialog) {
        wxWindow* basic = Page(dialog, "Basic");
        Find<wxTextCtrl>(basic, CSlideShowBasicPage::kDelayBox)->SetValue(L"5");
        auto* effect = Find<wxChoice>(basic, CSlideShowBasicPage::kEffectBox);
        Choose(effect, effect->FindString(LoadResourceString(nullptr, kVividEffectText)));
        auto* colour = Find<CColorBtn>(basic, CSlideShowBasicPage::kColorButton);
        colour->currentColor = RGB(0, 0, 128);
        Press(*basic, CSlideShowBasicPage::kColorButton);
        ShowPage(dialog, "Advanced");
        wxWindow* advanced = Page(dialog, "Advanced");
        Find<wxCheckBox>(advanced, CSlideShowAdvancedPage::kRepeatBox)->SetValue(false);
        Find<wxCheckBox>(advanced, CSlideShowAdvancedPage::kStretchImagesBox)->SetValue(true);
        Find<wxCheckBox>(advanced, CSlideShowAdvancedPage::kPlayExifBox)->SetValue(true);
        ShowPage(dialog, "Text");
        wxWindow* text = Page(dialog, "Text");
        Tick(Find<wxCheckBox>(text, CSlideShowTextPage::kUseHeaderBox), true);
        Tick(Find<wxCheckBox>(text, CSlideShowTextPage::kUseHeaderBGBox), true);
        Find<wxTextCtrl>(text, CSlideShowTextPage::kHeaderTextBox)->SetValue(L"Holiday");
        auto* band = Find<CColorBtn>(text, CSlideShowTextPage::kHeaderColorButton);
        band->currentColor = RGB(255, 0, 0);
        Press(*text, CSlideShowTextPage::kHeaderColorButton);
        Press(dialog, wxID_OK);
    }, engine));
    {
        CSlideShowOptions stored(key_.c_str(), kSlideShowValuePrefix);
        EXPECT_EQ(stored.GetDelay(), 5);
        EXPECT_EQ(stored.GetEffect(), L"Vivid");
        EXPECT_EQ(stored.GetBGColor(), RGB(0, 0, 128));
        EXPECT_EQ(stored.GetRepeat(), 0);
        EXPECT_EQ(stored.GetStretchImages(), 1);
        EXPECT_EQ(stored.GetPlayExif(), 1);
        EXPECT_EQ(stored.GetUseHeader(), 1);
        EXPECT_EQ(stored.GetUseHeaderBG(), 1);
        EXPECT_EQ(stored.GetHeaderText(), L"Holiday");
        EXPECT_EQ(stored.GetHeaderBGColor(), RGB(255, 0, 0));
    }
    auto* show = dynamic_cast<CD3DSlideShow*>(engine.get());
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->GetSequence(), 0);
    EXPECT_FALSE(show->GetRepeat());
    EXPECT_EQ(show->GetTheme(), 3);
    ASSERT_EQ(show->RenderFrame(0.02), S_OK);
    const render::PixelBlock still = show->ReadStill();
    ASSERT_GT(still.width, 0);
    // The band sits behind the text in the upper part; the first picture (forward order) is blue.
    const auto countRed = [&](int fromY, int toY) {
        int red = 0;
        for (int y = fromY; y < toY; ++y)
            for (int x = 0; x < still.width; ++x) {
                const uint32_t rgb = still.Rgb(x, y);
                red += ((rgb >> 16) & 0xFF) > 200 && ((rgb >> 8) & 0xFF) < 60 && (rgb & 0xFF) < 60;
            }
        return red;
    };
    EXPECT_GT(countRed(0, still.height / 3), 200) << "the header's red band";
    EXPECT_EQ(countRed(still.height * 2 / 3, still.height), 0) << "no footer";
    EndShow(engine);
}

// Twenty openings and closings: each preview plays, then goes with its thread and timers before
// the dialog's window; nothing calls back later (the sanitizer build checks the leaks).
TEST_F(SlideShowPages, OpeningAndClosingTwentyTimesLeavesNothingBehind) {
    CSlideShowOptions options(key_.c_str(), kSlideShowValuePrefix);
    CD3DSlideShow engine;
    for (int i = 0; i < 20; ++i) {
        CSlideShowDlg dialog(nullptr);
        RunDialog(dialog, options, engine, true, [&](wxDialog&) {
            EXPECT_TRUE(PumpUntil([&] { return dialog.BasicPage().Preview()->IsPlaying() != 0; })) << i;
        });
        EXPECT_EQ(dialog.BasicPage().Preview(), nullptr) << "the preview went with the window";
    }
    // Whatever the previews left queued runs now, against nothing.
    EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.empty(); }));
}

// The three pages under a light and a dark theme.
TEST_F(SlideShowPages, ThePagesLightAndDark) {
    CSlideShowOptions options(key_.c_str(), kSlideShowValuePrefix);
    options.SetUseHeader(1);
    options.SetHeaderText(L"<File:Name>");
    CD3DSlideShow engine;
    CSlideShowDlg dialog(nullptr);
    RunDialog(dialog, options, engine, true, [&](wxDialog& window) {
        // The preview shows its first picture before the shots.
        wxWindow* preview = Find<wxWindow>(Page(window, "Basic"), int(CSlideShowBasicPage::kPreviewId));
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(PumpUntil([&] {
            const wxImage shot = preview->IsShownOnScreen() ? CaptureScreenArea(preview->GetScreenRect()) : wxImage();
            return shot.IsOk() && shot.GetRed(shot.GetWidth() / 2, 10) > 120;
        }));
        for (const bool dark : {false, true}) {
            ::setenv("GTK_THEME", dark ? "Adwaita:dark" : "Adwaita", 1);
            g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
            for (const char* page : {"Basic", "Advanced", "Text"}) {
                ShowPage(window, page);
                if (std::string(page) == "Basic") {
                    // The list repaints its rows in the theme's colours: its area has more than
                    // its background again.
                    wxWindow* list = Find<wxWindow>(Page(window, "Basic"), CSlideShowBasicPage::kTransitionList);
                    EXPECT_TRUE(PumpUntil([&] {
                        list->Refresh();
                        const wxImage shot = CaptureScreenArea(list->GetScreenRect());
                        if (!shot.IsOk()) return false;
                        const unsigned char* p = shot.GetData();
                        const size_t n = size_t(shot.GetWidth()) * shot.GetHeight();
                        size_t differing = 0;
                        for (size_t i = 0; i < n; ++i) differing += std::abs(int(p[3 * i]) - int(p[0])) > 60;
                        return differing > 100;
                    })) << (dark ? "dark" : "light");
                }
                ShootDialog(window, dark, std::string("SlideShow") + page + "Page-" + (dark ? "dark" : "light") + ".png");
            }
        }
        ::setenv("GTK_THEME", "Adwaita", 1);
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
    });
}

}  // namespace
}  // namespace SlideShowPagesTest_cpp
