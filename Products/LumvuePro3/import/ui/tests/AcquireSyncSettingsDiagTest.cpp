// A memory card's acquire settings in the test's own process: the settings dialog's buttons follow
// their radios, 3628's naming options pick the stored destination, 10088 and 10089; the deletion
// dialog's policy controls follow 3567 and a number that is no integer is refused; the naming
// options' folder history (My Pictures on a first run, eight at most, a preset folder listed once,
// saved after Cancel too) and its refusal of a folder that takes no file; light and dark shots.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include "Browser/IBrowser.h"
#include "Foundation/ItemIdList.h"
#include "FoundationUI/WindowHelpers.h"
#include "Import/ImportHistories.h"
#include "ImportNameItem.h"
#include "ImportUI/AcquireName.h"
#include "ImportUI/AcquireSyncDeleteSettings.h"
#include "ImportUI/AcquireSyncSettingsDiag.h"
#include "ImportWindowTesting.h"
#include "Options/AcquireOptions.h"
#include "Options/Options.h"
#include "Options/SpecialFolders.h"
#include "ProgramTesting/FrameTesting.h"
#include "Win/TextCodec.h"

namespace AcquireSyncSettingsDiagTest_cpp {
namespace {

namespace fs = std::filesystem;

// Keeps the options of these tests apart from others by a key of their own.
constexpr wchar_t kKeyPath[] = L"Software\\LumvueTest\\AcquireCard";

// The frame as the dialogs see it: its options and its data manager.
class CardFrame : public IBrowser {
public:
    // Both pointers are borrowed: the options and the data manager must outlive the frame.
    CardFrame(COptions* options, CDataManager* data) : m_options(options), m_data(data) {}
    COptions* GetOptions() override { return m_options; }
    CDataManager* GetDataManager() override { return m_data; }

private:
    COptions* m_options;
    CDataManager* m_data;
};

// Gives the dialogs an options store, a data manager, a frame that joins the two and a parent
// window. Message boxes are answered with OK and their texts kept in m_messages, so a test can
// count the refusals.
class AcquireCardSettings : public testing_frame::FrameHarness {
protected:
    AcquireCardSettings() : FrameHarness("lumvue-acquire-card") {}
    void SetUp() override {
        FrameHarness::SetUp();
        m_world = std::make_unique<ImportNameWorld>();
        m_options = std::make_unique<COptions>(kKeyPath);
        m_frame = std::make_unique<CardFrame>(m_options.get(), &m_world->data.manager);
        m_parent = new wxFrame(nullptr, wxID_ANY, "card", wxPoint(60, 60), wxSize(400, 300));
        m_parent->Show();
        m_previous = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            m_messages.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        // The handler refers to this fixture, so it is put back first. The frame holds bare
        // pointers into the options and the world and therefore goes before both.
        SetMessageBoxHandler(m_previous);
        m_parent->Destroy();
        wxTheApp->Yield(true);
        m_frame.reset();
        m_options.reset();
        m_world.reset();
        FrameHarness::TearDown();
    }
    // Asking again for a folder that exists gives the same path and no error, which lets a test
    // build its expected list by calling this once more.
    fs::path Folder(const std::string& name) {
        const fs::path path = folder_ / "folders" / name;
        fs::create_directories(path);
        return path;
    }
    static CPidl ListOf(const fs::path& path) {
        return CPidl(GetItemIdListFromPath(win::Utf8ToWide(path.string()).c_str()), FALSE);
    }
    std::wstring KeyPath() const { return m_options->GetAcquireOptions().Lock()->GetKeyPath(); }
    // A control that is not there reads as disabled.
    static bool Enabled(wxWindow* dialog, int id) { return dialog->FindWindow(id) && dialog->FindWindow(id)->IsEnabled(); }
    // Reads false for an id that is missing or belongs to another kind of control.
    static bool Checked(wxWindow* dialog, int id) {
        auto* radio = dynamic_cast<wxRadioButton*>(dialog->FindWindow(id));
        return radio && radio->GetValue();
    }
    // Reads the history back from storage rather than from a dialog, so it shows what was really
    // saved.
    std::vector<std::string> StoredFolders() const {
        std::vector<std::string> paths;
        for (const CPidl& folder : LoadFolderHistory(KeyPath(), kAcquireFoldersValue, 100))
            paths.push_back(win::WideToUtf8(folder.GetPath()));
        return paths;
    }
    static std::string MyPictures() {
        LPITEMIDLIST pictures = nullptr;
        EXPECT_TRUE(GetMyPicturesIDList(&pictures));
        const CPidl list(pictures, FALSE);
        return win::WideToUtf8(list.GetPath());
    }
    // The modal dialog of type T over the test, once it is up; `steps` run on it.
    template <class T>
    static void WhenShown(std::function<void(T&)> steps) {
        // Has to be queued before the click that opens the dialog, since that click does not
        // return until the dialog closes; the call then runs in the dialog's own loop. The steps
        // are copied, but variables they capture by reference must live until then.
        wxTheApp->CallAfter([steps] {
            Settle(3);
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsModal()) {
                    steps(*dialog);
                    // Closes a dialog the steps left open; otherwise the click that opened it
                    // would not return.
                    if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
                    return;
                }
            // Without the dialog the steps were not run, so the test must not pass in silence.
            ADD_FAILURE() << "no such dialog shown";
        });
    }

    std::unique_ptr<ImportNameWorld> m_world;
    std::unique_ptr<COptions> m_options;
    std::unique_ptr<CardFrame> m_frame;
    wxFrame* m_parent = nullptr;
    MessageBoxHandler m_previous;
    std::vector<std::wstring> m_messages;
};

using Dlg = CACQUIRE_SYNC_SETTINGSDIAG;

TEST_F(AcquireCardSettings, TheNamingAndDeletionButtonsFollowTheirRadios) {
    AcquireSyncSettings settings;
    Dlg dialog(m_parent, &settings, m_frame.get());
    // For both buttons the one radio that turns it on stands between two that turn it off, so the
    // rows check the change to on as well as the change back.
    const struct {
        int radio, button;
        bool enabled;
    } cases[] = {{3529, Dlg::kNamingButton, false}, {3622, Dlg::kNamingButton, true}, {3566, Dlg::kNamingButton, false},
                 {3623, Dlg::kDeleteButton, false}, {3626, Dlg::kDeleteButton, true}, {3624, Dlg::kDeleteButton, false}};
    bool startNaming = true, startDelete = true;
    testing_frame::RunModal(dialog, [&] {
        // Read before a radio is touched, to see the state that the default settings give.
        startNaming = Enabled(&dialog, Dlg::kNamingButton);
        startDelete = Enabled(&dialog, Dlg::kDeleteButton);
        for (const auto& c : cases) {
            import_testing::ChooseRadio(&dialog, c.radio);
            EXPECT_EQ(Enabled(&dialog, c.button), c.enabled) << c.radio;
        }
        // Leaves both buttons enabled for the shots.
        import_testing::ChooseRadio(&dialog, 3622);
        import_testing::ChooseRadio(&dialog, 3626);
        import_testing::SaveSchemeShots(&dialog, "acquire-card-settings");
    });
    // The defaults ask for both.
    EXPECT_FALSE(startNaming);
    EXPECT_FALSE(startDelete);
}

TEST_F(AcquireCardSettings, ConfirmStoresTheRadiosAndCancelEndsWithTwoLeavingTheSettings) {
    AcquireSyncSettings settings;
    {
        Dlg dialog(m_parent, &settings, m_frame.get());
        const int result = testing_frame::RunModal(dialog, [&] {
            import_testing::ChooseRadio(&dialog, Dlg::kChooseNewId);
            import_testing::ChooseRadio(&dialog, 3566);
            import_testing::ChooseRadio(&dialog, 3624);
            testing_frame::Click(&dialog, Dlg::kConfirmId);
        });
        EXPECT_EQ(result, Dlg::kConfirmId);
    }
    EXPECT_EQ(settings.ChooseImages, 0);
    EXPECT_EQ(settings.DestinationMode, kAcquireDestinationMyPictures);
    EXPECT_EQ(settings.DeleteMode, kAcquireDeleteAll);

    // The settings in their stored form, so that one comparison after Cancel covers the fields
    // that are written out.
    const std::vector<uint8_t> before = WriteAcquireSyncSettings(settings);
    Dlg dialog(m_parent, &settings, m_frame.get());
    const int result = testing_frame::RunModal(dialog, [&] {
        // Changes a radio first, so that Cancel has something to throw away.
        import_testing::ChooseRadio(&dialog, 3529);
        testing_frame::Click(&dialog, Dlg::kCancelId);
    });
    EXPECT_EQ(result, Dlg::kCancelled);
    EXPECT_EQ(WriteAcquireSyncSettings(settings), before);
}

TEST_F(AcquireCardSettings, NamingOptionsConfirmedPickTheStoredDestination) {
    // The letter outside ASCII checks the path's way through wide text and back to UTF-8.
    const fs::path target = Folder("cards/ü");
    AcquireSyncSettings settings;
    // The naming dialog is expected to start with this template, and its OK must leave the text as
    // it was.
    SetAcquireSyncText(settings.Template, L"card_##");
    Dlg dialog(m_parent, &settings, m_frame.get());
    bool third = false, namingEnabled = false;
    std::wstring presetTemplate;
    testing_frame::RunModal(dialog, [&] {
        WhenShown<CAcquireName>([&](CAcquireName& naming) {
            presetTemplate = naming.GetTemplateEdit()->GetValue().ToStdWstring();
            naming.AddFolderToList(ListOf(target), true);
            import_testing::ChooseRadio(&naming, CAcquireName::kRenameId);
            testing_frame::Click(&naming, wxID_OK);
        });
        // The naming button is off under the defaults: its click is what the radio's button sends.
        import_testing::ChooseRadio(&dialog, 3622);
        testing_frame::Click(&dialog, Dlg::kNamingButton);
        // By now the naming dialog has been accepted, as the click above returns after it has
        // closed. The destination must still stand on the third radio, with the other two off.
        third = Checked(&dialog, 3622) && !Checked(&dialog, 3529) && !Checked(&dialog, 3566);
        namingEnabled = Enabled(&dialog, Dlg::kNamingButton);
    });
    EXPECT_EQ(presetTemplate, L"card_##");
    EXPECT_TRUE(third);
    EXPECT_TRUE(namingEnabled);
    EXPECT_EQ(settings.Rename, 1);
    EXPECT_EQ(win::WideToUtf8(AcquireSyncText(settings.DestinationFolder)), target.string());
    EXPECT_EQ(AcquireSyncText(settings.Template), L"card_##");
}

TEST_F(AcquireCardSettings, ThePolicyControlsFollowTheirRadioAndANumberMustBeAnInteger) {
    AcquireSyncSettings settings;
    // Starts away from the policy choice, so the controls must be off when the dialog opens.
    settings.DeleteChoice = kAcquireKeepAndRemember;
    CAcquireSyncDeleteSettings dialog(m_parent, &settings);
    bool offAtStart = true, onWithPolicy = false, offAgain = true, openAfterRefusal = false;
    const int result = testing_frame::RunModal(dialog, [&] {
        offAtStart = dialog.ArePolicyControlsEnabled();
        // Asks the controls one by one, where ArePolicyControlsEnabled gives a single answer for
        // the group.
        for (const int id : {CAcquireSyncDeleteSettings::kPercentId, CAcquireSyncDeleteSettings::kAgeUnitId, 10339, 10340})
            EXPECT_FALSE(Enabled(&dialog, id)) << id;
        import_testing::ChooseRadio(&dialog, 3567);
        onWithPolicy = dialog.ArePolicyControlsEnabled() && Enabled(&dialog, CAcquireSyncDeleteSettings::kAgeId);
        // Another choice must turn the controls off again; 3567 then brings them back for the rest
        // of the test.
        import_testing::ChooseRadio(&dialog, 3642);
        offAgain = dialog.ArePolicyControlsEnabled();
        import_testing::ChooseRadio(&dialog, 3567);
        import_testing::ChooseRadio(&dialog, 3637);
        import_testing::SaveSchemeShots(&dialog, "acquire-card-delete");
        auto* pictures = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CAcquireSyncDeleteSettings::kPicturesId));
        auto* age = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(CAcquireSyncDeleteSettings::kAgeId));
        // One bad field and one good: "abc" is refused and holds the dialog open, while " 3 "
        // shows that blanks around a number are accepted and ends as 3.
        pictures->SetValue("abc");
        age->SetValue(" 3 ");
        testing_frame::Click(&dialog, wxID_OK);
        openAfterRefusal = dialog.IsModal();
        pictures->SetValue("250");
        testing_frame::Click(&dialog, wxID_OK);
    });
    EXPECT_FALSE(offAtStart);
    EXPECT_TRUE(onWithPolicy);
    EXPECT_FALSE(offAgain);
    EXPECT_TRUE(openAfterRefusal);
    // One message from two clicks on OK: the second, with 250 in place, passes without one.
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], CAcquireSyncDeleteSettings::kNotAnInteger);
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(settings.DeleteChoice, kAcquireDeleteByPolicy);
    EXPECT_EQ(settings.Policy, kAcquirePolicyOlderThan);
    EXPECT_EQ(settings.KeepRoomPictures, 250);
    EXPECT_EQ(settings.AgeCount, 3);
}

TEST(AcquireDialogInteger, OnlyWholeInt32NumbersPass) {
    // Covers signs, blanks at both ends and the edges of the range: 2147483647 passes and
    // 2147483648, one more, is refused, while -2147483648 still fits. A sign without digits, a
    // fraction and trailing letters are refused too.
    const struct {
        const wchar_t* text;
        bool ok;
        int32_t value;
    } cases[] = {{L"12", true, 12},          {L" -7 ", true, -7},  {L"+3", true, 3},  {L"abc", false, 0},
                 {L"1.5", false, 0},         {L"", false, 0},      {L"-", false, 0},  {L"12a", false, 0},
                 {L"2147483647", true, 2147483647}, {L"2147483648", false, 0}, {L"-2147483648", true, INT32_MIN}};
    for (const auto& c : cases) {
        int32_t value = 0;
        EXPECT_EQ(ParseDialogInteger(c.text, value), c.ok) << win::WideToUtf8(c.text);
        // The value is compared on success alone; after a refusal the test expects nothing of it.
        if (c.ok) {
            EXPECT_EQ(value, c.value) << win::WideToUtf8(c.text);
        }
    }
}

TEST_F(AcquireCardSettings, AFirstRunOffersOnlyMyPicturesWithTheDefaultTemplate) {
    // The test stores no folder history beforehand, so the dialog has to supply the one entry
    // itself.
    CAcquireName dialog(m_parent, m_options.get(), &m_world->data.manager);
    std::wstring nameTemplate;
    std::vector<std::string> listed;
    testing_frame::RunModal(dialog, [&] {
        nameTemplate = dialog.GetTemplateEdit()->GetValue().ToStdWstring();
        for (const CPidl& folder : dialog.GetFolders()) listed.push_back(win::WideToUtf8(folder.GetPath()));
        import_testing::SaveSchemeShots(&dialog, "acquire-card-naming");
    });
    EXPECT_EQ(listed, std::vector<std::string>{MyPictures()});
    EXPECT_EQ(nameTemplate, dialog.DefaultTemplate());
    EXPECT_EQ(nameTemplate.substr(0, 1), L"<");
    // The default must end in a counter of four digits. Taking 5 from the size needs a text of at
    // least five characters, as substr throws on a shorter one, where the subtraction wraps round.
    EXPECT_EQ(nameTemplate.substr(nameTemplate.size() - 5), L"_####");
}

TEST_F(AcquireCardSettings, ANinthFolderDropsTheEighthAndCancelStillSavesTheHistory) {
    std::vector<CPidl> stored;
    // f0 to f7 fill the history up to its limit of eight.
    for (int i = 0; i < 8; ++i) stored.push_back(ListOf(Folder("f" + std::to_string(i))));
    ASSERT_TRUE(SaveFolderHistory(KeyPath(), kAcquireFoldersValue, stored));
    const fs::path ninth = Folder("ninth");
    {
        // The inner block ends the dialog's life before the history is read back.
        CAcquireName dialog(m_parent, m_options.get(), &m_world->data.manager);
        const int result = testing_frame::RunModal(dialog, [&] {
            EXPECT_EQ(dialog.GetFolders().size(), 8u);
            dialog.AddFolderToList(ListOf(ninth), true);
            testing_frame::Click(&dialog, wxID_CANCEL);
        });
        EXPECT_NE(result, wxID_OK);
    }
    // The new folder comes first and moves the others down by one: ninth, then f0 to f6, while f7
    // has dropped out.
    std::vector<std::string> expected{ninth.string()};
    for (int i = 0; i < 7; ++i) expected.push_back(Folder("f" + std::to_string(i)).string());
    EXPECT_EQ(StoredFolders(), expected);
    // The value ends with an empty list.
    const std::vector<uint8_t> bytes = ReadHistoryValue(KeyPath(), kAcquireFoldersValue);
    // ASSERT stops the test on a value that is too short, before the reads from its end below.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[bytes.size() - 1], 0);
    EXPECT_EQ(bytes[bytes.size() - 2], 0);
}

TEST_F(AcquireCardSettings, APresetFolderAlreadyListedIsSelectedWithoutASecondEntry) {
    const fs::path a = Folder("a"), b = Folder("b");
    // b is second in the stored list, so selecting it must give index 1, and the count must stay
    // at 2.
    ASSERT_TRUE(SaveFolderHistory(KeyPath(), kAcquireFoldersValue, {ListOf(a), ListOf(b)}));
    size_t count = 0;
    int selected = -1;
    {
        CAcquireName dialog(m_parent, m_options.get(), &m_world->data.manager);
        dialog.m_presetFolder = ListOf(b);
        testing_frame::RunModal(dialog, [&] {
            count = dialog.GetFolders().size();
            selected = dialog.GetFolderList()->GetSelection();
        });
    }
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(selected, 1);
    // The selected folder is stored first once the window goes.
    EXPECT_EQ(StoredFolders(), (std::vector<std::string>{b.string(), a.string()}));
}

TEST_F(AcquireCardSettings, OkOnAFolderThatTakesNoFileShowsTheMessageAndStays) {
    // Root writes anywhere: the check runs with the rights of "nobody", in a folder of its own
    // that nobody may enter but not write.
    const fs::path locked = fs::path("/tmp") / ("lumvue-acquire-locked-" + std::to_string(getpid()));
    // The process id in the name keeps runs at the same time apart; what an earlier process with
    // the same id left behind is cleared first.
    fs::remove_all(locked);
    fs::create_directories(locked);
    ::chmod(locked.c_str(), 0555);
    CAcquireName dialog(m_parent, m_options.get(), &m_world->data.manager);
    dialog.m_presetFolder = ListOf(locked);
    bool stayed = false, focusOnBrowse = false;
    testing_frame::RunModal(dialog, [&] {
        // The rights are lowered just for the click on OK. When the test does not run as root,
        // dropped is false and the folder's mode 0555 already refuses the write.
        const bool dropped = geteuid() == 0 && ::seteuid(65534) == 0;
        EXPECT_NE(geteuid(), 0u);
        testing_frame::Click(&dialog, wxID_OK);
        // Goes back to root before the remaining steps. This works because seteuid changed the
        // effective id alone, and the real one is still 0.
        if (dropped) {
            EXPECT_EQ(::seteuid(0), 0);
        }
        stayed = dialog.IsModal();
        // After the refusal the focus is expected on the Browse button, where another folder can
        // be picked.
        const wxWindow* focus = wxWindow::FindFocus();
        focusOnBrowse = focus && focus->GetId() == CAcquireName::kBrowseId;
    });
    // Removing the folder takes write permission in /tmp, not in the folder itself, as that is
    // empty.
    fs::remove_all(locked);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(focusOnBrowse);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_NE(m_messages[0], L"");
    // A refused folder must not be left behind as the dialog's answer.
    EXPECT_TRUE(dialog.m_folderPath.empty());
}

}  // namespace
}  // namespace AcquireSyncSettingsDiagTest_cpp
