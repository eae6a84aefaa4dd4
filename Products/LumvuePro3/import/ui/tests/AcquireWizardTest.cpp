// The scanner wizard in the test's own process, over the scripted source and SANE's test backend:
// the source page lists both sorted with the stored one selected and Next on, a double click goes
// on as Next does, Back returns, the controller stays for the same source and is replaced for
// another; a source that does not open says so and the page stays; without a source manager the
// list is empty and Next off; the event filter keeps the source's events from every handler and
// lets the others through; the mode page's format list follows its choices, which Next stores;
// a folder that takes no file keeps the file-name page; the organise page's separate scans are
// named from the start number into the folder and handed over at Next, the pages of one file are
// put in a new order and become one TIFF, a page that cannot be written leaves every scan as a
// file of its own and a message, and a source closed without a scan cancels the wizard and takes
// the scan folder with it; light and dark shots.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/thread.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TwainFixture.h"
#include "WindowTesting.h"
#include "Browser/IBrowser.h"
#include "Chrome/UiColorScheme.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/DataManager.h"
#include "Data/ImageCache.h"
#include "FakeCatalog.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/ThreadLib.h"
#include "FoundationUI/WindowHelpers.h"
#include "GtkTheme/ThemeVariant.h"
#include "Import/AcquireFLController.h"
#include "ImportUI/AcquireDuplicateNameDlg.h"
#include "ImportUI/AcquireSource.h"
#include "ImportUI/AcquireFinish.h"
#include "ImportUI/AcquireWizard.h"
#include "ImportUI/TwainFilenamePage.h"
#include "ImportUI/TwainModePage.h"
#include "ImportUI/TwainOrganizePage.h"
#include "ImportUI/TwainFileList.h"
#include "FileListUI/FileListCtrl.h"
#include "Data/DirEntry.h"
#include "Win/TempFolder.h"
#include "PlugIns/PlugInManager.h"
#include "ImportWindowTesting.h"
#include "ModalTesting.h"
#include "Options/Options.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "Twain/ScriptedSource.h"
#include "TwainUI/SaneSourceDialog.h"
#include "Win/TextCodec.h"

namespace AcquireWizardTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::PumpUntil;

constexpr auto kBound = std::chrono::seconds(60);
constexpr wchar_t kKeyPath[] = L"Software\\LumvueTest\\AcquireWizard";
const std::wstring kScripted = win::Utf8ToWide(twain::kScriptedSourceName);
const std::wstring kScanner = win::Utf8ToWide(twaintest::kTestScanner);

// The frame as the wizard sees it: its options and its data manager.
class WizardFrame : public IBrowser {
public:
    WizardFrame(COptions* options, CDataManager* data) : m_options(options), m_data(data) {}
    COptions* GetOptions() override { return m_options; }
    CDataManager* GetDataManager() override { return m_data; }
    // The received files' pictures are decoded into it.
    CImageCache* GetImageCache() override { return &m_cache; }
    CBrowseAndScanManager* GetBrowseManager() override { return scanner; }
    CBrowseAndScanManager* scanner = nullptr;

private:
    COptions* m_options;
    CDataManager* m_data;
    CImageCache m_cache{nullptr, 64ull << 20};
};

class AcquireWizard : public testing_frame::FrameHarness {
protected:
    AcquireWizard() : FrameHarness("lumvue-acquire-wizard") {}
    // The bundle's texts and pictures (the icon, header and watermark) as the program has them.
    static void SetUpTestSuite() {
        static ResourceModule bundle;
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle, error));
        ASSERT_TRUE(LoadResourceFiles(LUMVUE_BUNDLE, bundle, error));
        SetDefaultResourceModule(&bundle);
        InitDIBManager();
    }
    void SetUp() override {
        FrameHarness::SetUp();
        twain::InstallScriptedSource(m_script);
        m_options = std::make_unique<COptions>(kKeyPath);
        m_browser = std::make_unique<WizardFrame>(m_options.get(), &m_data);
        m_parent = new wxFrame(nullptr, wxID_ANY, "frame", wxPoint(40, 40), wxSize(400, 300));
        m_parent->Show();
        m_previousBoxes = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            m_messages.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(m_previousBoxes);
        twain::RemoveScriptedSource();
        m_parent->Destroy();
        wxTheApp->Yield(true);
        m_browser.reset();
        m_options.reset();
        SetThemeVariant(ThemeVariant::kLight);
        SetUiColorScheme(0);
        FrameHarness::TearDown();
    }
    void Store(const std::wstring& source) { m_options->GetAcquireOptions().Lock()->m_twainSource = source; }

    // Runs the wizard with `steps` inside its loop once it is on the screen; the steps end it.
    bool Run(CAcquireWizard& wizard, std::function<void()> steps) {
        wizard.CallAfter([&wizard, steps] {
            ASSERT_TRUE(PumpUntil([&] { return wizard.IsShownOnScreen() && Page(wizard) == CAcquireWizard::kSourcePage; }, kBound));
            steps();
            if (wizard.IsModal()) wizard.EndModal(wxID_CANCEL);
        });
        return wizard.Run();
    }
    static int Page(CAcquireWizard& wizard) {
        auto* page = dynamic_cast<CWizard97Page*>(wizard.GetCurrentPage());
        return page ? page->GetTemplateId() : 0;
    }
    static CAcquireSource& SourcePage(CAcquireWizard& wizard) {
        return *static_cast<CAcquireSource*>(wizard.FindPage(CAcquireWizard::kSourcePage));
    }
    static std::vector<std::wstring> Entries(wxListCtrl* list) {
        std::vector<std::wstring> entries;
        for (long i = 0; i < list->GetItemCount(); ++i) entries.push_back(list->GetItemText(i).ToStdWstring());
        return entries;
    }
    static std::wstring Selected(wxListCtrl* list) {
        const long row = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
        return row < 0 ? std::wstring() : list->GetItemText(row).ToStdWstring();
    }
    static void Choose(wxListCtrl* list, const std::wstring& name) {
        const long row = list->FindItem(-1, wxString(name));
        ASSERT_GE(row, 0);
        list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    // The button as the wizard's buttons stand after the page's posted update.
    static bool Enabled(CAcquireWizard& wizard, int id) { return wizard.FindWindow(id) && wizard.FindWindow(id)->IsEnabled(); }
    static void Press(CAcquireWizard& wizard, int id) { testing_frame::Click(&wizard, id); }

    twaintest::SaneConfig m_sane{"resolution 50\n"};
    twain::SourceScript m_script;
    FakeCatalog m_catalog;
    CDataManager m_data{&m_catalog};
    std::unique_ptr<COptions> m_options;
    std::unique_ptr<WizardFrame> m_browser;
    wxFrame* m_parent = nullptr;
    MessageBoxHandler m_previousBoxes;
    std::vector<std::wstring> m_messages;
};

TEST_F(AcquireWizard, TheSourcePageListsBothSourcesSortedWithTheStoredOneSelected) {
    Store(kScanner);
    // Made in each theme, as the program makes it after the theme is set.
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        SetThemeVariant(dark ? ThemeVariant::kDark : ThemeVariant::kLight);
        CAcquireWizard wizard(m_browser.get(), 1, m_parent);
        EXPECT_EQ(wizard.GetTitle().ToStdWstring(), LoadResourceString(nullptr, CAcquireWizard::kCaption));
        Run(wizard, [&] {
            wxListCtrl* list = SourcePage(wizard).GetList();
            EXPECT_EQ(Entries(list), (std::vector<std::wstring>{kScripted, kScanner}));
            EXPECT_EQ(Selected(list), kScanner);
            EXPECT_TRUE(PumpUntil([&] { return Enabled(wizard, wxID_FORWARD); }, kBound));
            EXPECT_FALSE(Enabled(wizard, wxID_BACKWARD));
            EXPECT_EQ(wizard.GetController(), nullptr);
            import_testing::SaveShot(&wizard, dark ? "acquire-source-dark" : "acquire-source-light");
        });
    }
}

TEST_F(AcquireWizard, NextOpensTheSourceBackReturnsAndOnlyAnotherSourceReplacesTheController) {
    m_options->GetAcquireOptions().Lock()->m_deviceType = 5;
    auto wizardOwner = std::make_unique<CAcquireWizard>(m_browser.get(), 0, m_parent);
    CAcquireWizard& wizard = *wizardOwner;
    Run(wizard, [&] {
        wxListCtrl* list = SourcePage(wizard).GetList();
        EXPECT_EQ(Selected(list), L"");
        EXPECT_FALSE(Enabled(wizard, wxID_FORWARD));
        // A double click on an entry goes on as Next does.
        Choose(list, kScripted);
        wxListEvent activate(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
        activate.SetEventObject(list);
        activate.m_itemIndex = list->FindItem(-1, wxString(kScripted));
        list->GetEventHandler()->ProcessEvent(activate);
        ASSERT_TRUE(PumpUntil([&] { return Page(wizard) == CAcquireWizard::kModePage; }, kBound));
        CAcquireFLControllerTwain* first = wizard.GetController();
        ASSERT_NE(first, nullptr);
        EXPECT_TRUE(first->IsTwain());
        EXPECT_EQ(first->GetSession(), &wizard.GetSession());
        EXPECT_EQ(wizard.GetSession().GetState(), 4);
        EXPECT_EQ(m_options->GetAcquireOptions().Lock()->m_twainSource, kScripted);
        EXPECT_EQ(m_options->GetAcquireOptions().Lock()->m_deviceType, 0);

        const struct {
            const char* what;
            const std::wstring& source;
            bool kept;
        } cases[] = {{"the same source", kScripted, true}, {"another source", kScanner, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            CAcquireFLControllerTwain* before = wizard.GetController();
            Press(wizard, wxID_BACKWARD);
            ASSERT_TRUE(PumpUntil([&] { return Page(wizard) == CAcquireWizard::kSourcePage; }, kBound));
            Choose(list, c.source);
            ASSERT_TRUE(PumpUntil([&] { return Enabled(wizard, wxID_FORWARD); }, kBound));
            Press(wizard, wxID_FORWARD);
            ASSERT_TRUE(PumpUntil([&] { return Page(wizard) == CAcquireWizard::kModePage; }, kBound));
            // A replaced controller may take the freed one's address: the source tells the change.
            ASSERT_NE(wizard.GetController(), nullptr);
            if (c.kept) {
                EXPECT_EQ(wizard.GetController(), before);
            }
            EXPECT_EQ(twain::OpenScriptedSource() != nullptr, c.kept);
            EXPECT_EQ(m_options->GetAcquireOptions().Lock()->m_twainSource, c.source);
        }
        EXPECT_TRUE(m_messages.empty());
    });
    // The choices are in the registry once the wizard is gone.
    wizardOwner.reset();
    RegistryKey key;
    ASSERT_EQ(key.OpenReadKey(HKEY_CURRENT_USER, kKeyPath), ERROR_SUCCESS);
    std::wstring source;
    DWORD deviceType = 5;
    EXPECT_EQ(key.QueryStringValue(L"AcquireTWAINSource", source), ERROR_SUCCESS);
    EXPECT_EQ(source, kScanner);
    EXPECT_EQ(key.QueryDWORDValue(L"AcquireDeviceType", deviceType), ERROR_SUCCESS);
    EXPECT_EQ(deviceType, 0u);
}

TEST_F(AcquireWizard, ASourceThatDoesNotOpenSaysSoAndThePageStays) {
    twain::SourceScript failing;
    failing.faults[twain::Step{DG_CONTROL, DAT_IDENTITY, MSG_OPENDS}] = TWRC_FAILURE;
    twain::InstallScriptedSource(failing);
    Store(kScripted);
    CAcquireWizard wizard(m_browser.get(), 1, m_parent);
    Run(wizard, [&] {
        ASSERT_TRUE(PumpUntil([&] { return Enabled(wizard, wxID_FORWARD); }, kBound));
        Press(wizard, wxID_FORWARD);
        ASSERT_TRUE(PumpUntil([&] { return !m_messages.empty(); }, kBound));
        EXPECT_EQ(m_messages, std::vector<std::wstring>{LoadResourceString(nullptr, CAcquireSource::kOpenFailedText)});
        EXPECT_EQ(Page(wizard), CAcquireWizard::kSourcePage);
        EXPECT_EQ(wizard.GetController(), nullptr);
        // Choosing again tries again.
        Press(wizard, wxID_FORWARD);
        ASSERT_TRUE(PumpUntil([&] { return m_messages.size() == 2; }, kBound));
        EXPECT_EQ(Page(wizard), CAcquireWizard::kSourcePage);
    });
}

TEST_F(AcquireWizard, WithoutASourceManagerTheListIsEmptyAndOnlyCancelGoesOn) {
    {
        RegistryKey key;
        ASSERT_EQ(key.Open(HKEY_CURRENT_USER, kKeyPath), ERROR_SUCCESS);
        ASSERT_EQ(key.SetString(L"TwainManagerPath", (folder_ / "no-such-manager.so").wstring().c_str()), ERROR_SUCCESS);
    }
    Store(kScripted);
    CAcquireWizard wizard(m_browser.get(), 1, m_parent);
    Run(wizard, [&] {
        EXPECT_EQ(SourcePage(wizard).GetList()->GetItemCount(), 0);
        // Next is on until the page's posted update has run.
        EXPECT_TRUE(PumpUntil([&] { return !Enabled(wizard, wxID_FORWARD); }, kBound));
        EXPECT_FALSE(Enabled(wizard, wxID_BACKWARD));
        EXPECT_TRUE(Enabled(wizard, wxID_CANCEL));
        import_testing::SaveShot(&wizard, "acquire-no-source");
    });
}

TEST_F(AcquireWizard, TheSourcesEventsReachNoHandlerAndOtherEventsDo) {
    twain::SourceScript quiet;
    quiet.readyOnEnable = false;
    twain::InstallScriptedSource(quiet);
    Store(kScripted);
    CAcquireWizard wizard(m_browser.get(), 1, m_parent);
    int reached = 0;
    wizard.Bind(twainui::EVT_TWAIN_SOURCE, [&reached](wxThreadEvent&) { ++reached; });
    Run(wizard, [&] {
        ASSERT_TRUE(PumpUntil([&] { return Enabled(wizard, wxID_FORWARD); }, kBound));
        Press(wizard, wxID_FORWARD);
        ASSERT_TRUE(PumpUntil([&] { return Page(wizard) == CAcquireWizard::kModePage; }, kBound));
        ASSERT_TRUE(wizard.GetSession().EnableSource());
        ASSERT_NE(twain::OpenScriptedSource(), nullptr);
        // The source asks to be closed; then an event of the same kind that is not the source's.
        twain::OpenScriptedSource()->PostEvent(MSG_CLOSEDSREQ);
        auto* other = new wxThreadEvent(twainui::EVT_TWAIN_SOURCE);
        other->SetInt(0x7FFF0000);
        wxQueueEvent(wizard.GetEventHandler(), other);
        // The close without a scan ended the wizard as cancelled; the other event reached its
        // handler.
        ASSERT_TRUE(PumpUntil([&] { return !wizard.IsModal() && reached > 0; }, kBound));
        EXPECT_EQ(reached, 1);
        EXPECT_EQ(wizard.GetSession().GetState(), 4);
    });
}

// The scan pages, with the codecs' encoders as the program has them.
class TwainPages : public AcquireWizard {
protected:
    void SetUp() override {
        AcquireWizard::SetUp();
        LoadCodecPlugIns(m_plugIns, (folder_ / "journal").string());
    }
    // Opens the scripted source from the source page and waits for the mode page.
    static void ToModePage(CAcquireWizard& wizard) {
        ASSERT_TRUE(PumpUntil([&] { return Enabled(wizard, wxID_FORWARD); }, kBound));
        Press(wizard, wxID_FORWARD);
        ASSERT_TRUE(PumpUntil([&] { return Page(wizard) == CAcquireWizard::kModePage; }, kBound));
    }
    static void Check(wxWindow* parent, int id, bool on) {
        auto* box = static_cast<wxCheckBox*>(parent->FindWindow(id));
        ASSERT_NE(box, nullptr) << id;
        box->SetValue(on);
        wxCommandEvent event(wxEVT_CHECKBOX, id);
        event.SetEventObject(box);
        event.SetInt(on);
        box->GetEventHandler()->ProcessEvent(event);
    }
    // What the encoders say of a format: its flags.
    uint32_t FlagsOf(uint32_t formatId) {
        int index = -1;
        IE_PlugIn* encoder = m_plugIns.FindEncoderByFormat(formatId, &index);
        return encoder && index >= 0 ? encoder->GetFormats()[size_t(index)].flags : 0;
    }

    // The current page once it has replaced the one before on the screen.
    static void Shoot(CAcquireWizard& wizard, const std::string& name) {
        wxWindow* page = wizard.GetCurrentPage();
        ASSERT_TRUE(PumpUntil([&] {
            for (CWizard97Page* other : wizard.Pages())
                if (other != page && other->IsShown()) return false;
            return page->IsShownOnScreen();
        }, kBound));
        // The buttons the page switched after the sheet was enabled again are drawn anew.
        wizard.Refresh();
        wizard.Update();
        Settle(5);
        import_testing::SaveShot(&wizard, name);
    }

    // `steps` in a wizard made in the light and then in the dark theme, as the program makes it.
    void InEachTheme(const std::function<void(CAcquireWizard&, const std::string&)>& steps) {
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            SetThemeVariant(dark ? ThemeVariant::kDark : ThemeVariant::kLight);
            // The received files' list paints in the program's scheme.
            SetUiColorScheme(dark ? 2 : 0);
            CAcquireWizard wizard(m_browser.get(), 1, m_parent);
            Run(wizard, [&] { steps(wizard, dark ? "dark" : "light"); });
        }
    }

    CPlugInManager m_plugIns;
};

TEST_F(TwainPages, TheModePageListsTheFormatsOfItsModeAndNextStoresTheChoices) {
    Store(kScripted);
    InEachTheme([&](CAcquireWizard& wizard, const std::string& theme) {
        ToModePage(wizard);
        auto& page = *static_cast<CTwainModePage*>(wizard.FindPage(CAcquireWizard::kModePage));
        // A first run: one scan, JPEG, the file choice off until several scans are asked for.
        EXPECT_FALSE(static_cast<wxCheckBox*>(page.FindWindow(CTwainModePage::kMultiScanId))->GetValue());
        EXPECT_FALSE(page.FindWindow(CTwainModePage::kSeparateId)->IsEnabled());
        EXPECT_EQ(page.GetSelectedFormat(), kTwainJpegFormat);
        const size_t all = page.GetFormatTexts().size();
        EXPECT_GT(all, 2u);
        EXPECT_EQ(page.FindWindow(CTwainModePage::kFormatOptionsId)->IsEnabled(),
                  (FlagsOf(kTwainJpegFormat) & IEP_FORMAT_DIALOG) != 0);
        Shoot(wizard, "twain-mode-" + theme);

        Check(&page, CTwainModePage::kMultiScanId, true);
        EXPECT_TRUE(page.FindWindow(CTwainModePage::kOneFileId)->IsEnabled());
        EXPECT_EQ(page.GetFormatTexts().size(), all) << "separate files: every format";
        import_testing::ChooseRadio(&page, CTwainModePage::kOneFileId);
        const std::vector<std::wstring> pages = page.GetFormatTexts();
        EXPECT_LT(pages.size(), all);
        EXPECT_EQ(page.GetSelectedFormat(), kTwainTiffFormat);
        auto* list = static_cast<wxChoice*>(page.FindWindow(CTwainModePage::kFormatListId));
        EXPECT_EQ(list->GetStringSelection().ToStdWstring().rfind(L"TIF", 0), 0u) << list->GetStringSelection();
        EXPECT_NE(FlagsOf(page.GetSelectedFormat()) & IEP_FORMAT_PAGES, 0u);
        Shoot(wizard, "twain-mode-one-file-" + theme);
    });
    // Chosen without Next: the formats of each mode are kept, the mode is not.
    {
        CTwainWizardSettings settings(kKeyPath);
        EXPECT_EQ(settings.m_multiScan, 0u);
        EXPECT_EQ(settings.m_outputFormatM, kTwainTiffFormat);
        EXPECT_EQ(settings.m_outputFormatS, kTwainJpegFormat);
    }
    CAcquireWizard wizard(m_browser.get(), 1, m_parent);
    Run(wizard, [&] {
        ToModePage(wizard);
        auto& page = *static_cast<CTwainModePage*>(wizard.FindPage(CAcquireWizard::kModePage));
        Check(&page, CTwainModePage::kMultiScanId, true);
        import_testing::ChooseRadio(&page, CTwainModePage::kOneFileId);
        Press(wizard, wxID_FORWARD);
        ASSERT_TRUE(PumpUntil([&] { return Page(wizard) == CAcquireWizard::kFilenamePage; }, kBound));
        EXPECT_EQ(wizard.GetSettings().m_multiScan, 1u);
        EXPECT_EQ(wizard.GetSettings().m_multiPage, 1u);
        EXPECT_EQ(wizard.GetSettings().GetOutputFormat(), kTwainTiffFormat);
    });
}

// An 8-bit grey picture of its own samples.
twain::ScannedImage Grey(int width, int height) {
    twain::ScannedImage image;
    image.width = width, image.height = height;
    image.rowBytes = uint32_t(width);
    image.rows.resize(size_t(width) * size_t(height));
    for (size_t i = 0; i < image.rows.size(); ++i) image.rows[i] = uint8_t(i * 37 + 13);
    return image;
}

class TwainFilenamePage : public TwainPages {
protected:
    // From the source page through the mode page (several separate scans) to the file-name page.
    void ToFilenamePage(CAcquireWizard& wizard) {
        ToModePage(wizard);
        Check(wizard.FindPage(CAcquireWizard::kModePage), CTwainModePage::kMultiScanId, true);
        Press(wizard, wxID_FORWARD);
        ASSERT_TRUE(PumpUntil([&] { return Page(wizard) == CAcquireWizard::kFilenamePage; }, kBound));
    }
    static CTwainFilenamePage& NamesPage(CAcquireWizard& wizard) {
        return *static_cast<CTwainFilenamePage*>(wizard.FindPage(CAcquireWizard::kFilenamePage));
    }
    // The page's choices as a user types them.
    static void Choose(CAcquireWizard& wizard, const fs::path& folder, const std::wstring& subfolder,
                       const std::wstring& nameTemplate, int start) {
        CTwainFilenamePage& page = NamesPage(wizard);
        page.AddFolder(CPidl(GetItemIdListFromPath(folder.wstring().c_str()), FALSE), true);
        static_cast<wxComboBox*>(page.FindWindow(CTwainFilenamePage::kSubfolderId))->SetValue(wxString(subfolder));
        static_cast<wxTextCtrl*>(page.FindWindow(CTwainFilenamePage::kTemplateId))->ChangeValue(wxString(nameTemplate));
        static_cast<wxSpinCtrl*>(page.FindWindow(CTwainFilenamePage::kStartId))->SetValue(start);
    }
};

TEST_F(TwainFilenamePage, AFirstRunOffersTodayMyPicturesAndTheDefaultTemplate) {
    Store(kScripted);
    InEachTheme([&](CAcquireWizard& wizard, const std::string& theme) {
        ToFilenamePage(wizard);
        CTwainFilenamePage& page = NamesPage(wizard);
        auto* subfolder = static_cast<wxComboBox*>(page.FindWindow(CTwainFilenamePage::kSubfolderId));
        EXPECT_TRUE(IsTwainDateName(subfolder->GetValue().ToStdWstring())) << subfolder->GetValue();
        ASSERT_EQ(page.GetFolders().size(), 1u);
        EXPECT_EQ(static_cast<wxTextCtrl*>(page.FindWindow(CTwainFilenamePage::kTemplateId))->GetValue().ToStdWstring(),
                  page.DefaultTemplate());
        EXPECT_TRUE(page.DefaultTemplate().ends_with(L">_####")) << win::WideToUtf8(page.DefaultTemplate());
        Shoot(wizard, "twain-filename-" + theme);
    });
}

TEST_F(TwainFilenamePage, AFolderThatTakesNoFileKeepsThePageWithMessage63) {
    Store(kScripted);
    const fs::path destination = folder_ / "scans";
    fs::create_directories(destination);
    // A subfolder below a file can be neither made nor written, root or not.
    std::ofstream(destination / "file") << "x";
    CAcquireWizard wizard(m_browser.get(), 1, m_parent);
    Run(wizard, [&] {
        ToFilenamePage(wizard);
        Choose(wizard, destination, L"file/sub", L"IMG_####", 1);
        Press(wizard, wxID_FORWARD);
        ASSERT_TRUE(PumpUntil([&] { return !m_messages.empty(); }, kBound));
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_NE(m_messages[0].find((destination / "file/sub").wstring()), std::wstring::npos) << win::WideToUtf8(m_messages[0]);
        EXPECT_EQ(Page(wizard), CAcquireWizard::kFilenamePage);
        EXPECT_EQ(wizard.GetSession().GetState(), 4) << "no scan started";
    });
    EXPECT_TRUE(fs::is_regular_file(destination / "file"));
}

// The organise page over the scripted source's pictures, from the source page on.
class TwainOrganizePage : public TwainFilenamePage {
protected:
    // The frame's scanner threads are the thread library's.
    void SetUp() override {
        TwainFilenamePage::SetUp();
        ThreadLib::Init(0);
    }
    // Several scans, as separate files or as one file, named "IMG_####" from `start` in `destination`.
    void ToOrganisePage(CAcquireWizard& wizard, bool oneFile, const fs::path& destination, int start) {
        ToModePage(wizard);
        CWizard97Page* mode = wizard.FindPage(CAcquireWizard::kModePage);
        Check(mode, CTwainModePage::kMultiScanId, true);
        if (oneFile) import_testing::ChooseRadio(mode, CTwainModePage::kOneFileId);
        Press(wizard, wxID_FORWARD);
        ASSERT_TRUE(PumpUntil([&] { return Page(wizard) == CAcquireWizard::kFilenamePage; }, kBound));
        Choose(wizard, destination, L"", L"IMG_####", start);
        Press(wizard, wxID_FORWARD);
        ASSERT_TRUE(PumpUntil([&] { return Page(wizard) == CAcquireWizard::kOrganizePage; }, kBound));
    }
    static CTwainOrganizePage& Organise(CAcquireWizard& wizard) {
        return *static_cast<CTwainOrganizePage*>(wizard.FindPage(CAcquireWizard::kOrganizePage));
    }
    static std::vector<std::wstring> Listed(CAcquireWizard& wizard) {
        CDirRefTable items;
        Organise(wizard).GetList()->GetItems(items);
        std::vector<std::wstring> paths;
        for (int i = 0; i < items.GetCount(); ++i) paths.push_back(items.GetAt(i)->GetPath());
        return paths;
    }
    // The source's Close once its `count` files are in `folder`: the list holds them.
    static void CloseSource(CAcquireWizard& wizard, const fs::path& folder, size_t count) {
        ASSERT_TRUE(PumpUntil([&] { return import_testing::CountFiles(folder) == count; }, kBound));
        ASSERT_NE(twain::OpenScriptedSource(), nullptr);
        twain::OpenScriptedSource()->PostEvent(MSG_CLOSEDSREQ);
        ASSERT_TRUE(PumpUntil([&] { return Listed(wizard).size() == count; }, kBound));
    }
    static void SelectRow(CAcquireWizard& wizard, int row) {
        CFileListCtrl* list = Organise(wizard).GetList()->GetList();
        list->ClearSelections();
        list->SetItemState(row, IFileListView::kSelected, IFileListView::kSelected);
        list->FocusItem(row);
    }
    // The source brings grey pictures of these widths in one run of its dialog.
    static void InstallPictures(const std::vector<int>& widths) {
        twain::SourceScript script;
        for (size_t i = 0; i < widths.size(); ++i)
            script.images.push_back({Grey(widths[i], 12), TW_UINT16(widths.size() - 1 - i)});
        twain::InstallScriptedSource(script);
    }
    // The widths of a TIFF's pages as tiffinfo lists them.
    static std::vector<int> TiffWidths(const fs::path& path) {
        const std::string listing = testing_frame::RunBeside("tiffinfo '" + path.string() + "' 2>/dev/null");
        std::vector<int> widths;
        for (size_t at = listing.find("Image Width: "); at != std::string::npos; at = listing.find("Image Width: ", at + 1))
            widths.push_back(std::atoi(listing.c_str() + at + 13));
        return widths;
    }
};

// The frame's scanner thread as the catalogue sees it: the files of each scan, where it ran.
struct CatalogueLog {
    static int32_t Scan(CScanThreadParam& param, int32_t kind) {
        std::lock_guard hold(lock);
        for (int i = 0; i < param.task->GetItems().GetCount(); ++i) paths.push_back(param.task->GetItems().GetAt(i)->GetPath());
        kinds.push_back(kind);
        onMain = onMain || wxThread::IsMain();
        caches.push_back(param.imageCache);
        return 1;
    }
    static std::mutex lock;
    static std::vector<std::wstring> paths;
    static std::vector<int32_t> kinds;
    static std::vector<CImageCache*> caches;
    static bool onMain;
};
std::mutex CatalogueLog::lock;
std::vector<std::wstring> CatalogueLog::paths;
std::vector<int32_t> CatalogueLog::kinds;
std::vector<CImageCache*> CatalogueLog::caches;
bool CatalogueLog::onMain = false;

TEST_F(TwainOrganizePage, TwoSeparateScansAreNamedFromTheStartNumberAndNextHandsThemOver) {
    InstallPictures({16, 12});
    Store(kScripted);
    BrowseScanRoutines routines;
    routines.orderedScan = &CatalogueLog::Scan;
    CBrowseAndScanManager::SetRoutines(routines);
    CBrowseAndScanManager scanner(&m_data);
    m_browser->scanner = &scanner;
    InEachTheme([&](CAcquireWizard& wizard, const std::string& theme) {
        const fs::path destination = folder_ / ("scans-" + theme);
        fs::create_directories(destination);
        ToOrganisePage(wizard, false, destination, 7);
        CloseSource(wizard, destination, 2);
        CTwainOrganizePage& page = Organise(wizard);
        EXPECT_FALSE(page.GetList()->IsNumbered());
        EXPECT_FALSE(page.FindWindow(CTwainOrganizePage::kMoveUpId)->IsShown());
        EXPECT_TRUE(page.FindWindow(CTwainOrganizePage::kDeleteId)->IsShown());
        EXPECT_TRUE(PumpUntil([&] { return Enabled(wizard, wxID_FORWARD); }, kBound));
        EXPECT_TRUE(page.GetScanFolder().empty());
        Shoot(wizard, "twain-organise-" + theme);
        Press(wizard, wxID_FORWARD);
        ASSERT_TRUE(PumpUntil([&] { return Page(wizard) == CAcquireWizard::kFinishPage; }, kBound));
        const std::vector<std::wstring> expected{(destination / "IMG_0007.jpg").wstring(), (destination / "IMG_0008.jpg").wstring()};
        EXPECT_EQ(Listed(wizard), expected);
        const CDirRefTable* acquired = wizard.GetAcquiredItems();
        ASSERT_EQ(acquired->GetCount(), 2);
        EXPECT_EQ(acquired->GetAt(1)->GetPath(), expected[1]);
        for (const std::wstring& file : expected)
            EXPECT_EQ(testing_frame::RunBeside("djpeg -pnm '" + win::WideToUtf8(file) + "' | head -c 2"), "P5") << win::WideToUtf8(file);
        EXPECT_EQ(import_testing::CountFiles(destination), 2u);
        EXPECT_TRUE(m_messages.empty());
        // Catalogued on the frame's scanner thread, with the frame's image cache.
        EXPECT_TRUE(PumpUntil([] {
            std::lock_guard hold(CatalogueLog::lock);
            return !CatalogueLog::kinds.empty();
        }, kBound));
        EXPECT_EQ(scanner.CancelAllAndWait(), 1);
        std::lock_guard hold(CatalogueLog::lock);
        EXPECT_EQ(CatalogueLog::paths, expected);
        EXPECT_EQ(CatalogueLog::kinds, std::vector<int32_t>{1});
        EXPECT_EQ(CatalogueLog::caches, std::vector<CImageCache*>{m_browser->GetImageCache()});
        EXPECT_FALSE(CatalogueLog::onMain);
        CatalogueLog::paths.clear(), CatalogueLog::kinds.clear(), CatalogueLog::caches.clear();
    });
    m_browser->scanner = nullptr;
    CBrowseAndScanManager::SetRoutines({});
    CTwainWizardSettings settings(kKeyPath);
    EXPECT_EQ(settings.m_sequence, 9u);
    EXPECT_EQ(settings.m_filename, L"IMG_####");
    // The folder chosen is offered first next time, and the empty subfolder second after the date.
    const std::vector<CPidl> folders = settings.LoadFolders();
    ASSERT_GE(folders.size(), 2u);
    EXPECT_EQ(folders[0].GetPath(), (folder_ / "scans-dark").wstring());
    bool dateChosen = true;
    EXPECT_EQ(settings.LoadSubfolders(dateChosen), std::vector<std::wstring>{L""});
    EXPECT_FALSE(dateChosen);
}

TEST_F(TwainOrganizePage, ThreeScansPutInANewOrderBecomeOneTiffAndThePageFilesGo) {
    InstallPictures({16, 24, 32});
    Store(kScripted);
    InEachTheme([&](CAcquireWizard& wizard, const std::string& theme) {
        const fs::path destination = folder_ / ("pages-" + theme);
        fs::create_directories(destination);
        ToOrganisePage(wizard, true, destination, 7);
        CTwainOrganizePage& page = Organise(wizard);
        const fs::path scans = fs::path(win::WideToUtf8(page.GetScanFolder()));
        ASSERT_FALSE(scans.empty());
        EXPECT_EQ(scans.parent_path(), win::UserTempFolder());
        CloseSource(wizard, scans, 3);
        EXPECT_EQ(import_testing::CountFiles(destination), 0u) << "the pages wait in the scan folder";
        EXPECT_TRUE(page.GetList()->IsNumbered());
        EXPECT_TRUE(page.FindWindow(CTwainOrganizePage::kMoveUpId)->IsShown());
        Shoot(wizard, "twain-organise-pages-" + theme);
        // The third first: up twice, the buttons following the selected file.
        SelectRow(wizard, 2);
        for (const int row : {2, 1}) {
            SCOPED_TRACE(row);
            ASSERT_TRUE(PumpUntil([&] { return Enabled(wizard, CTwainOrganizePage::kMoveUpId); }, kBound));
            EXPECT_EQ(Enabled(wizard, CTwainOrganizePage::kMoveDownId), row < 2);
            Press(wizard, CTwainOrganizePage::kMoveUpId);
        }
        ASSERT_TRUE(PumpUntil([&] { return !Enabled(wizard, CTwainOrganizePage::kMoveUpId); }, kBound));
        EXPECT_TRUE(Enabled(wizard, CTwainOrganizePage::kMoveDownId));
        ASSERT_TRUE(PumpUntil([&] { return Enabled(wizard, wxID_FORWARD); }, kBound));
        Press(wizard, wxID_FORWARD);
        ASSERT_TRUE(PumpUntil([&] { return Page(wizard) == CAcquireWizard::kFinishPage; }, kBound));
        const fs::path file = destination / "IMG_0007.tif";
        EXPECT_EQ(TiffWidths(file), (std::vector<int>{32, 16, 24}));
        EXPECT_EQ(import_testing::CountFiles(destination), 1u);
        EXPECT_EQ(import_testing::CountFiles(scans), 0u);
        ASSERT_EQ(wizard.GetAcquiredItems()->GetCount(), 1);
        EXPECT_EQ(wizard.GetAcquiredItems()->GetAt(0)->GetPath(), file.wstring());
        EXPECT_TRUE(m_messages.empty());
        // The finish page offers to browse to the files as stored; cleared, Finish stores 0.
        auto* finish = dynamic_cast<CAcquireFinish*>(wizard.GetCurrentPage());
        ASSERT_NE(finish, nullptr);
        EXPECT_TRUE(finish->GetBrowseCheck()->GetValue());
        EXPECT_TRUE(Enabled(wizard, wxID_FORWARD));
        EXPECT_FALSE(Enabled(wizard, wxID_BACKWARD));
        Shoot(wizard, "acquire-finish-" + theme);
        finish->GetBrowseCheck()->SetValue(false);
        Press(wizard, wxID_FORWARD);
        EXPECT_TRUE(PumpUntil([&] { return !wizard.IsModal(); }, kBound));
        EXPECT_EQ(m_options->GetAcquireOptions().Lock()->m_browseImages, 0);
        // The next run starts from the stored choice again.
        m_options->GetAcquireOptions().Lock()->m_browseImages = 1;
    });
    EXPECT_EQ(CTwainWizardSettings(kKeyPath).m_sequence, 8u) << "one file, one number";
}

TEST_F(TwainOrganizePage, APageThatCannotBeWrittenLeavesEveryScanAsAFileOfItsOwnAndSaysSo) {
    InstallPictures({16, 24, 32});
    Store(kScripted);
    const fs::path destination = folder_ / "pages";
    fs::create_directories(destination);
    {
        CAcquireWizard wizard(m_browser.get(), 1, m_parent);
        Run(wizard, [&] {
            ToOrganisePage(wizard, true, destination, 7);
            const fs::path scans = fs::path(win::WideToUtf8(Organise(wizard).GetScanFolder()));
            CloseSource(wizard, scans, 3);
            // The second page is no picture any more: its page of the file fails.
            std::ofstream(fs::path(win::WideToUtf8(Listed(wizard)[1]))) << "no picture";
            ASSERT_TRUE(PumpUntil([&] { return Enabled(wizard, wxID_FORWARD); }, kBound));
            Press(wizard, wxID_FORWARD);
            ASSERT_TRUE(PumpUntil([&] { return Page(wizard) == CAcquireWizard::kFinishPage; }, kBound));
            ASSERT_EQ(m_messages.size(), 1u);
            EXPECT_NE(m_messages[0].find(destination.wstring()), std::wstring::npos) << win::WideToUtf8(m_messages[0]);
            // Three files of one page each, in the list's order and named on from the first number.
            EXPECT_EQ(TiffWidths(destination / "IMG_0007.tif"), std::vector<int>{16});
            EXPECT_TRUE(fs::exists(destination / "IMG_0008.tif"));
            EXPECT_EQ(TiffWidths(destination / "IMG_0009.tif"), std::vector<int>{32});
            EXPECT_EQ(import_testing::CountFiles(destination), 3u);
            EXPECT_EQ(wizard.GetAcquiredItems()->GetCount(), 3);
        });
    }
    EXPECT_EQ(CTwainWizardSettings(kKeyPath).m_sequence, 10u);
}

TEST_F(TwainOrganizePage, ScanMoreAddsToTheListAndDeleteTakesAFileFromTheDisc) {
    // One picture each time the source's dialog shows.
    InstallPictures({16});
    Store(kScripted);
    const fs::path destination = folder_ / "scans";
    fs::create_directories(destination);
    {
        CAcquireWizard wizard(m_browser.get(), 1, m_parent);
        Run(wizard, [&] {
            ToOrganisePage(wizard, false, destination, 1);
            CloseSource(wizard, destination, 1);
            // Scan More scans on from the next number.
            for (const size_t count : {2, 3}) {
                Press(wizard, CTwainOrganizePage::kScanId);
                CloseSource(wizard, destination, count);
            }
            ASSERT_TRUE(fs::exists(destination / "IMG_0003.jpg"));
            // Delete is on with one file selected; that file goes from the list and the disc.
            EXPECT_FALSE(Enabled(wizard, CTwainOrganizePage::kDeleteId));
            SelectRow(wizard, 1);
            ASSERT_TRUE(PumpUntil([&] { return Enabled(wizard, CTwainOrganizePage::kDeleteId); }, kBound));
            Press(wizard, CTwainOrganizePage::kDeleteId);
            const std::vector<std::wstring> left{(destination / "IMG_0001.jpg").wstring(), (destination / "IMG_0003.jpg").wstring()};
            EXPECT_EQ(Listed(wizard), left);
            EXPECT_FALSE(fs::exists(destination / "IMG_0002.jpg"));
            ASSERT_TRUE(PumpUntil([&] { return !Enabled(wizard, CTwainOrganizePage::kDeleteId); }, kBound));
            Press(wizard, wxID_FORWARD);
            ASSERT_TRUE(PumpUntil([&] { return Page(wizard) == CAcquireWizard::kFinishPage; }, kBound));
            EXPECT_EQ(wizard.GetAcquiredItems()->GetCount(), 2);
        });
    }
    EXPECT_EQ(CTwainWizardSettings(kKeyPath).m_sequence, 4u);
}

TEST_F(TwainOrganizePage, OneScanGoesStraightToTheFinishPageAndTheCounterGoesUpByOne) {
    InstallPictures({16, 24});
    Store(kScripted);
    const fs::path destination = folder_ / "scans";
    fs::create_directories(destination);
    {
        CAcquireWizard wizard(m_browser.get(), 1, m_parent);
        Run(wizard, [&] {
            ToModePage(wizard);
            Press(wizard, wxID_FORWARD);
            ASSERT_TRUE(PumpUntil([&] { return Page(wizard) == CAcquireWizard::kFilenamePage; }, kBound));
            Choose(wizard, destination, L"", L"IMG_####", 7);
            Press(wizard, wxID_FORWARD);
            ASSERT_TRUE(PumpUntil([&] { return Page(wizard) == CAcquireWizard::kOrganizePage; }, kBound));
            ASSERT_TRUE(PumpUntil([&] { return import_testing::CountFiles(destination) == 2; }, kBound));
            twain::OpenScriptedSource()->PostEvent(MSG_CLOSEDSREQ);
            // The source's Close leads on by itself, with what it sent.
            ASSERT_TRUE(PumpUntil([&] { return Page(wizard) == CAcquireWizard::kFinishPage; }, kBound));
            EXPECT_EQ(wizard.GetAcquiredItems()->GetCount(), 2);
        });
    }
    EXPECT_EQ(CTwainWizardSettings(kKeyPath).m_sequence, 8u) << "one scan, one number";
}

TEST_F(TwainOrganizePage, AScanThatMeetsAFileOfItsNameAsksAndKeepsBoth) {
    for (const bool oneFile : {false, true}) {
        SCOPED_TRACE(oneFile ? "one file" : "separate files");
        InstallPictures({16});
        Store(kScripted);
        const fs::path destination = folder_ / (oneFile ? "one" : "separate");
        fs::create_directories(destination);
        const std::string extension = oneFile ? ".tif" : ".jpg";
        const fs::path old = destination / ("IMG_0007" + extension);
        std::ofstream(old) << "old";
        int asked = 0;
        // The duplicate-name question, answered with its first choice: keep both.
        const std::shared_ptr<bool> waiting = WhenModal<CAcquireDuplicateNameDlg>([&](CAcquireDuplicateNameDlg& dialog) {
            ++asked;
            testing_frame::Click(&dialog, wxID_OK);
        });
        {
            CAcquireWizard wizard(m_browser.get(), 1, m_parent);
            Run(wizard, [&] {
                ToOrganisePage(wizard, oneFile, destination, 7);
                const fs::path scans = oneFile ? fs::path(win::WideToUtf8(Organise(wizard).GetScanFolder())) : destination;
                ASSERT_TRUE(PumpUntil([&] { return import_testing::CountFiles(scans) == (oneFile ? 1u : 2u); }, kBound));
                twain::OpenScriptedSource()->PostEvent(MSG_CLOSEDSREQ);
                ASSERT_TRUE(PumpUntil([&] { return Listed(wizard).size() == 1; }, kBound));
                ASSERT_TRUE(PumpUntil([&] { return Enabled(wizard, wxID_FORWARD); }, kBound));
                Press(wizard, wxID_FORWARD);
                ASSERT_TRUE(PumpUntil([&] { return Page(wizard) == CAcquireWizard::kFinishPage; }, kBound));
            });
        }
        *waiting = false;
        EXPECT_EQ(asked, 1);
        std::ifstream in(old);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
        EXPECT_TRUE(fs::exists(destination / ("IMG_0007 (2)" + extension)));
        EXPECT_EQ(import_testing::CountFiles(destination), 2u);
    }
}

TEST_F(TwainOrganizePage, TheSourcesDialogClosedWithoutAScanEndsTheWizardAsCancelled) {
    for (const bool oneFile : {false, true}) {
        SCOPED_TRACE(oneFile ? "one file" : "separate files");
        twain::SourceScript quiet;
        quiet.readyOnEnable = false;
        twain::InstallScriptedSource(quiet);
        Store(kScripted);
        const fs::path destination = folder_ / (oneFile ? "one" : "separate");
        fs::create_directories(destination);
        fs::path scans;
        {
            CAcquireWizard wizard(m_browser.get(), 1, m_parent);
            EXPECT_FALSE(Run(wizard, [&] {
                ToOrganisePage(wizard, oneFile, destination, 1);
                scans = fs::path(win::WideToUtf8(Organise(wizard).GetScanFolder()));
                EXPECT_EQ(fs::is_directory(scans), oneFile);
                ASSERT_TRUE(PumpUntil([&] { return wizard.GetSession().GetState() == 5; }, kBound));
                twain::OpenScriptedSource()->PostEvent(MSG_CLOSEDSREQ);
                ASSERT_TRUE(PumpUntil([&] { return !wizard.IsModal(); }, kBound));
                EXPECT_EQ(Page(wizard), CAcquireWizard::kOrganizePage);
            }));
        }
        EXPECT_EQ(import_testing::CountFiles(destination), 0u);
        if (oneFile) {
            EXPECT_FALSE(fs::exists(scans)) << "the scan folder goes with the wizard";
        }
    }
}

}  // namespace
}  // namespace AcquireWizardTest_cpp
