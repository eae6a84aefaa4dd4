// The scanner wizard in the test's own process, over the scripted source and SANE's test backend:
// the source page lists both sorted with the stored one selected and Next on, a double click goes
// on as Next does, Back returns, the controller stays for the same source and is replaced for
// another; a source that does not open says so and the page stays; without a source manager the
// list is empty and Next off; the event filter keeps the source's events from every handler and
// lets the others through; the mode page's format list follows its choices, which Next stores;
// the file-name page's scans are named from its start number into its folder, and a folder that
// takes no file keeps the page; light and dark shots.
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

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TwainFixture.h"
#include "WindowTesting.h"
#include "Browser/IBrowser.h"
#include "Data/DataManager.h"
#include "FakeCatalog.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "GtkTheme/ThemeVariant.h"
#include "Import/AcquireFLController.h"
#include "ImportUI/AcquireSource.h"
#include "ImportUI/AcquireWizard.h"
#include "ImportUI/TwainFilenamePage.h"
#include "ImportUI/TwainModePage.h"
#include "PlugIns/PlugInManager.h"
#include "ImportWindowTesting.h"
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

private:
    COptions* m_options;
    CDataManager* m_data;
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
        Settle(5);
        import_testing::SaveShot(&wizard, name);
    }

    // `steps` in a wizard made in the light and then in the dark theme, as the program makes it.
    void InEachTheme(const std::function<void(CAcquireWizard&, const std::string&)>& steps) {
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            SetThemeVariant(dark ? ThemeVariant::kDark : ThemeVariant::kLight);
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

TEST_F(TwainFilenamePage, TwoSeparateScansAreNamedFromTheStartNumberAndTheCounterGoesOn) {
    twain::SourceScript script;
    script.images.push_back({Grey(16, 12), 1});
    script.images.push_back({Grey(12, 16), 0});
    twain::InstallScriptedSource(script);
    Store(kScripted);
    const fs::path destination = folder_ / "scans";
    fs::create_directories(destination);
    {
        CAcquireWizard wizard(m_browser.get(), 1, m_parent);
        Run(wizard, [&] {
            ToFilenamePage(wizard);
            Choose(wizard, destination, L"", L"IMG_####", 7);
            Press(wizard, wxID_FORWARD);
            ASSERT_TRUE(PumpUntil([&] { return fs::exists(destination / "IMG_0008.jpg"); }, kBound));
            ASSERT_NE(twain::OpenScriptedSource(), nullptr);
            twain::OpenScriptedSource()->PostEvent(MSG_CLOSEDSREQ);
            ASSERT_TRUE(PumpUntil([&] { return Page(wizard) == CAcquireWizard::kFinishPage; }, kBound));
            std::wstring folder;
            EXPECT_EQ(wizard.GetDestinationFolder(folder), destination.wstring());
            EXPECT_TRUE(m_messages.empty());
        });
    }
    for (const char* name : {"IMG_0007.jpg", "IMG_0008.jpg"}) {
        const std::string path = (destination / name).string();
        EXPECT_EQ(testing_frame::RunBeside("djpeg -pnm '" + path + "' | head -c 2"), "P5") << name;
    }
    EXPECT_EQ(import_testing::CountFiles(destination), 2u);
    CTwainWizardSettings settings(kKeyPath);
    EXPECT_EQ(settings.m_sequence, 9u);
    EXPECT_EQ(settings.m_filename, L"IMG_####");
    // The folder chosen is offered first next time, and the empty subfolder second after the date.
    const std::vector<CPidl> folders = settings.LoadFolders();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[0].GetPath(), destination.wstring());
    bool dateChosen = true;
    EXPECT_EQ(settings.LoadSubfolders(dateChosen), std::vector<std::wstring>{L""});
    EXPECT_FALSE(dateChosen);
}

TEST_F(TwainFilenamePage, TheSourcesDialogClosedWithoutAScanEndsTheWizardAsCancelled) {
    twain::SourceScript quiet;
    quiet.readyOnEnable = false;
    twain::InstallScriptedSource(quiet);
    Store(kScripted);
    const fs::path destination = folder_ / "scans";
    fs::create_directories(destination);
    CAcquireWizard wizard(m_browser.get(), 1, m_parent);
    Run(wizard, [&] {
        ToFilenamePage(wizard);
        Choose(wizard, destination, L"", L"IMG_####", 1);
        Press(wizard, wxID_FORWARD);
        ASSERT_TRUE(PumpUntil([&] { return wizard.GetSession().GetState() == 5; }, kBound));
        twain::OpenScriptedSource()->PostEvent(MSG_CLOSEDSREQ);
        ASSERT_TRUE(PumpUntil([&] { return !wizard.IsModal(); }, kBound));
        EXPECT_EQ(Page(wizard), CAcquireWizard::kFilenamePage);
    });
    EXPECT_EQ(import_testing::CountFiles(destination), 0u);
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

}  // namespace
}  // namespace AcquireWizardTest_cpp
