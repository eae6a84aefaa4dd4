// The screen-capture set-up over a registry of the test's own: its defaults, the radio groups,
// the region sizes, OK's checks and what it stores, and the editor hand-off.
#include "BrowserUI/ScreenCaptureDlg.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <thread>

#include "Browser/ScreenCaptureRules.h"
#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "GtkTheme/ThemeVariant.h"
#include "LooksRight.h"
#include "ReferenceImage.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"
#include "ScreenCapture.h"
#include "Win/TextCodec.h"
#include "Win/WidePath.h"
#include "WindowTesting.h"

namespace ScreenCaptureDlgTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace screencapture;

namespace {

// The null module selects the default resource module, which SetUp points at the bundle's string
// table, so call this only from inside a running test.
std::wstring Text(UINT id) { return LoadResourceString(nullptr, id); }

// Gives each test an empty registry folder, the bundle's strings, a recorder in place of message
// boxes and one dialog at a time. What SetUp installs lives outside the fixture, so TearDown has
// to take it back before the members die.
class ScreenCaptureDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two test programs running at the same time out of each other's
        // folder.
        folder_ = fs::temp_directory_path() / ("lumvue-capture-ui-" + std::to_string(::getpid()));
        fs::create_directories(folder_);
        ::setenv("LUMVUE_REGISTRY_DIR", folder_.c_str(), 1);
        ::setenv("LUMVUE_SCREEN_CAPTURE", "x11", 1);
        // Hives an earlier test left open are dropped after the variable is set, so that the next
        // registry access starts from the new folder.
        registry::CloseHives();
        std::wstring error;
        ASSERT_TRUE(LoadStringTableFile(fs::path(LUMVUE_BUNDLE) / "strings.txt", bundle_, error));
        // Kept so that TearDown can put it back: bundle_ belongs to the fixture, and a default
        // module pointing at it would dangle after the test.
        previous_ = GetDefaultResourceModule();
        SetDefaultResourceModule(&bundle_);
        // Answering IDOK at once keeps a message from blocking the test in a modal box. The lambda
        // holds this, so it must be removed before the fixture goes.
        SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            messages_.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        // A pressed OK may have left a capture waiting, so it is stopped before the dialog is
        // destroyed and the pending events are run.
        screencap::CancelScreenCapture();
        dialog_.reset();
        Settle(2);
        SetMessageBoxHandler(nullptr);
        SetDefaultResourceModule(previous_);
        // The hives are closed while their folder still exists; only then can it be deleted
        // without an open hive behind it.
        registry::CloseHives();
        fs::remove_all(folder_);
        ::unsetenv("LUMVUE_REGISTRY_DIR");
    }

    // Replaces the previous dialog, so a reference returned by an earlier call is dead afterwards.
    // The screen size must be set before InitDialog, because the list of region sizes built there
    // depends on it.
    CScreenCaptureDlg& Open(wxSize screen = {1280, 1024}) {
        dialog_ = std::make_unique<CScreenCaptureDlg>(nullptr);
        dialog_->SetScreenSize(screen);
        dialog_->InitDialog();
        dialog_->Show();
        Settle(3);
        return *dialog_;
    }
    // Runs the dialog modally and presses OK in its loop; the dialog's answer.
    int PressOk() {
        // The call is only queued here and runs once ShowModal below pumps events. Queued after
        // ShowModal it would never run, since that call does not return until the dialog ends.
        dialog_->CallAfter([this] {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            dialog_->OnOK(ok);
        });
        // Open has already shown the dialog without a modal loop, so it is hidden first and
        // ShowModal shows it anew.
        dialog_->Hide();
        return dialog_->ShowModal();
    }
    // The id must belong to a control of the dialog, as the result of FindWindow is used
    // unchecked. IsEnabled also answers false when a parent is disabled.
    bool Enabled(int id) const { return dialog_->FindWindow(id)->IsEnabled(); }
    // IsShown reads the control's own flag, so it does not tell whether a parent is hidden.
    bool Shown(int id) const { return dialog_->FindWindow(id)->IsShown(); }
    bool Checked(int id) const { return static_cast<wxRadioButton*>(dialog_->FindWindow(id))->GetValue(); }
    // Opening, unlike creating, leaves a missing key missing, so asking does not change what the
    // test looks at.
    bool KeyExists() const {
        HKEY key = nullptr;
        const bool exists = RegOpenKeyExW(HKEY_CURRENT_USER, kScreenCaptureKey, 0, KEY_READ, &key) == ERROR_SUCCESS;
        if (exists) RegCloseKey(key);
        return exists;
    }
    // Returns the raw bytes of a value, so that tests can check both its content and its stored
    // width. A missing key gives an empty vector.
    std::vector<uint8_t> Stored(const wchar_t* name) const {
        HKEY key = nullptr;
        std::vector<uint8_t> bytes;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kScreenCaptureKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return bytes;
        // The first query passes no buffer and only learns the size; the second fills a vector of
        // just that many bytes.
        DWORD type = 0, size = 0;
        RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
        bytes.resize(size);
        RegQueryValueExW(key, name, nullptr, &type, bytes.data(), &size);
        RegCloseKey(key);
        return bytes;
    }

    fs::path folder_;
    ResourceModule bundle_;
    const ResourceModule* previous_ = nullptr;
    // The texts of the messages raised so far, in order. Tests with several cases clear it between
    // them.
    std::vector<std::wstring> messages_;
    std::unique_ptr<CScreenCaptureDlg> dialog_;
};

TEST_F(ScreenCaptureDialog, DefaultsWithoutTheKeyFollowTheScreen) {
    struct Case {
        wxSize screen;
        std::vector<UINT> sizes;
    };
    // The lists differ by the sizes a screen can hold: 1280 x 1024 goes without 4541, and 1024 x
    // 768 without 4540 as well. Entry 4542 comes last on each of them.
    const Case cases[] = {
        {{1024, 768}, {4536, 4537, 4538, 4539, 4542}},
        {{1280, 1024}, {4536, 4537, 4538, 4539, 4540, 4542}},
        {{1600, 1200}, {4536, 4537, 4538, 4539, 4540, 4541, 4542}},
    };
    // OK is not pressed in this loop, so nothing is stored and each round still starts without the
    // key.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.x);
        CScreenCaptureDlg& dialog = Open(c.screen);
        std::vector<std::wstring> expected;
        for (UINT id : c.sizes) expected.push_back(Text(id));
        EXPECT_EQ(dialog.RegionEntries(), expected);
        EXPECT_EQ(dialog.RegionCombo()->GetSelection(), 0);
        EXPECT_TRUE(Checked(CScreenCaptureDlg::kSourceRadios[0]));
        EXPECT_TRUE(Checked(CScreenCaptureDlg::kDestinationRadios[1]));
        EXPECT_TRUE(Checked(CScreenCaptureDlg::kTriggerRadios[0]));
        // The combo and the delete button follow the source, and only source 3 turns them on. The
        // timer field is off because trigger 0 is the hot key.
        EXPECT_FALSE(Enabled(CScreenCaptureDlg::kRegionCombo));
        EXPECT_FALSE(Enabled(CScreenCaptureDlg::kDeleteSizeButton));
        EXPECT_FALSE(Enabled(CScreenCaptureDlg::kTimerEdit));
        EXPECT_TRUE(Enabled(CScreenCaptureDlg::kHotKeyCtrl));
        EXPECT_TRUE(Enabled(CScreenCaptureDlg::kIncludeCursorCheck));
        EXPECT_EQ(static_cast<wxSpinCtrl*>(dialog.FindWindow(CScreenCaptureDlg::kTimerEdit))->GetValue(), 5);
        WORD key = 0, modifiers = 0;
        dialog.HotKey()->GetHotKey(key, modifiers);
        EXPECT_EQ(key, 'P');
        EXPECT_EQ(modifiers, HOTKEYF_CONTROL | HOTKEYF_SHIFT);
        EXPECT_EQ(dialog.HotKey()->GetValue(), "Ctrl + Shift + P");
    }
}

TEST_F(ScreenCaptureDialog, RadioHandlersSetTheirGroupsControls) {
    CScreenCaptureDlg& dialog = Open();
    struct SourceCase {
        int source;
        bool regions, cursor;
    };
    for (const SourceCase& c : {SourceCase{0, false, true}, SourceCase{1, false, true}, SourceCase{2, false, true},
                                SourceCase{3, true, false}, SourceCase{4, false, false}, SourceCase{5, false, true},
                                SourceCase{6, false, true}, SourceCase{7, false, true}}) {
        // The X display offers every source, the drawn rectangle too.
        EXPECT_TRUE(Shown(CScreenCaptureDlg::kSourceRadios[c.source])) << c.source;
        // Set again before each click: source 3 clears the check, and without this the sources
        // after it would start from a cleared one.
        static_cast<wxCheckBox*>(dialog.FindWindow(CScreenCaptureDlg::kIncludeCursorCheck))->SetValue(true);
        dialog.OnSourceClicked(c.source);
        EXPECT_EQ(Enabled(CScreenCaptureDlg::kRegionCombo), c.regions) << c.source;
        EXPECT_EQ(Enabled(CScreenCaptureDlg::kDeleteSizeButton), c.regions) << c.source;
        EXPECT_EQ(Enabled(CScreenCaptureDlg::kIncludeCursorCheck), c.cursor) << c.source;
        // Where the cursor cannot be included the check is cleared.
        EXPECT_EQ(static_cast<wxCheckBox*>(dialog.FindWindow(CScreenCaptureDlg::kIncludeCursorCheck))->GetValue(),
                  c.cursor) << c.source;
    }
    struct TriggerCase {
        int trigger;
        bool hotKey, timer;
    };
    for (const TriggerCase& c : {TriggerCase{0, true, false}, TriggerCase{1, false, true}, TriggerCase{2, false, false}}) {
        // The hot key and the delay exclude each other, and trigger 2 needs neither.
        dialog.OnTriggerClicked(c.trigger);
        EXPECT_EQ(Enabled(CScreenCaptureDlg::kHotKeyCtrl), c.hotKey) << c.trigger;
        EXPECT_EQ(Enabled(CScreenCaptureDlg::kTimerEdit), c.timer) << c.trigger;
    }
    struct DestinationCase {
        int destination, shown;
        bool editorCheck;
    };
    for (const DestinationCase& c : {DestinationCase{1, CScreenCaptureDlg::kFileText, true},
                                     DestinationCase{0, CScreenCaptureDlg::kLibraryText, false},
                                     DestinationCase{2, CScreenCaptureDlg::kEditorText, false}}) {
        // The three texts are alternatives, so each click must show one and hide the other two.
        // The editor check is usable for destination 1 alone.
        dialog.OnDestinationClicked(c.destination);
        for (int text : {CScreenCaptureDlg::kLibraryText, CScreenCaptureDlg::kFileText, CScreenCaptureDlg::kEditorText})
            EXPECT_EQ(Shown(text), text == c.shown) << c.destination << " " << text;
        EXPECT_EQ(Enabled(CScreenCaptureDlg::kOpenInEditorCheck), c.editorCheck) << c.destination;
    }
}

// Alt and a letter reaches one control: a letter two labels share only moves the focus between
// them, and one shared with OK presses OK in the user's stead.
TEST_F(ScreenCaptureDialog, EveryMnemonicIsItsOwn) {
    CScreenCaptureDlg& dialog = Open();
    // Maps each lower-case letter to the label that claimed it first, so that a clash can name
    // both labels.
    std::map<wxChar, wxString> owners;
    // A std::function, because the lambda has to call itself by name to go down into nested
    // windows. GetChildren returns hidden children too, so the destination texts not on view count
    // as well.
    std::function<void(wxWindow*)> visit = [&](wxWindow* window) {
        for (wxWindow* child : window->GetChildren()) {
            const wxString label = child->GetLabel();
            // Stopping one short of the end keeps label[i + 1] in range and passes over a lone
            // ampersand at the end. An empty label gives no round at all.
            for (size_t i = 0; i + 1 < label.size(); ++i) {
                if (label[i] != '&') continue;
                // A doubled ampersand is a literal one, so both characters are skipped. In "A &&
                // &B" the pair at 2 and 3 moves the search on to 4, and the mnemonic found is b.
                if (label[i + 1] == '&') {
                    ++i;
                    continue;
                }
                const wxChar letter = wxChar(wxTolower(label[i + 1]));
                EXPECT_FALSE(owners.count(letter)) << "Alt+" << wxString(letter) << ": " << owners[letter] << " and " << label;
                owners[letter] = label;
                // Only the first mnemonic of a label counts.
                break;
            }
            visit(child);
        }
    };
    visit(&dialog);
    // The toolkit's own buttons are among them.
    EXPECT_TRUE(owners.count('o')) << "OK";
    EXPECT_TRUE(owners.count('c')) << "Cancel";
}

TEST_F(ScreenCaptureDialog, CustomSizesGoOnTopOnceAndMustFitTheScreen) {
    CScreenCaptureDlg& dialog = Open({1600, 1200});
    // Captured by reference below, so giving it a new value changes what the next size question
    // answers.
    wxSize answer{800, 600};
    dialog.SetSizeQuestion([&](int& width, int& height) {
        width = answer.x, height = answer.y;
        return true;
    });
    // The custom-size entry is the last one, whatever the length of the list. SetSelection sends
    // no event, so the handler is called by hand.
    const auto chooseCustom = [&] {
        dialog.RegionCombo()->SetSelection(int(dialog.RegionCombo()->GetCount()) - 1);
        dialog.OnRegionSizeChosen();
    };
    chooseCustom();
    EXPECT_EQ(dialog.RegionEntries().front(), L"  800 x 600");
    EXPECT_EQ(dialog.RegionCombo()->GetSelection(), 0);
    EXPECT_TRUE(messages_.empty());

    // The same 800 x 600 again must be refused with a message. The list stays at eight: the seven
    // entries for this screen and the one added above.
    chooseCustom();
    EXPECT_EQ(messages_, (std::vector<std::wstring>{Text(kCaptureSizeExistsText)}));
    EXPECT_EQ(dialog.RegionEntries().size(), 8u);

    // Each size breaks one limit by a single step: 1601 is one wider than the screen, 1201 one
    // higher, and 0 is just below the smallest width.
    for (const wxSize tooLarge : {wxSize{1601, 600}, wxSize{800, 1201}, wxSize{0, 600}}) {
        messages_.clear();
        answer = tooLarge;
        chooseCustom();
        EXPECT_EQ(messages_, (std::vector<std::wstring>{Text(kCaptureSizeInvalidText)})) << tooLarge.x;
        // After a refusal the selection goes back to the first entry instead of resting on the
        // custom-size one.
        EXPECT_EQ(dialog.RegionCombo()->GetSelection(), 0);
    }
    EXPECT_EQ(dialog.RegionEntries().size(), 8u);
}

TEST_F(ScreenCaptureDialog, OkStoresTheChosenSizeFirstAndKeepsEveryEntry) {
    CScreenCaptureDlg& dialog = Open({1600, 1200});
    dialog.SetSizeQuestion([](int& width, int& height) {
        width = 800, height = 600;
        return true;
    });
    dialog.RegionCombo()->SetSelection(int(dialog.RegionCombo()->GetCount()) - 1);
    dialog.OnRegionSizeChosen();
    // Seven entries for this screen and the added 800 x 600 make eight, with the new one at index
    // 0.
    const std::vector<std::wstring> eight = dialog.RegionEntries();
    ASSERT_EQ(eight.size(), 8u);
    dialog.OnSourceClicked(kCaptureFixedRegion);
    dialog.RegionCombo()->SetSelection(4);
    EXPECT_EQ(PressOk(), wxID_OK);

    std::vector<std::wstring> expected = eight;
    // Moves the chosen entry to the front and shifts the four before it down by one: a b c d e f g
    // h becomes e a b c d f g h.
    std::rotate(expected.begin(), expected.begin() + 4, expected.begin() + 5);
    EXPECT_EQ(Stored(L"CBRegionSize"), RegionListBytes(expected));
    int width = 0, height = 0;
    // The record holds numbers where the list holds text, so the chosen entry is parsed to compare
    // the two.
    ASSERT_TRUE(ParseRegionEntry(eight[4], width, height));
    EXPECT_EQ(dialog.GetRecord().fixedWidth, width);
    EXPECT_EQ(dialog.GetRecord().fixedHeight, height);
    // The widths matter to whoever reads the values back: the source takes four bytes, the
    // modifiers two.
    EXPECT_EQ(Stored(L"Source").size(), 4u);
    EXPECT_EQ(Stored(L"HotkeyModifiers").size(), 2u);

    // The next dialog starts from what was stored, the custom-size entry last again.
    screencap::CancelScreenCapture();
    // This destroys the first dialog, so the reference named dialog must not be used from here on.
    CScreenCaptureDlg& next = Open({1600, 1200});
    EXPECT_EQ(next.RegionEntries(), expected);
    EXPECT_EQ(next.GetSource(), kCaptureFixedRegion);
    EXPECT_TRUE(Enabled(CScreenCaptureDlg::kRegionCombo));
}

TEST_F(ScreenCaptureDialog, DeletingSizesStopsAtThree) {
    CScreenCaptureDlg& dialog = Open({1024, 768});
    dialog.OnSourceClicked(kCaptureFixedRegion);
    // The list starts with five entries. Two deletions bring it to three, two sizes and the
    // custom-size entry, and the other three must change nothing.
    for (int i = 0; i < 5; ++i) {
        dialog.RegionCombo()->SetSelection(0);
        dialog.OnDeleteSize();
    }
    EXPECT_EQ(dialog.RegionEntries().size(), 3u);
    EXPECT_EQ(dialog.RegionEntries().back(), Text(CScreenCaptureDlg::kCustomSizeText));
    // The custom-size entry itself is never deleted.
    CScreenCaptureDlg& again = Open({1600, 1200});
    // Index 6 is the last of seven. The list is complete again because the deletions above were
    // not confirmed with OK and so were not stored.
    again.RegionCombo()->SetSelection(6);
    again.OnDeleteSize();
    EXPECT_EQ(again.RegionEntries().size(), 7u);
}

TEST_F(ScreenCaptureDialog, OkChecksTheHotKey) {
    struct Case {
        WORD key, modifiers;
        DWORD osMajor, osMinor;
        int answer;
        std::vector<std::wstring> messages;
    };
    const Case cases[] = {
        {0, 0, 10, 0, 0, {Text(kCaptureNoHotKeyText)}},
        {VK_F12, 0, 5, 1, 0, {Text(kCaptureF12AloneText)}},  // Windows XP
        {VK_F12, 0, 10, 0, wxID_OK, {}},                     // the version this system answers
        {VK_F12, HOTKEYF_SHIFT, 5, 1, wxID_OK, {}},
    };
    for (const Case& c : cases) {
        // Packs the row into one number for the failure text: F12 is 123, so F12 with Shift on 5.1
        // reads 123 + 1000 + 500000 = 501123.
        SCOPED_TRACE(c.key + 1000 * c.modifiers + 100000 * c.osMajor);
        messages_.clear();
        // An accepted row stores its key, which would make KeyExists true for the next one, so
        // each row gets an empty folder. The hives are closed before the files under them go.
        registry::CloseHives();
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        CScreenCaptureDlg& dialog = Open();
        dialog.SetSystemVersion(c.osMajor, c.osMinor);
        dialog.HotKey()->SetHotKey(c.key, c.modifiers);
        // A refused key ends the dialog too, but with 0 instead of wxID_OK.
        EXPECT_EQ(PressOk(), c.answer);
        EXPECT_EQ(messages_, c.messages);
        // A refused key stores nothing and starts nothing.
        EXPECT_EQ(KeyExists(), c.answer == wxID_OK);
        EXPECT_EQ(screencap::IsScreenCaptureRunning(), c.answer == wxID_OK);
        if (c.answer == wxID_OK) {
            EXPECT_EQ(dialog.GetRecord().hotKeyCode, c.key);
            // The control and the record use different flags: Shift is 1 as HOTKEYF_SHIFT but 4 as
            // MOD_SHIFT, so the value has to be translated and not copied.
            EXPECT_EQ(dialog.GetRecord().hotKeyModifiers, c.modifiers ? MOD_SHIFT : 0);
        }
        // Stopped within the loop, or a capture started by this row would make the next row look
        // as if it had started one.
        screencap::CancelScreenCapture();
    }
}

TEST_F(ScreenCaptureDialog, OkMinimisesTheFramesUpToTheFirstDisabledOne) {
    auto* first = new wxFrame(nullptr, wxID_ANY, "first");
    auto* disabled = new wxFrame(nullptr, wxID_ANY, "disabled");
    auto* third = new wxFrame(nullptr, wxID_ANY, "third");
    for (wxFrame* frame : {first, disabled, third}) frame->Show();
    // The disabled frame is where the walk over the frames has to stop, although the third one
    // behind it is enabled.
    disabled->Disable();
    Settle(3);
    CScreenCaptureDlg& dialog = Open();
    CScreenCaptureDlg::SetFrameWindows({first, disabled, third});
    dialog.OnTriggerClicked(kTriggerTimer);
    // A minute's delay keeps the capture waiting while the state and the record are examined.
    static_cast<wxSpinCtrl*>(dialog.FindWindow(CScreenCaptureDlg::kTimerEdit))->SetValue(60);
    ASSERT_EQ(PressOk(), wxID_OK);
    const ScreenCaptureState& state = GetScreenCaptureState();
    // Only the first frame was minimised; the disabled one and the one after it were left alone.
    ASSERT_EQ(state.minimised.size(), 1u);
    EXPECT_EQ(state.minimised[0].get(), first);
    EXPECT_EQ(dialog.GetRecord().trigger, kTriggerTimer);
    EXPECT_EQ(dialog.GetRecord().timerDelay, 60);
    EXPECT_EQ(dialog.GetRecord().imageCallback, &CScreenCaptureDlg::SaveCapture);
    EXPECT_EQ(dialog.GetRecord().finishedCallback, nullptr);
    screencap::CancelScreenCapture();
    // Called by hand once the capture is cancelled. It empties the list of minimised frames, which
    // shows through state because that is a reference.
    EXPECT_EQ(CScreenCaptureDlg::CaptureFinished(), 1);
    EXPECT_TRUE(state.minimised.empty());
    // Destroy only schedules the deletion of a top-level window, so the event loop gets a few
    // rounds to carry it out.
    for (wxFrame* frame : {first, disabled, third}) frame->Destroy();
    Settle(3);
}

// Another client that holds the dialog's default Ctrl+Shift+P (a back end of its own waiting for
// it) makes the capture end at once: the frames come back and a message says why.
TEST_F(ScreenCaptureDialog, AHotKeyHeldElsewhereBringsTheFramesBackAndSaysSo) {
    // Writing to this descriptor is what ends the other client's wait for its key.
    const int stop = eventfd(0, EFD_CLOEXEC);
    ASSERT_GE(stop, 0);
    std::promise<bool> held;
    // A promise accepts one value and throws on a second, so the exchange lets only the first call
    // to tell through.
    std::atomic<bool> told = false;
    const auto tell = [&](bool holding) {
        if (!told.exchange(true)) held.set_value(holding);
    };
    std::thread other([&] {
        bool taken = false;
        if (auto backend = screencap::OpenX11Backend())
            backend->WaitForHotKey(MOD_CONTROL | MOD_SHIFT, 'P', stop, [&] { tell(true); }, taken);
        // Answers for the cases where the key was not held, such as a back end that did not open,
        // so that the future below cannot wait for ever. After a successful hold it does nothing.
        tell(false);
    });
    // Blocks until the other client has the key or has failed, so the dialog cannot take it first.
    const bool holding = held.get_future().get();
    if (holding) {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "frame");
        frame->Show();
        Settle(3);
        CScreenCaptureDlg& dialog = Open();
        CScreenCaptureDlg::SetFrameWindows({frame});
        dialog.OnTriggerClicked(kTriggerHotKey);
        // The answer may come while OK's modal loop still runs, so the frame can be back already.
        EXPECT_EQ(PressOk(), wxID_OK);
        // Each round lets the capture thread's answer reach the event loop.
        for (int round = 0; round < 1000 && messages_.empty(); ++round) Settle(1);
        // No assertion returns here: the other client's thread must be stopped below.
        EXPECT_EQ(messages_, std::vector<std::wstring>{Text(kCaptureHotKeyTakenText)});
        EXPECT_TRUE(GetScreenCaptureState().minimised.empty());
        EXPECT_FALSE(frame->IsIconized());
        frame->Destroy();
    }
    // An eventfd takes writes of eight bytes, hence the 64-bit type.
    const uint64_t one = 1;
    EXPECT_EQ(write(stop, &one, sizeof one), ssize_t(sizeof one));
    // Joined before the descriptor is closed, because the thread may still be waiting on it and
    // uses locals of this test by reference.
    other.join();
    close(stop);
    ASSERT_TRUE(holding) << "the other client could not hold the key";
}

// The shown tip window of the capture, or null.
wxTopLevelWindow* ShownTip() {
    // The tip is recognised by its title, so that text must match the window's exactly. A hidden
    // tip window counts as none.
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(window); top && top->IsShown() && top->GetTitle() == "Screen Capture Tips")
            return top;
    return nullptr;
}

// With tips on, a timer capture shows what it waits for while it waits, in either scheme, and the
// tip is gone before the picture is taken.
TEST_F(ScreenCaptureDialog, TheTipShowsWhileTheTimerRunsAndIsGoneBeforeThePicture) {
    for (const auto& [variant, look] : {std::pair{ThemeVariant::kLight, "light"}, std::pair{ThemeVariant::kDark, "dark"}}) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(SetThemeVariant(variant));
        // tipAtDelivery starts with the failing value, so only a delivery that really looked for
        // the tip can clear it.
        bool delivered = false, tipAtDelivery = true;
        // The callback has to free the image it is handed. It writes to locals of this round,
        // which is why the round waits for the delivery before it ends.
        screencap::SetLibraryDestination([&](HGLOBAL image) {
            tipAtDelivery = ShownTip() != nullptr;
            delivered = true;
            GlobalFree(image);
        });
        CScreenCaptureDlg& dialog = Open();
        dialog.SetShowTips(1);
        dialog.OnDestinationClicked(kDestinationLibrary);
        dialog.OnTriggerClicked(kTriggerTimer);
        static_cast<wxSpinCtrl*>(dialog.FindWindow(CScreenCaptureDlg::kTimerEdit))->SetValue(1);
        ASSERT_EQ(PressOk(), wxID_OK);
        // Also ends when the picture arrives, so a tip that never came fails just below without
        // running through the remaining rounds.
        for (int round = 0; round < 1000 && !ShownTip() && !delivered; ++round) Settle(1);
        wxTopLevelWindow* tip = ShownTip();
        ASSERT_NE(tip, nullptr);
        // Extra rounds let the tip paint itself before its picture is taken.
        Settle(5);
        const wxImage shot = CaptureFromScreen(tip);
        ASSERT_TRUE(shot.IsOk());
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
            shot.SaveFile(wxString::Format("%s/screen-capture-tips-%s.png", dir, look), wxBITMAP_TYPE_PNG);
        // The text sits two levels down, as the first child of the window's first child. A change
        // to that layout breaks the cast as well as the comparison.
        EXPECT_EQ(static_cast<wxStaticText*>(tip->GetChildren()[0]->GetChildren()[0])->GetLabel(),
                  "The screen is captured in 1 s.");
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(tip));
        for (int round = 0; round < 1000 && !delivered; ++round) Settle(1);
        ASSERT_TRUE(delivered);
        EXPECT_FALSE(tipAtDelivery);
        dialog_.reset();
        Settle(3);
    }
    // The destination outlives the test while the lambda refers to locals that are gone, so it is
    // taken out.
    screencap::SetLibraryDestination(nullptr);
    SetThemeVariant(ThemeVariant::kLight);
}

TEST_F(ScreenCaptureDialog, TheMainProgramAsEditorGetsTheBitmapAndEe) {
    Open();
    std::vector<std::wstring> started;
    // Stands in for starting a process: it records the program and then its arguments in one flat
    // list, and its 0 becomes the result of OpenCaptureInEditor.
    GetScreenCaptureState().startEditor = [&](const std::wstring& program, const std::vector<std::wstring>& arguments) {
        started.push_back(program);
        started.insert(started.end(), arguments.begin(), arguments.end());
        return 0;
    };
    CScreenCaptureDlg::SetEditorPath(L"/opt/lumvue/bin/LumvuePro3");
    // Three pixels by two at three bytes each make the 18 bytes.
    CapturedPicture picture{3, 2, std::vector<uint8_t>(18, 0x80)};
    EXPECT_EQ(CScreenCaptureDlg::OpenCaptureInEditor(screencap::MakePackedDib(picture), kDestinationEditor), 0);
    ASSERT_EQ(started.size(), 3u);
    EXPECT_EQ(started[0], L"/opt/lumvue/bin/LumvuePro3");
    EXPECT_EQ(started[2], L"/ee");
    const fs::path bitmap = win::PathOfWide(started[1]);
    EXPECT_EQ(bitmap.extension(), ".bmp");
    EXPECT_TRUE(fs::is_regular_file(bitmap));
    // The file header takes 14 bytes and the info header 40. A row of three pixels has 9 bytes and
    // is padded to 12, so two rows bring the file to 78.
    EXPECT_EQ(fs::file_size(bitmap), 14u + 40u + 2u * 12u);
    fs::remove(bitmap);

    // Without an editor the picture is still written, but nothing is started.
    started.clear();
    CScreenCaptureDlg::SetEditorPath(L"");
    EXPECT_EQ(CScreenCaptureDlg::OpenCaptureInEditor(screencap::MakePackedDib(picture), kDestinationEditor), 0);
    EXPECT_TRUE(started.empty());
    // The capture state is shared beyond this test, and the lambda in it refers to the local list.
    GetScreenCaptureState().startEditor = nullptr;
}

// In the light and the dark scheme, with the fixed-size region and the timer chosen. The cursor
// check and the hot key are disabled then, grey on purpose: they are the faint areas.
TEST_F(ScreenCaptureDialog, LooksLikeItsReferenceInBothSchemes) {
    for (const auto& [variant, look] : {std::pair{ThemeVariant::kLight, "light"}, std::pair{ThemeVariant::kDark, "dark"}}) {
        SCOPED_TRACE(look);
        ASSERT_TRUE(SetThemeVariant(variant));
        CScreenCaptureDlg& dialog = Open();
        dialog.OnSourceClicked(kCaptureFixedRegion);
        dialog.OnTriggerClicked(kTriggerTimer);
        // The picture is read from the screen, so a window lying over the dialog would end up in
        // it.
        dialog.Raise();
        Settle(10);
        const wxImage shot = CaptureFromScreen(&dialog);
        ASSERT_TRUE(shot.IsOk());
        if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
            shot.SaveFile(wxString::Format("%s/screen-capture-dialog-%s.png", dir, look), wxBITMAP_TYPE_PNG);
        std::vector<wxRect> faint;
        for (int id : {int(CScreenCaptureDlg::kIncludeCursorCheck), int(CScreenCaptureDlg::kHotKeyCtrl)}) {
            const wxWindow* control = dialog.FindWindow(id);
            ASSERT_FALSE(control->IsEnabled());
            // The difference of the two screen positions gives the control's place within the
            // dialog's picture, where the faint areas are looked up.
            faint.emplace_back(control->GetScreenPosition() - dialog.GetScreenPosition(), control->GetSize());
        }
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(&dialog));
        EXPECT_TRUE(MatchesReference(shot, std::string("screen-capture-dialog-") + look, faint));
        dialog_.reset();
    }
    // The variant applies to the whole program, so the light one is put back for the tests that
    // follow.
    SetThemeVariant(ThemeVariant::kLight);
}

}  // namespace
}  // namespace
}  // namespace ScreenCaptureDlgTest_cpp
