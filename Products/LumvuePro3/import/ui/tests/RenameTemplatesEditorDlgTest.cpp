// The rename-templates editor in the test's own process over a JPEG made by the test: the preview
// as the template is typed and where it is hidden, New refusing a used name, Delete refusing a
// built-in template and asking for another, and OK asking a name for a changed built-in template,
// its Cancel keeping the editor open with the change; light and dark shots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/textctrl.h>

#include "ChromeUI/UiDrawing.h"
#include "FoundationUI/WindowHelpers.h"
#include "Import/ImportSession.h"
#include "ImportNameItem.h"
#include "ImportTestFrame.h"
#include "ImportUI/RenameTemplatesEditorDlg.h"
#include "ImportUI/SettingNameDlg.h"
#include "ModalTesting.h"
#include "Options/Options.h"
#include "ProgramTesting/FrameTesting.h"
#include "Win/TextCodec.h"

namespace RenameTemplatesEditorDlgTest_cpp {
namespace {

namespace fs = std::filesystem;
using Editor = CRenameTemplatesEditorDlg;

// Runs CRenameTemplatesEditorDlg modally against options filled with two built-in templates and
// one user template, Trip. Each test passes a lambda to RunModal that works the controls while the
// dialog is open, copies what it sees into locals, and checks those once the dialog has closed.
// Message boxes never appear: a handler notes their text and returns m_answer. Edits live in the
// editor until OK, so Stored, which reads the options afresh, shows whether anything was really
// saved. The texts have to be set before the options are made, and the options are released before
// the world they were built on.
class RenameTemplatesEditor : public testing_frame::FrameHarness {
protected:
    RenameTemplatesEditor() : FrameHarness("lumvue-rename-templates") {}
    void SetUp() override {
        FrameHarness::SetUp();
        m_world = std::make_unique<ImportNameWorld>();
        // The built-in templates and the texts the editor shows, before the options load them.
        ResourceModule& texts = m_world->names.module;
        // The list alternates names and templates: Plain is IMG_#### and Named is *_##.
        texts.SetString(21465, L"Plain;IMG_####;Named;*_##");
        texts.SetString(kRenameTemplateNameUsedText, L"name used");
        texts.SetString(kRenameTemplateEmptyNameText, L"name empty");
        texts.SetString(Editor::kBuiltInDeleteText, L"built-in kept");
        texts.SetString(Editor::kDeleteQuestion, L"delete %1?");
        texts.SetString(Editor::kBuiltInChangedText, L"built-in changed");
        m_options = std::make_unique<COptions>(L"Software\\LumvueTest\\RenameTemplates");
        {
            auto acquire = m_options->GetAcquireOptions().Lock();
            RenameTemplateMap current;
            // The current map is read first and Trip added to it, so that writing the map back
            // keeps the built-in templates as well.
            acquire->GetRenameTemplates(current);
            TRenameTemplate trip;
            trip.name = L"Trip";
            trip.templ = L"Trip_#";
            current[trip.name] = trip;
            acquire->SetRenameTemplates(current);
        }
        m_parent = new wxFrame(nullptr, wxID_ANY, "import", wxPoint(60, 60), wxSize(400, 300));
        m_parent->Show();
        // The handler captures the fixture, which is why TearDown puts the previous one back
        // before anything else.
        m_previousBoxes = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            m_messages.push_back(text);
            return m_answer;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(m_previousBoxes);
        m_parent->Destroy();
        wxTheApp->Yield(true);
        m_options.reset();
        m_world.reset();
        FrameHarness::TearDown();
    }
    // A JPEG written by the test, as the item the import list would give.
    DirEntryRefCountPtr Sample(const char* name) {
        const fs::path path = folder_ / name;
        // Only a .jpg is written to disk. For other names, such as clip.mp4, the item just carries
        // a path, which is enough for the name preview.
        if (fs::path(name).extension() == ".jpg") {
            // The handler list is global to wxImage and owns its handlers, so one is added only
            // when JPEG support is not there yet.
            if (!wxImage::FindHandler(wxBITMAP_TYPE_JPEG)) wxImage::AddHandler(new wxJPEGHandler);
            wxImage picture(64, 48);
            picture.SetRGB(wxRect(0, 0, 64, 48), 40, 120, 200);
            // An EXPECT, because the fatal assertions of GoogleTest can only be used in functions
            // that return void.
            EXPECT_TRUE(picture.SaveFile(wxString(path.string()), wxBITMAP_TYPE_JPEG));
        }
        return m_world->Item(win::Utf8ToWide(path.string()), L"", SYSTEMTIME{});
    }
    // Takes the lock for this one statement and gives back a copy, so a test can look at it
    // without holding the options.
    RenameTemplateMap Stored() {
        RenameTemplateMap map;
        m_options->GetAcquireOptions().Lock()->GetRenameTemplates(map);
        return map;
    }
    static wxChoice* Names(Editor& editor) { return static_cast<wxChoice*>(editor.FindWindow(Editor::kNames)); }
    static std::vector<wxString> Listed(Editor& editor) {
        const wxArrayString names = Names(editor)->GetStrings();
        return std::vector<wxString>(names.begin(), names.end());
    }
    static wxTextCtrl* Text(Editor& editor) { return static_cast<wxTextCtrl*>(editor.FindWindow(Editor::kTemplateEdit)); }
    static void Choose(Editor& editor, const wxString& name) {
        wxChoice* names = Names(editor);
        // Selecting from code sends no event, so the choice event is built and sent by hand;
        // without it the editor would not learn of the new selection.
        names->SetStringSelection(name);
        wxCommandEvent event(wxEVT_CHOICE, Editor::kNames);
        event.SetEventObject(names);
        event.SetInt(names->GetSelection());
        names->GetEventHandler()->ProcessEvent(event);
    }
    // Inside the next name dialog: the name typed and OK pressed.
    static void AnswerName(CSettingNameDlg& dialog, const wchar_t* name) {
        dialog.GetNameEdit()->SetValue(name);
        testing_frame::Click(&dialog, wxID_OK);
    }

    std::unique_ptr<ImportNameWorld> m_world;
    std::unique_ptr<COptions> m_options;
    wxFrame* m_parent = nullptr;
    MessageBoxHandler m_previousBoxes;
    std::vector<std::wstring> m_messages;
    int m_answer = IDOK;
};

// The number of # signs gives the width of the counter, and * is replaced by the file's own name.
// For the first file, sample.jpg, IMG_#### gives IMG_0001.jpg, Day_## gives Day_01.jpg and *_##
// gives sample_01.jpg.
TEST_F(RenameTemplatesEditor, ThePreviewFollowsTheTemplate) {
    Editor editor(m_options.get(), &m_world->data.manager, m_parent, nullptr);
    editor.SetSelectedName(L"Plain");
    editor.SetSampleFile(Sample("sample.jpg"));
    std::wstring first, typed, named;
    bool shown = false, enabled = false;
    testing_frame::RunModal(editor, [&] {
        shown = editor.IsPreviewShown();
        enabled = Text(editor)->IsEnabled();
        first = editor.GetPreview();
        // Unlike a selection made from code, SetValue on a text control sends the text event, so
        // the preview can be read right after it.
        Text(editor)->SetValue(L"Day_##");
        typed = editor.GetPreview();
        Choose(editor, L"Named");
        named = editor.GetPreview();
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(first, L"IMG_0001.jpg");
    EXPECT_EQ(typed, L"Day_01.jpg");
    EXPECT_EQ(named, L"sample_01.jpg");
    // A template missing from the map would come out as an empty entry here and fail the
    // comparison too.
    EXPECT_EQ(Stored()[L"Plain"].templ, L"IMG_####") << "nothing is stored without OK";
}

TEST_F(RenameTemplatesEditor, ThePreviewIsHiddenWithoutASampleAndForACamera) {
    ImportTestFrame browser(&m_world->data.manager);
    CImportSession camera(&browser, L"/media/camera");
    // The camera case has a sample just like the folder case, so the session alone must be what
    // hides the preview.
    camera.SetSourceKind(16);
    const struct {
        const char* what;
        bool sample;
        CImportSession* session;
        bool shown;
    } cases[] = {{"no sample", false, nullptr, false}, {"a camera", true, &camera, false}, {"a folder", true, nullptr, true}};
    for (const auto& c : cases) {
        Editor editor(m_options.get(), &m_world->data.manager, m_parent, c.session);
        if (c.sample) editor.SetSampleFile(Sample("sample.jpg"));
        // Starts as the opposite of the expected answer, so a case whose lambda never ran would
        // fail.
        bool shown = !c.shown;
        testing_frame::RunModal(editor, [&] { shown = editor.IsPreviewShown(); });
        EXPECT_EQ(shown, c.shown) << c.what;
    }
}

// Skipping videos is on at the start, so clip.mp4 keeps its name; once it is off, the template
// applies and only the extension stays, giving IMG_0001.mp4.
TEST_F(RenameTemplatesEditor, SkippedVideoKeepsItsName) {
    Editor editor(m_options.get(), &m_world->data.manager, m_parent, nullptr);
    editor.SetSelectedName(L"Plain");
    editor.SetSampleFile(Sample("clip.mp4"));
    std::wstring skipped, renamed;
    testing_frame::RunModal(editor, [&] {
        skipped = editor.GetPreview();
        auto* skip = static_cast<wxCheckBox*>(editor.FindWindow(Editor::kSkipVideo));
        skip->SetValue(false);
        // SetValue on a check box sends no event, so the click is passed on by hand for the
        // preview to be worked out again.
        wxCommandEvent click(wxEVT_CHECKBOX, Editor::kSkipVideo);
        click.SetEventObject(skip);
        skip->GetEventHandler()->ProcessEvent(click);
        renamed = editor.GetPreview();
    });
    EXPECT_EQ(skipped, L"clip.mp4");
    EXPECT_EQ(renamed, L"IMG_0001.mp4");
}

TEST_F(RenameTemplatesEditor, NewRefusesAUsedNameAndSelectsTheNewTemplate) {
    Editor editor(m_options.get(), &m_world->data.manager, m_parent, nullptr);
    bool stayedOpen = false;
    std::wstring selected, text;
    bool skip = false;
    testing_frame::RunModal(editor, [&] {
        // Has to be in place before New is clicked, because that click does not return until the
        // name dialog has closed.
        WhenModal<CSettingNameDlg>([&](CSettingNameDlg& dialog) {
            AnswerName(dialog, L"Trip");
            // Read between the two answers: the used name Trip must bring the message and leave
            // the dialog open for another try.
            stayedOpen = dialog.IsModal();
            // The blanks around the name are there to be trimmed; the entry is selected and stored
            // as "Holiday".
            AnswerName(dialog, L" Holiday ");
        });
        testing_frame::Click(&editor, Editor::kNew);
        selected = Names(editor)->GetStringSelection().ToStdWstring();
        text = Text(editor)->GetValue().ToStdWstring();
        skip = static_cast<wxCheckBox*>(editor.FindWindow(Editor::kSkipVideo))->GetValue();
        testing_frame::Click(&editor, wxID_OK);
    });
    EXPECT_EQ(m_messages, (std::vector<std::wstring>{L"name used"}));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(selected, L"Holiday");
    // A new template starts with no text and with videos skipped.
    EXPECT_EQ(text, L"");
    EXPECT_TRUE(skip);
    EXPECT_EQ(editor.GetSelectedName(), L"Holiday");
    EXPECT_EQ(Stored().count(L"Holiday"), 1u);
}

TEST_F(RenameTemplatesEditor, DeleteKeepsABuiltInAndAsksForAnother) {
    Editor editor(m_options.get(), &m_world->data.manager, m_parent, nullptr);
    editor.SetSelectedName(L"Plain");
    std::vector<wxString> afterBuiltIn, afterTrip;
    wxString selected;
    testing_frame::RunModal(editor, [&] {
        // For the built-in Plain only the notice appears and no question is asked, so the list
        // still has three entries.
        testing_frame::Click(&editor, Editor::kDelete);
        afterBuiltIn = Listed(editor);
        Choose(editor, L"Trip");
        // The question for a user template needs a yes; the default answer of the fixture is IDOK.
        m_answer = IDYES;
        testing_frame::Click(&editor, Editor::kDelete);
        afterTrip = Listed(editor);
        selected = Names(editor)->GetStringSelection();
    });
    EXPECT_EQ(m_messages, (std::vector<std::wstring>{L"built-in kept", L"delete Trip?"}));
    EXPECT_EQ(afterBuiltIn, (std::vector<wxString>{"Named", "Plain", "Trip"}));
    EXPECT_EQ(afterTrip, (std::vector<wxString>{"Named", "Plain"}));
    // Trip was the last of three entries, at index 2. With it gone that index no longer exists, so
    // the selection falls back to index 1, Plain.
    EXPECT_EQ(selected, "Plain") << "the last entry after the last one went";
    EXPECT_EQ(Stored().count(L"Trip"), 1u) << "Cancel stores nothing";
}

TEST_F(RenameTemplatesEditor, OkAsksANameForAChangedBuiltInAndItsCancelKeepsTheChange) {
    Editor editor(m_options.get(), &m_world->data.manager, m_parent, nullptr);
    editor.SetSelectedName(L"Plain");
    editor.SetSampleFile(Sample("sample.jpg"));
    std::wstring proposed, message, kept;
    bool openAfterCancel = false;
    const int result = testing_frame::RunModal(editor, [&] {
        Text(editor)->SetValue(L"PIC_##");
        // Each OK on the changed built-in opens a name dialog, so an answer is set up before each
        // of the two clicks: first Cancel, then a new name.
        WhenModal<CSettingNameDlg>([&](CSettingNameDlg& dialog) {
            proposed = dialog.GetNameEdit()->GetValue().ToStdWstring();
            // The hint label is read only if it is visible, so a text that was set but stayed
            // hidden would come back empty and fail.
            message = dialog.FindWindow(CSettingNameDlg::kHintText)->IsShown()
                          ? dialog.FindWindow(CSettingNameDlg::kHintText)->GetLabel().ToStdWstring()
                          : std::wstring();
            testing_frame::Click(&dialog, wxID_CANCEL);
        });
        testing_frame::Click(&editor, wxID_OK);
        // Cancelling the name dialog must cancel the OK as a whole: the editor is still running
        // modally and still holds PIC_##.
        openAfterCancel = editor.IsModal();
        kept = Text(editor)->GetValue().ToStdWstring();
        WhenModal<CSettingNameDlg>([&](CSettingNameDlg& dialog) { AnswerName(dialog, L"Pictures"); });
        testing_frame::Click(&editor, wxID_OK);
    });
    EXPECT_EQ(proposed, L"Plain");
    EXPECT_EQ(message, L"built-in changed");
    EXPECT_TRUE(openAfterCancel);
    EXPECT_EQ(kept, L"PIC_##");
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(editor.GetSelectedName(), L"Pictures");
    RenameTemplateMap stored = Stored();
    // The change goes into the new template only; the built-in one keeps its own text.
    EXPECT_EQ(stored[L"Plain"].templ, L"IMG_####");
    EXPECT_EQ(stored[L"Pictures"].templ, L"PIC_##");
    EXPECT_EQ(stored[L"Pictures"].name, L"Pictures");
}

TEST_F(RenameTemplatesEditor, ShotsInTheLightAndDarkScheme) {
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        // A new editor is made after each scheme is applied, so its controls are created with that
        // scheme's colours.
        Editor editor(m_options.get(), &m_world->data.manager, m_parent, nullptr);
        editor.SetSelectedName(L"Trip");
        editor.SetSampleFile(Sample("sample.jpg"));
        wxImage shot;
        // The shot is taken inside the modal run, while the window is on screen.
        testing_frame::RunModal(editor, [&] { shot = testing_frame::CaptureClient(&editor); });
        ASSERT_TRUE(shot.IsOk());
        // Files are written only when the variable names a folder; otherwise the test just makes
        // sure that a picture could be taken.
        if (const char* shots = std::getenv("LUMVUE_SHOT_DIR"))
            shot.SaveFile(
                wxString((fs::path(shots) / ("rename-templates-scheme" + std::to_string(scheme) + ".png")).string()),
                wxBITMAP_TYPE_PNG);
    }
    // The scheme reaches beyond this fixture, so the light one is put back for the tests that
    // follow.
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace RenameTemplatesEditorDlgTest_cpp
