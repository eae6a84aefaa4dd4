// The audio annotation editor in its modal loop, recording from the media layer's test source
// into a sink that keeps real time: recordings in the modes, the edits, the files it owns and
// those it must leave alone, the ADPCM path, the format question, and its shots under a light
// and a dark GTK theme. The written files are read by sox and Python's wave module.
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <filesystem>
#include <fstream>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/tglbtn.h>

#include "Foundation/ResourceBundle.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "Media/AudioElements.h"
#include "ModalTesting.h"
#include "ProgramTesting/ScreenArea.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "SoundEditorUI/DlgAudioEditor.h"
#include "SoundEditorUI/MyMacSliderCtrl.h"
#include "SoundEngine/CaptureFormats.h"
#include "SoundEngine/SoundEdits.h"
#include "SlideShowDialogTesting.h"
#include "SoundFixtures.h"
#include "Win/TempFolder.h"

namespace AudioEditorTest_cpp {
namespace {

namespace fs = std::filesystem;
using namespace soundtest;
using slideshow_dialog_testing::ShootDialog;
using testing_frame::PumpUntil;

// Makes a string table loaded from the source tree the process-wide default for as long as the
// object lives. The destructor puts the former default back before module goes, so the default
// never points to a dead table.
struct Bundle {
    Bundle() {
        std::wstring error;
        EXPECT_TRUE(LoadStringTableFile(fs::path(LUMVUE_SOURCE_ROOT) / "Resources/1033/strings.txt", module, error));
        previous = GetDefaultResourceModule();
        SetDefaultResourceModule(&module);
    }
    ~Bundle() { SetDefaultResourceModule(previous); }
    ResourceModule module;
    const ResourceModule* previous = nullptr;
};

// Gives rate, channels, sample width in bytes and frame count, separated by spaces, such as 11025
// 1 2 16537; PythonFrames depends on the count being last. A failed run returns its output behind
// a marker text, for the test's report.
std::string PythonWave(const fs::path& path) {
    const wintest::ProgramRun run = wintest::RunProgram(
        {kPython, "-c",
         "import wave,sys\nw=wave.open(sys.argv[1])\nprint(w.getframerate(),w.getnchannels(),w.getsampwidth(),w.getnframes())",
         path.string()});
    return run.exitCode == 0 ? run.output : "python failed: " + run.output;
}
// Parses what follows the last space; stoll stops at the newline that print adds.
long long PythonFrames(const fs::path& path) {
    const std::string out = PythonWave(path);
    const size_t last = out.find_last_of(' ');
    return last == std::string::npos ? -1 : std::stoll(out.substr(last + 1));
}

// A 16-bit PCM file of `frames` frames made by sox from a sine.
fs::path SoxSine(const ScratchFolder& folder, const std::string& name, int rate, int channels, int frames,
                 std::vector<std::string> options = {}) {
    const fs::path raw = folder.path() / (name + ".raw");
    // The temporary stream closes at the end of this statement, so the samples are written out
    // before sox opens the file.
    std::ofstream(raw, std::ios::binary) << Sine16(rate, channels, frames, 440);
    const fs::path out = folder.path() / name;
    const wintest::ProgramRun run = SoxFromRaw(raw, rate, channels, 16, "signed-integer", out, options);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return out;
}

// Stands in for what the editor would ask of a user or a device: a test source and sink, and
// queues of message box answers and chosen paths. A test fills the queues before Run and reads
// messages_ within its steps or afterwards.
class AudioEditor : public testing::Test {
protected:
    void SetUp() override {
        media::SetAudioSinkDescription("fakesink sync=true");
        media::SetCaptureSourceDescription("audiotestsrc freq=1000");
        // Records each box's text. The low four bits of type hold the button set, so only Yes/No
        // boxes use up an answer, oldest first; with the queue empty they get No. Other boxes get
        // OK.
        previousBox_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT type) {
            messages_.push_back(text);
            if ((type & 0xF) == MB_YESNOCANCEL || (type & 0xF) == MB_YESNO) {
                const int answer = answers_.empty() ? IDNO : answers_.front();
                if (!answers_.empty()) answers_.erase(answers_.begin());
                return answer;
            }
            return IDOK;
        });
        // Hands out one path per call; an empty queue acts like a cancelled file dialog.
        SetAudioFileChooser([this](wxWindow*, bool save, const std::wstring&, const std::wstring&) -> std::optional<std::wstring> {
            chooserCalls_.push_back(save);
            if (chosen_.empty()) return std::nullopt;
            const std::wstring path = chosen_.front();
            chosen_.erase(chosen_.begin());
            return path;
        });
    }
    void TearDown() override {
        // Both handlers capture the fixture, so they have to be replaced before it is destroyed.
        SetMessageBoxHandler(previousBox_);
        SetAudioFileChooser(nullptr);
    }

    // Runs the editor; `steps` inside its loop once it is ready for recording.
    int Run(CDlgAudioEditor& dialog, std::function<void(CDlgAudioEditor&)> steps) {
        // Has to be set up before DoModal, which does not return until the dialog ends.
        auto waiting = WhenModal<CDlgAudioEditor>([&](CDlgAudioEditor& window) {
            EXPECT_TRUE(PumpUntil([&] { return window.Capture().HasBuffer(); }));
            steps(window);
            // An ASSERT that fails in the steps returns only from their lambda and leaves the
            // dialog open; ending it here keeps DoModal from blocking for good.
            if (window.IsModal()) window.EndModal(wxID_CANCEL);
        });
        const int result = dialog.DoModal();
        *waiting = false;
        // The helper's timer goes with the calls still queued.
        EXPECT_TRUE(PumpUntil([] { return !wxTheApp->HasPendingEvents(); }));
        return result;
    }
    // Sends the event a click would cause, because SetValue on a toggle or check box changes the
    // state without one. A missing or disabled control fails the test, as a user could not click
    // it either. A failed ASSERT returns from Press alone, so the caller goes on.
    static void Press(wxWindow& dialog, int id) {
        wxWindow* window = dialog.FindWindow(id);
        ASSERT_NE(window, nullptr) << id;
        ASSERT_TRUE(window->IsEnabled()) << id;
        if (auto* toggle = dynamic_cast<wxToggleButton*>(window)) {
            toggle->SetValue(!toggle->GetValue());
            wxCommandEvent click(wxEVT_TOGGLEBUTTON, id);
            click.SetEventObject(toggle);
            toggle->GetEventHandler()->ProcessEvent(click);
            return;
        }
        if (auto* box = dynamic_cast<wxCheckBox*>(window)) {
            box->SetValue(!box->GetValue());
            wxCommandEvent click(wxEVT_CHECKBOX, id);
            click.SetEventObject(box);
            click.SetInt(box->GetValue());
            box->GetEventHandler()->ProcessEvent(click);
            return;
        }
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(click);
    }
    // Records about `seconds` in the mode the boxes say, then stops.
    static void Record(CDlgAudioEditor& dialog, double seconds) {
        Press(dialog, CDlgAudioEditor::kRecord);
        ASSERT_TRUE(dialog.IsRecording());
        const uint64_t bytes = uint64_t(seconds * dialog.Capture().Format().nAvgBytesPerSec);
        // One second at 11025 Hz, 16-bit mono is 22050 bytes, while eight blocks of 2756 make
        // 22048. Allowing half a block lets the eighth count as enough instead of waiting for a
        // ninth.
        ASSERT_TRUE(PumpUntil([&] { return dialog.Capture().BytesDrained() + dialog.Capture().NotifySize() / 2 >= bytes; },
                              std::chrono::seconds(30)));
        Press(dialog, CDlgAudioEditor::kRecord);
        ASSERT_FALSE(dialog.IsRecording());
    }
    // SetSelection sends no event, so the choice event is sent by hand to let the editor take up
    // the format. The label must match a list entry exactly, case included.
    static void SelectFormat(CDlgAudioEditor& dialog, const wchar_t* label) {
        auto* list = dynamic_cast<wxChoice*>(dialog.FindWindow(CDlgAudioEditor::kFormatList));
        ASSERT_NE(list, nullptr);
        const int index = list->FindString(label, true);
        ASSERT_NE(index, wxNOT_FOUND) << win::WideToUtf8(label);
        list->SetSelection(index);
        wxCommandEvent changed(wxEVT_CHOICE, CDlgAudioEditor::kFormatList);
        changed.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(changed);
    }

    // Declared first, so the string table is in place before the other members are built and is
    // withdrawn after they are gone.
    Bundle bundle_;
    ScratchFolder folder_;
    MessageBoxHandler previousBox_;
    std::vector<std::wstring> messages_;
    std::vector<int> answers_;
    std::vector<std::wstring> chosen_;
    std::vector<bool> chooserCalls_;
};

// A new recording of 1 s at 11025 Hz, 16-bit mono, then 0.5 s appended: 1.5 s in the working
// file; OK with Yes puts it beside the picture, where sox reads its format.
TEST_F(AudioEditor, RecordsNewThenAppendsAndSavesBesideThePicture) {
    CDlgAudioEditor dialog(nullptr);
    dialog.SetImage(L"photo.jpg", Wide(folder_.path()));
    answers_ = {IDYES};
    // Kept outside the steps because the frame tolerance needs it after the dialog has closed.
    uint64_t notify = 0;
    const int result = Run(dialog, [&](CDlgAudioEditor& editor) {
        EXPECT_FALSE(editor.FindWindow(CDlgAudioEditor::kPlay)->IsEnabled()) << "no sound yet";
        EXPECT_FALSE(editor.FindWindow(CDlgAudioEditor::kModeAppend)->IsEnabled());
        SelectFormat(editor, L"11025 Hz, 16-bit Mono");
        notify = editor.Capture().NotifySize();
        // About an eighth of a second: 22050 bytes / 8 = 2756.25.
        EXPECT_EQ(notify, 2756u);
        Record(editor, 1.0);
        const fs::path working = win::PathOfWide(editor.WorkingPath());
        EXPECT_EQ(working.parent_path(), win::UserTempFolder());
        // rfind with position 0 can match only at the start, so this checks the prefix taken from
        // the picture's name.
        EXPECT_EQ(working.filename().string().rfind("photo-", 0), 0u) << working;
        EXPECT_NEAR(double(editor.SoundLength()), 22050.0, double(notify));
        ASSERT_TRUE(editor.FindWindow(CDlgAudioEditor::kModeAppend)->IsEnabled());
        Press(editor, CDlgAudioEditor::kModeAppend);
        Record(editor, 0.5);
        // 22050 + 11025 bytes; each of the two recordings may be off by a block, hence the doubled
        // tolerance.
        EXPECT_NEAR(double(editor.SoundLength()), 33075.0, 2.0 * double(notify));
        const std::string info = Sox({"--i", working.string()}).output;
        EXPECT_NE(info.find("Sample Rate    : 11025"), std::string::npos) << info;
        EXPECT_NE(info.find("Channels       : 1"), std::string::npos) << info;
        EXPECT_NE(info.find("16-bit"), std::string::npos) << info;
        Press(editor, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    const fs::path beside = folder_.path() / "photo.wav";
    ASSERT_TRUE(fs::exists(beside));
    const long long frames = PythonFrames(beside);
    // 33075 bytes hold 16537 whole frames of 2 bytes; the final division by 2 turns the tolerance
    // from bytes into frames too.
    EXPECT_NEAR(double(frames), 16537.0, 2.0 * double(notify) / 2);
    EXPECT_TRUE(dialog.OwnFiles().Files().empty()) << "the clean-up deleted the working file";
}

// Play runs the sound to its end and shows the stopped state again; the time text follows.
TEST_F(AudioEditor, PlaysTheSoundToItsEnd) {
    // 11025 frames at 22050 Hz last half a second, and at 4 bytes a stereo frame they make the
    // 44100 bytes checked below.
    const fs::path sound = SoxSine(folder_, "tone.wav", 22050, 2, 11025);
    CDlgAudioEditor dialog(nullptr);
    // The editor gets a copy in the temporary folder because it deletes its working file on
    // closing.
    const std::wstring working = win::Utf8ToWide((win::UserTempFolder() / "tone-working.wav").string());
    fs::copy_file(sound, win::PathOfWide(working), fs::copy_options::overwrite_existing);
    dialog.SetWorkingFile(working);
    dialog.SetImage(L"tone.jpg", Wide(folder_.path()));
    Run(dialog, [&](CDlgAudioEditor& editor) {
        EXPECT_EQ(editor.SoundLength(), 44100u);
        Press(editor, CDlgAudioEditor::kPlay);
        EXPECT_TRUE(editor.IsPlaying());
        EXPECT_FALSE(editor.FindWindow(CDlgAudioEditor::kRecord)->IsEnabled()) << "no capture while playing";
        // Passing 10 shows that the slider follows the playback; the Record button coming back is
        // the sign that the sound has ended.
        EXPECT_TRUE(PumpUntil([&] { return editor.PositionSlider()->GetPos() > 10; }, std::chrono::seconds(10)));
        EXPECT_TRUE(PumpUntil([&] { return editor.FindWindow(CDlgAudioEditor::kRecord)->IsEnabled(); },
                              std::chrono::seconds(10)));
        EXPECT_FALSE(editor.IsPlaying());
        EXPECT_NE(editor.FindWindow(CDlgAudioEditor::kTimeText)->GetLabel().Find("/ 00:00.5"), wxNOT_FOUND);
        Press(editor, wxID_CANCEL);
    });
    EXPECT_FALSE(fs::exists(win::PathOfWide(working))) << "the working copy is the editor's";
}

// Insert at the selection start, crop and delete the selection, read back by Python.
TEST_F(AudioEditor, InsertCropAndDeleteGiveTheLengths) {
    const fs::path sound = SoxSine(folder_, "base.wav", 11025, 1, 11025);  // 22050 bytes: unit 441
    const std::wstring working = win::Utf8ToWide((win::UserTempFolder() / "base-working.wav").string());
    fs::copy_file(sound, win::PathOfWide(working), fs::copy_options::overwrite_existing);
    CDlgAudioEditor dialog(nullptr);
    dialog.SetWorkingFile(working);
    Run(dialog, [&](CDlgAudioEditor& editor) {
        ASSERT_EQ(editor.SoundLength(), 22050u);
        ASSERT_EQ(editor.Unit(), 441u);
        SelectFormat(editor, L"11025 Hz, 16-bit Mono");
        Press(editor, CDlgAudioEditor::kUseSelection);
        editor.SelectionStartSlider()->SetPos(10);  // offset 4410, even already
        editor.SelectionEndSlider()->SetPos(20);
        Press(editor, CDlgAudioEditor::kModeInsert);
        Record(editor, 0.25);
        // The recorded amount varies with timing, so the later figures build on the measured
        // length.
        const uint64_t inserted = editor.SoundLength() - 22050u;
        EXPECT_GT(inserted, 0u);
        EXPECT_EQ(PythonFrames(win::PathOfWide(editor.WorkingPath())), (22050 + static_cast<long long>(inserted)) / 2);

        // Crop to [10, 30) units of the new length.
        const uint32_t before = editor.SoundLength(), unit = editor.Unit();
        editor.SelectionStartSlider()->SetPos(10);
        editor.SelectionEndSlider()->SetPos(30);
        Press(editor, CDlgAudioEditor::kCrop);
        // The unit depends on the length (441 is 22050 / 50) and can be odd, and then 5 units
        // would end inside a 2-byte sample. So the unit is read again after each edit, and the
        // expected bytes come from SaveRange instead of the bare product.
        const ByteRange crop = SaveRange(10 * unit, 30 * unit, before, 2);
        EXPECT_EQ(editor.SoundLength(), crop.end - crop.start);
        EXPECT_EQ(PythonFrames(win::PathOfWide(editor.WorkingPath())), (long long)(crop.end - crop.start) / 2);

        // Delete [5, 15) units of that.
        const uint32_t cropped = editor.SoundLength(), unit2 = editor.Unit();
        editor.SelectionStartSlider()->SetPos(5);
        editor.SelectionEndSlider()->SetPos(15);
        Press(editor, CDlgAudioEditor::kDeleteSelection);
        const ByteRange cut = SaveRange(5 * unit2, 15 * unit2, cropped, 2);
        EXPECT_EQ(editor.SoundLength(), cropped - (cut.end - cut.start));
        // After the cut the start slider is expected at 15, where the end slider stood.
        EXPECT_EQ(editor.SelectionStartSlider()->GetPos(), 15);

        // Sliders at 0 and 49: nothing is deleted, and it is said.
        editor.SelectionStartSlider()->SetPos(0);
        // 0 and 49 are the first and last of fifty units, so the selection is the whole sound.
        editor.SelectionEndSlider()->SetPos(49);
        const uint32_t kept = editor.SoundLength();
        Press(editor, CDlgAudioEditor::kDeleteSelection);
        EXPECT_EQ(editor.SoundLength(), kept);
        // back() on an empty vector is undefined, so an empty list has to stop the steps first.
        ASSERT_FALSE(messages_.empty());
        EXPECT_EQ(messages_.back(), LoadResourceString(nullptr, 1294));
        Press(editor, wxID_CANCEL);
    });
}

// A file chosen in the temporary folder is only read; a missing one never becomes the working
// file, so nothing is made or deleted at its path.
TEST_F(AudioEditor, FilesTheUserChoseAreNeverDeletedOrMade) {
    const fs::path temp = win::UserTempFolder();
    // The process id keeps test runs going on at the same time from sharing this file in the
    // common temporary folder.
    const fs::path chosen = temp / ("chosen-" + std::to_string(::getpid()) + ".wav");
    fs::copy_file(SoxSine(folder_, "c.wav", 11025, 1, 4000), chosen, fs::copy_options::overwrite_existing);
    {
        CDlgAudioEditor dialog(nullptr);
        chosen_ = {Wide(chosen)};
        Run(dialog, [&](CDlgAudioEditor& editor) {
            Press(editor, CDlgAudioEditor::kOpen);
            // 4000 frames of 2 bytes, held under a working path that is the editor's own.
            EXPECT_EQ(editor.SoundLength(), 8000u);
            EXPECT_NE(editor.WorkingPath(), Wide(chosen));
            Press(editor, wxID_CANCEL);
        });
        EXPECT_TRUE(fs::exists(chosen));
    }
    const fs::path missing = folder_.path() / "missing.wav";
    {
        CDlgAudioEditor dialog(nullptr);
        chosen_ = {Wide(missing)};
        // Meant for the question OK asks about the new recording, which is then not saved.
        answers_ = {IDNO};
        Run(dialog, [&](CDlgAudioEditor& editor) {
            Press(editor, CDlgAudioEditor::kOpen);
            EXPECT_EQ(editor.SoundLength(), 0u);
            Record(editor, 0.2);
            EXPECT_NE(editor.WorkingPath(), Wide(missing));
            EXPECT_GT(editor.SoundLength(), 0u);
            Press(editor, wxID_OK);
        });
        EXPECT_FALSE(fs::exists(missing));
        // Checked again now that the first dialog has been destroyed too, so that its destructor
        // is covered as well.
        EXPECT_TRUE(fs::exists(chosen));
    }
    // The editor leaves this file alone, so the test has to remove it.
    fs::remove(chosen);
}

// 24-bit: the editor says so and ends; only its working copy goes.
TEST_F(AudioEditor, AnUnsupportedAnnotationEndsTheEditor) {
    const fs::path deep = SoxSine(folder_, "deep.wav", 11025, 1, 1000, {"-b", "24"});
    const std::wstring working = win::Utf8ToWide((win::UserTempFolder() / "deep-working.wav").string());
    fs::copy_file(deep, win::PathOfWide(working), fs::copy_options::overwrite_existing);
    CDlgAudioEditor dialog(nullptr);
    dialog.SetWorkingFile(working);
    // Run does not fit here: it would wait for a capture buffer and then run steps, while this
    // dialog is expected to close by itself. The callback is therefore empty.
    auto waiting = WhenModal<CDlgAudioEditor>([](CDlgAudioEditor&) {});
    EXPECT_EQ(dialog.DoModal(), wxID_CANCEL);
    *waiting = false;
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], LoadResourceString(nullptr, 1284));
    EXPECT_FALSE(fs::exists(win::PathOfWide(working)));
    EXPECT_TRUE(fs::exists(deep));
}

// An IMA ADPCM annotation opens converted; OK with Yes to both questions writes IMA ADPCM
// beside the picture, which sox decodes.
TEST_F(AudioEditor, AnAdpcmAnnotationIsSavedCompressedAgain) {
    const fs::path ima = SoxSine(folder_, "ima.wav", 11025, 1, 11025, {"-e", "ima-adpcm"});
    const std::wstring working = win::Utf8ToWide((win::UserTempFolder() / "ima-working.wav").string());
    fs::copy_file(ima, win::PathOfWide(working), fs::copy_options::overwrite_existing);
    CDlgAudioEditor dialog(nullptr);
    dialog.SetWorkingFile(working);
    dialog.SetImage(L"shot.jpg", Wide(folder_.path()));
    // The first Yes saves and the second agrees to the compression; the handler gives them out in
    // this order.
    answers_ = {IDYES, IDYES};
    const int result = Run(dialog, [&](CDlgAudioEditor& editor) {
        EXPECT_TRUE(editor.WasAdpcm());
        // 11025 samples of 2 bytes decode to about 22050 bytes; the lower limit leaves room for
        // the codec's block sizes.
        EXPECT_GT(editor.SoundLength(), 20000u);
        // A change, so that OK asks.
        Press(editor, CDlgAudioEditor::kUseSelection);
        editor.SelectionStartSlider()->SetPos(0);
        editor.SelectionEndSlider()->SetPos(40);
        Press(editor, CDlgAudioEditor::kCrop);
        Press(editor, wxID_OK);
    });
    EXPECT_EQ(result, wxID_OK);
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1], LoadResourceString(nullptr, 1285));
    const fs::path beside = folder_.path() / "shot.wav";
    const std::string info = Sox({"--i", beside.string()}).output;
    EXPECT_NE(info.find("IMA ADPCM"), std::string::npos) << info;
    const std::string decoded = SoxRaw(folder_, beside, "decoded.raw");
    // The crop keeps about 40 of 50 units, four fifths of 22050 or some 17640 bytes, so 16000
    // leaves a margin for the block coding.
    EXPECT_GT(decoded.size(), 16000u) << decoded.substr(0, 200);
}

// A combining recording in another rate asks; Yes picks the sound's own format and records nothing.
TEST_F(AudioEditor, ADifferingRateAsksAndYesTakesTheSoundsFormat) {
    const fs::path sound = SoxSine(folder_, "wide.wav", 22050, 2, 5000);
    const std::wstring working = win::Utf8ToWide((win::UserTempFolder() / "wide-working.wav").string());
    fs::copy_file(sound, win::PathOfWide(working), fs::copy_options::overwrite_existing);
    CDlgAudioEditor dialog(nullptr);
    dialog.SetWorkingFile(working);
    answers_ = {IDYES};
    Run(dialog, [&](CDlgAudioEditor& editor) {
        SelectFormat(editor, L"11025 Hz, 16-bit Mono");
        Press(editor, CDlgAudioEditor::kModeAppend);
        // Pressed directly because the Record helper asserts that a recording starts, and here the
        // question must prevent that.
        Press(editor, CDlgAudioEditor::kRecord);
        EXPECT_FALSE(editor.IsRecording());
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_NE(messages_[0].find(L"22050 Hz Stereo"), std::wstring::npos) << win::WideToUtf8(messages_[0]);
        EXPECT_NE(messages_[0].find(L"11025 Hz Mono"), std::wstring::npos);
        auto* list = dynamic_cast<wxChoice*>(editor.FindWindow(CDlgAudioEditor::kFormatList));
        // The list and the capture are checked separately, since the new format has to reach both.
        EXPECT_EQ(list->GetStringSelection(), "22050 Hz, 16-bit Stereo");
        EXPECT_EQ(Field(editor.Capture().Format().nSamplesPerSec), 22050u);
        Press(editor, wxID_CANCEL);
    });
}

// The editor while recording and while playing, under a light and a dark theme.
TEST_F(AudioEditor, ShotsWhileRecordingAndPlaying) {
    // Three seconds of sound leave time for both pictures before playback ends.
    const fs::path sound = SoxSine(folder_, "shot.wav", 11025, 1, 11025 * 3);
    const std::wstring working = win::Utf8ToWide((win::UserTempFolder() / "shot-working.wav").string());
    fs::copy_file(sound, win::PathOfWide(working), fs::copy_options::overwrite_existing);
    CDlgAudioEditor dialog(nullptr);
    dialog.SetWorkingFile(working);
    dialog.SetImage(L"beach.jpg", Wide(folder_.path()));
    Run(dialog, [&](CDlgAudioEditor& editor) {
        Press(editor, CDlgAudioEditor::kUseSelection);
        editor.SelectionStartSlider()->SetPos(5);
        editor.SelectionEndSlider()->SetPos(40);
        // GTK lets the GTK_THEME variable override the theme setting, dark variant included, and
        // writing gtk-theme-name afterwards makes it load the theme again. The returned word
        // becomes part of the picture's file name.
        auto theme = [](bool dark) {
            ::setenv("GTK_THEME", dark ? "Adwaita:dark" : "Adwaita", 1);
            g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
            return std::string(dark ? "dark" : "light");
        };
        Press(editor, CDlgAudioEditor::kPlay);
        ASSERT_TRUE(editor.IsPlaying());
        // theme(dark) is evaluated as an argument, so the theme is switched before ShootDialog
        // starts.
        for (const bool dark : {false, true}) ShootDialog(editor, dark, "AudioEditorPlaying-" + theme(dark) + ".png");
        // Record is disabled during playback, so the sound must be stopped before the next press.
        Press(editor, CDlgAudioEditor::kStop);
        Press(editor, CDlgAudioEditor::kRecord);
        ASSERT_TRUE(editor.IsRecording());
        // Waits for the first captured bytes, so the picture shows a recording under way and not
        // one just starting.
        ASSERT_TRUE(PumpUntil([&] { return editor.Capture().BytesDrained() > 0; }));
        for (const bool dark : {false, true}) ShootDialog(editor, dark, "AudioEditorRecording-" + theme(dark) + ".png");
        Press(editor, CDlgAudioEditor::kRecord);
        ::setenv("GTK_THEME", "Adwaita", 1);
        // The variable and the GTK settings belong to the whole process, so later tests would
        // otherwise run under the dark theme.
        g_object_set(gtk_settings_get_default(), "gtk-theme-name", "Adwaita", nullptr);
        Press(editor, wxID_CANCEL);
    });
}

}  // namespace
}  // namespace AudioEditorTest_cpp
