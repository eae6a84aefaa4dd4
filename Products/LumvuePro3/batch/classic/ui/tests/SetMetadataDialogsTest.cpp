// The set-metadata wizard's two small dialogs as a person uses them, over an operation of the
// test's own registry: the new template's name (empty, new, an existing one in another case
// answered Yes and No, a backslash) and the stored-text editor's Add and Remove; both are shot in
// the light and the dark scheme.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>

#include "BatchClassic/BatchSetMetadata.h"
#include "BatchClassicUI/QuestionBox.h"
#include "BatchClassicUI/SetMetadataDialogs.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "ProgramTesting/ScreenArea.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace SetMetadataDialogsTest_cpp {
namespace {

using testing_frame::PumpUntil;

// Root key of the operation's settings. Initialize receives it and TemplateCaption builds its own
// path from it, so both must go on using this one constant.
constexpr const wchar_t* kAppKey = L"Software\\LumvueTest\\SetMetadataDialogs";

// A text list of the editor's kind: duplicates kept, at most `limit`.
struct Texts : ITextList {
    int GetMaxCount() const override { return 20; }
    // Appends to what the caller already holds in `out`; nothing is cleared first.
    void CopyTexts(std::vector<std::wstring>& out) const override { out.insert(out.end(), texts.begin(), texts.end()); }
    // The answer is the number of texts stored: 1, or 0 when the list is full or told to refuse.
    // Equal texts are not looked for, so a text can be stored twice.
    int AddText(const std::wstring& text) override {
        if (refuse || int(texts.size()) >= GetMaxCount()) return 0;
        texts.push_back(text);
        return 1;
    }
    // Drops every equal entry, not just the first.
    void RemoveText(const std::wstring& text) override { std::erase(texts, text); }
    std::vector<std::wstring> texts;
    // Makes AddText fail even while there is room, so a refusal can be tested apart from the
    // limit.
    bool refuse = false;
};

// Refresh only marks the window as stale and Update paints it at once, so the picture shows the
// text just set. Without LUMVUE_SHOT_DIR no file is written.
void Keep(wxWindow* window, const std::string& name) {
    window->Refresh();
    window->Update();
    if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
        CaptureScreenArea(window->GetScreenRect()).SaveFile(std::string(dir) + "/" + name);
}

// Shows `dialog` modally and runs `inDialog` once it is on the screen; whatever is still open
// afterwards is cancelled. The dialog's end.
int RunModal(wxDialog& dialog, const std::function<void()>& inDialog) {
    // Queued before ShowModal because that call blocks; the function then runs inside the dialog's
    // own event loop, while the captured references are still alive.
    wxTheApp->CallAfter([&] {
        if (PumpUntil([&] { return dialog.IsShownOnScreen(); })) inDialog();
        // A dialog that ended itself, as after an accepted OK, is no longer modal and keeps its
        // own result. One that refused, or never came up, is cancelled here so that ShowModal
        // returns.
        if (dialog.IsModal()) dialog.EndModal(wxID_CANCEL);
    });
    return dialog.ShowModal();
}

void Click(wxWindow* button) {
    // The handlers run before ProcessEvent returns, so a caller can check the outcome on its next
    // line. The event goes out even if the button is disabled, which is why the tests check
    // IsEnabled separately.
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

class SetMetadataDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_module.SetString(kTextTemplateCaption, L"Templates");
        m_module.SetString(kTextTemplateExists, L"The template exists. Replace it?");
        m_module.SetString(kTextTemplateNameEmpty, L"Type a name for the template.");
        SetDefaultResourceModule(&m_module);
        // Message boxes are recorded as "caption: text" and answered at once, so none waits for a
        // person. The handler captures this fixture and must be taken out again before the fixture
        // goes.
        m_previous = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring& caption,
                                                 UINT type) {
            m_messages.push_back(win::WideToUtf8(caption + L": " + text));
            // The low four bits of the type hold the set of buttons, with icon and default-button
            // flags above them: MB_YESNO | MB_ICONQUESTION is 0x24, and masked it is 4, MB_YESNO.
            // Other boxes get IDOK.
            return (type & 0x0F) == MB_YESNO ? m_answer : IDOK;
        });
        m_operation.Initialize(kAppKey);
    }
    void TearDown() override {
        SetMessageBoxHandler(m_previous);
        // The default module points at a member of this fixture, so it is cleared before that
        // member is destroyed.
        SetDefaultResourceModule(nullptr);
    }
    // The caption field's value stored in the template of that name.
    std::wstring TemplateCaption(const std::wstring& name) {
        // Reads the registry directly, so the check does not depend on the operation's own
        // loading.
        RegistryKey set;
        set.Open(HKEY_CURRENT_USER,
                 (std::wstring(kAppKey) + L"\\BatchSetMetadata\\Templates\\" + name).c_str());
        std::wstring caption;
        set.QueryStringValue(L"BatchSetMetadataCaption", caption);
        return caption;
    }
    // The cast is to a reference: a field of that name with another item type would throw rather
    // than be passed over.
    void SetCaption(const std::wstring& value) {
        for (const auto& item : m_operation.FieldItems)
            if (item->GetSettingName() == L"BatchSetMetadataCaption")
                dynamic_cast<BatchSetMetadata::CStringItem&>(*item).SetValue(value);
    }

    wintest::ScratchRegistry m_registry;
    ResourceModule m_module;
    MessageBoxHandler m_previous;
    std::vector<std::string> m_messages;
    int m_answer = IDNO;
    CDirRefTable m_changed, m_added, m_removed;
    int m_created = 0;
    // Declared last because it takes the addresses of the tables and the counter above, which must
    // outlive it; members are destroyed in reverse order.
    CBatchSetMetadata m_operation{nullptr, &m_changed, &m_added, &m_removed, &m_created, L"x.chm", true};
};

TEST_F(SetMetadataDialogsTest, TheNewTemplateIsStoredOnlyUnderANameOfItsOwn) {
    // Wedding starts with a caption that no case uses, so an untouched template can be told from a
    // replaced one.
    SetCaption(L"Harbour");
    ASSERT_EQ(m_operation.SaveTemplate(L"Wedding", false), 1);
    const struct {
        const char* what;
        std::wstring typed;
        const wchar_t* name;  // the template's name
        int answer;
        bool ended;
        std::vector<std::string> messages;
        const wchar_t* stored;  // the caption the name's template then holds
    } cases[] = {
        {"an empty name", L"   ", L"", IDNO, false, {"Templates: Type a name for the template."}, nullptr},
        {"a new name, trimmed", L" Holiday ", L"Holiday", IDNO, true, {}, L"Holiday"},
        {"an existing name in another case, No", L"WEDDING", L"WEDDING", IDNO, false,
         {"Templates: The template exists. Replace it?"}, L"Harbour"},
        {"an existing name in another case, Yes", L"wedding", L"wedding", IDYES, true,
         {"Templates: The template exists. Replace it?"}, L"wedding"},
        {"a backslash", L"a\\b", L"a\\b", IDYES, false, {"Templates: A template name cannot hold a backslash (\\)."}, nullptr},
    };
    // The cases share one registry and depend on their order: the No case must still find Harbour
    // in Wedding before the Yes case overwrites it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_messages.clear();
        m_answer = c.answer;
        // The caption is the case's own name, so the stored value tells whether this case wrote
        // it: after WEDDING and No it still reads Harbour, after wedding and Yes it reads wedding.
        SetCaption(c.name);
        CBatchSetMetadataNewTemplateDialog dialog(&m_operation, nullptr);
        bool openAfterOk = false;
        const int end = RunModal(dialog, [&] {
            dialog.GetNameEdit()->SetValue(c.typed);
            Click(dialog.FindWindow(wxID_OK));
            // Click has already run the OK handler, so a dialog that is still modal here has
            // refused the name.
            openAfterOk = dialog.IsModal();
            if (openAfterOk) {
                EXPECT_EQ(dialog.GetNameEdit()->GetValue().ToStdWstring(), c.typed) << "the name stays";
            }
        });
        EXPECT_EQ(end == wxID_OK, c.ended);
        EXPECT_EQ(openAfterOk, !c.ended);
        EXPECT_EQ(m_messages, c.messages);
        if (c.stored) {
            EXPECT_EQ(TemplateCaption(c.name), c.stored);
        }
    }
    std::vector<std::wstring> names;
    m_operation.GetTemplateNames(names);
    // The three spellings of Wedding share one key, since registry key names ignore case.
    EXPECT_EQ(names.size(), 2u) << "Wedding and Holiday, no key for a backslash";
}

TEST_F(SetMetadataDialogsTest, TheEditorAddsUpToTheMaximumAndRemovesEveryEntryOfAText) {
    Texts texts;
    // Eighteen texts and one duplicate make 19, one below the maximum, so a single Add fills the
    // list.
    for (int i = 0; i < 18; ++i) texts.texts.push_back(L"text " + std::to_wstring(i));
    texts.texts.push_back(L"text 3");  // stored twice
    CStoredTextEditorDialog dialog(&texts, nullptr);
    RunModal(dialog, [&] {
        wxListBox* list = dialog.GetTextList();
        EXPECT_EQ(list->GetCount(), 19u);
        EXPECT_EQ(list->GetSelection(), 0);
        EXPECT_FALSE(dialog.GetAddButton()->IsEnabled()) << "nothing typed";
        dialog.GetNewTextEdit()->SetValue(L"Harbour at dawn");
        EXPECT_TRUE(dialog.GetAddButton()->IsEnabled());
        Click(dialog.GetAddButton());
        EXPECT_EQ(list->GetCount(), 20u);
        EXPECT_EQ(list->GetSelection(), 19);
        EXPECT_TRUE(dialog.GetNewTextEdit()->IsEmpty());
        dialog.GetNewTextEdit()->SetValue(L"one more");
        EXPECT_FALSE(dialog.GetAddButton()->IsEnabled()) << "twenty texts";
        // Removing a text stored twice removes both entries.
        list->SetSelection(3);
        // Entry 3 is "text 3", whose twin sits at 18; both go, 20 becomes 18, and the selection
        // stays at index 3, now "text 4".
        Click(dialog.GetRemoveButton());
        EXPECT_EQ(texts.texts.size(), 18u);
        EXPECT_EQ(list->GetCount(), 18u);
        EXPECT_EQ(list->FindString(L"text 3"), wxNOT_FOUND);
        EXPECT_EQ(list->GetSelection(), 3);
        // "one more" is still in the edit, so making room is enough to enable Add again.
        EXPECT_TRUE(dialog.GetAddButton()->IsEnabled());
        // A text the list refuses is not shown; the edit is emptied anyway.
        texts.refuse = true;
        Click(dialog.GetAddButton());
        EXPECT_EQ(list->GetCount(), 18u);
        EXPECT_TRUE(dialog.GetNewTextEdit()->IsEmpty());
    });
    // The dialog worked on the caller's list itself. The duplicate behind the old texts is gone
    // and "one more" was refused, which leaves the added text last.
    EXPECT_EQ(texts.texts.back(), L"Harbour at dawn");
}

// The run's read-only question is a Yes/No message box in the program.
TEST_F(SetMetadataDialogsTest, TheReadOnlyQuestionIsAYesNoBox) {
    CBatchDialogQuestions questions;
    for (const int answer : {IDYES, IDNO}) {
        m_messages.clear();
        m_answer = answer;
        // The handler passes on the chosen answer only for a Yes/No box; any other kind would get
        // IDOK and fail the IDYES round.
        EXPECT_EQ(questions.AskYesNo(L"Make them writable?", L"Read-only files", nullptr), answer == IDYES);
        EXPECT_EQ(m_messages, std::vector<std::string>{"Read-only files: Make them writable?"});
    }
}

TEST_F(SetMetadataDialogsTest, BothDialogsInTheLightAndTheDarkScheme) {
    LetToolkitFollowUiColorScheme();
    Texts texts;
    texts.texts = {L"Harbour at dawn", L"Ferry to the islands", L"© Ann Example"};
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        const std::string suffix = scheme ? "-dark.png" : ".png";
        // Both dialogs are built anew in each round, after the scheme has been applied.
        CBatchSetMetadataNewTemplateDialog name(&m_operation, nullptr);
        RunModal(name, [&] {
            name.GetNameEdit()->SetValue(L"Island trip");
            Keep(&name, "set-metadata-new-template" + suffix);
        });
        // The text is typed but never added, so the second round shows the same three entries.
        CStoredTextEditorDialog editor(&texts, nullptr);
        RunModal(editor, [&] {
            editor.GetNewTextEdit()->SetValue(L"Lighthouse");
            EXPECT_TRUE(editor.GetAddButton()->IsEnabled());
            Keep(&editor, "set-metadata-stored-text" + suffix);
        });
    }
    // Puts the light scheme back for tests that run later in the same process.
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace SetMetadataDialogsTest_cpp
