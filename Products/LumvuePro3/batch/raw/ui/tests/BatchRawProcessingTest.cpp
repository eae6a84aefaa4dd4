// The batch RAW processing dialog over registry presets made by the test and a scripted view of
// the files: row 0 is chosen, the remembered settings come last, Options is on only with the
// export ticked and a picture first, no settings at all ends the dialog with a message, and the
// warning's Cancel changes no file. Shot in both schemes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>

#include "BatchClassic/BatchQuestions.h"
#include "BatchRawUI/BatchRawProcessing.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DataManager.h"
#include "Data/DirRefTable.h"
#include "Edit/DevelopSettingsStore.h"
#include "RegistryFixture.h"
#include "ScreenCapture.h"
#include "WindowTesting.h"

namespace BatchRawProcessingTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// ".jpg" files are 600 × 400 pictures, anything else is none; "stored" files carry settings.
struct ScriptedItems : IRawSettingsItems {
    // Every file passes as developable, writable and not read-only, so only the settings and the
    // picture size tell one item from another.
    bool IsDevelopable(const DirEntryRefCountPtr&) override { return true; }
    bool IsReadOnly(const DirEntryRefCountPtr&) override { return false; }
    bool HasSettings(const DirEntryRefCountPtr& item) override {
        // The whole path is searched, not just the file name, so the test folder's name must not
        // contain "stored" or every file would seem to carry settings.
        return item->GetPath().find(L"stored") != std::wstring::npos;
    }
    bool StoreSettings(const DirEntryRefCountPtr& item, const std::wstring& settings) override {
        // Nothing is written to disk. An empty map at the end of a test therefore proves that no
        // settings were stored for any file.
        stored[item->GetPath()] = settings;
        return true;
    }
    bool IsWritableFormat(const DirEntryRefCountPtr&) override { return true; }
    void RebuildProxy(const DirEntryRefCountPtr&) override {}
    bool QueueProxy(const DirEntryRefCountPtr&) override { return true; }
    RawSourceSize SourceSize(const DirEntryRefCountPtr& item) override {
        const std::wstring& path = item->GetPath();
        // The comparison is case-sensitive, so a test file has to end in lower-case ".jpg" to
        // count as a picture. The empty size stands for no picture.
        return path.ends_with(L".jpg") ? RawSourceSize{600, 400} : RawSourceSize{};
    }
    std::map<std::wstring, std::wstring> stored;
};

// The false from AskOkCancel is the Cancel on the dialog's warning. The question is kept, so that
// a test can tell a refused warning from one that was never shown.
struct ScriptedQuestions : IBatchQuestions {
    void ShowQuestionBox(QuestionBoxParams&, void*) override {}
    bool AskOkCancel(const std::wstring& text, void*) override {
        asked.push_back(text);
        return false;
    }
    void ShowMessage(const std::wstring& text, void*) override { messages.push_back(text); }
    bool CreateFolder(const std::wstring&, void*) override { return false; }
    bool BrowseForFolder(const std::wstring&, std::wstring&, void*) override { return false; }
    std::vector<std::wstring> asked, messages;
};

// Setting the value alone would leave the dialog unaware, as wxCheckBox sends no event for it. The
// Options button and the option list follow the event.
void Tick(wxWindow* dialog, int id, bool on) {
    auto* box = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id));
    ASSERT_NE(box, nullptr);
    box->SetValue(on);
    wxCommandEvent click(wxEVT_CHECKBOX, id);
    click.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(click);
}

// The handlers run before this returns. A failed ASSERT leaves only this function, and the calling
// test goes on.
void Press(wxWindow* dialog, int id) {
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

class BatchRawProcessingTest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        // root_ gets its value when the fixture is built, so it is ready here. Files left by an
        // earlier process with the same id are removed first.
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        fs::remove_all(root_);
        RegistryTest::TearDown();
    }
    // Each preset is a key of its own under the global presets key, and the key's name is what the
    // list shows as its row.
    void AddPreset(const wchar_t* name, const std::wstring& settings) {
        SetString(Create(HKEY_CURRENT_USER, (std::wstring(kGlobalDevelopPresetsKey) + L"\\" + name).c_str()), L"",
                  settings);
    }
    // The remembered settings are a single value, so a second call replaces the first. The value's
    // name is also the text of their row.
    void Remember(const std::wstring& settings) {
        SetString(Create(HKEY_CURRENT_USER, kDevelopSettingsKey), LastDevelopSettingsValueName().c_str(), settings);
    }
    CDirRefTable Items(std::initializer_list<const char*> names) {
        CDirRefTable table;
        for (const char* name : names) {
            // The file is created before its entry is asked for, so the entry stands for a file
            // that exists.
            std::ofstream(root_ / name) << "x";
            table.Add(data_.GetDirEntry((root_ / name).wstring()));
        }
        return table;
    }
    // Shows the dialog and runs `steps` inside it; the answer of ShowModal.
    int Showing(CBatchRawProcessing& dialog, const std::function<void()>& steps) {
        bool ran = false;
        // ShowModal returns only when the dialog ends, so the steps are queued first and run from
        // its event loop.
        wxTheApp->CallAfter([&] {
            ran = true;
            steps();
            // Closes a dialog that the steps left open, so a test that presses nothing gets
            // wxID_CANCEL.
            if (dialog.IsModal()) Press(&dialog, wxID_CANCEL);
        });
        const int answer = dialog.ShowModal();
        // The steps must have run unless the answer is 0, which is what the dialog returns when it
        // has no settings to offer.
        EXPECT_TRUE(ran || answer == 0);
        return answer;
    }

    // One folder per process: the cases of this suite run side by side.
    const fs::path root_ = fs::temp_directory_path() / ("lumvue-rawbatch-dialog-" + std::to_string(::getpid()));
    CDataManager data_;
    ScriptedItems items_;
    ScriptedQuestions questions_;
};

}  // namespace

TEST_F(BatchRawProcessingTest, RowZeroIsChosenAndOptionsNeedTheExportAndAPicture) {
    AddPreset(L"Warm", L"<warm/>");
    Remember(L"<last/>");
    struct Case {
        // The second file is a picture in both cases, so "notes.txt" shows that the first file
        // alone decides about Options.
        const char* first;
        bool options;
    } cases[] = {{"DSC_1.jpg", true}, {"notes.txt", false}};
    LetToolkitFollowUiColorScheme();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // The request holds a pointer to this table, so the table must outlive the dialog of the
        // same round.
        CDirRefTable files = Items({c.first, "DSC_2.jpg"});
        BatchRawProcessingRequest request;
        request.items = &files;
        auto* dialog = new CBatchRawProcessing(request, &items_);
        dialog->SetQuestions(&questions_);
        EXPECT_EQ(Showing(*dialog,
                          [&] {
                              auto* list = dynamic_cast<wxListBox*>(dialog->FindWindow(CBatchRawProcessing::kSettingsList));
                              ASSERT_NE(list, nullptr);
                              // One row for the preset and one for the remembered settings, which
                              // come after it.
                              ASSERT_EQ(list->GetCount(), 2u);
                              EXPECT_EQ(list->GetSelection(), 0);
                              EXPECT_EQ(list->GetString(0), "Warm");
                              EXPECT_EQ(list->GetString(1), LastDevelopSettingsValueName());
                              EXPECT_EQ(dialog->ChosenSettings(), L"<warm/>");
                              wxWindow* options = dialog->FindWindow(CBatchRawProcessing::kOptionsButton);
                              // Off in both cases before the export is ticked, even with a picture
                              // first.
                              EXPECT_FALSE(options->IsEnabled());
                              Tick(dialog, CBatchRawProcessing::kExportBox, true);
                              EXPECT_EQ(options->IsEnabled(), c.options);
                              // The option list depends on the export box alone: it also appears
                              // for "notes.txt", where the button stays grey.
                              EXPECT_TRUE(dialog->FindWindow(CBatchRawProcessing::kOptionList)->IsShown());
                              // SetSelection on a list box sends no event, so the change is sent
                              // by hand with the new row as its integer.
                              list->SetSelection(1);
                              wxCommandEvent change(wxEVT_LISTBOX, CBatchRawProcessing::kSettingsList);
                              change.SetInt(1);
                              list->GetEventHandler()->ProcessEvent(change);
                              EXPECT_EQ(dialog->ChosenSettings(), L"<last/>");
                              // The pictures are taken in the first case only, as a second set
                              // would overwrite them under the same names.
                              if (c.options) {
                                  for (const int scheme : {0, 2}) {
                                      ApplyUiColorScheme(scheme);
                                      Settle(20);
                                      const wxImage shot = CaptureFromScreen(dialog);
                                      // These pictures are saved for viewing if a folder is given
                                      // and are not compared with a reference.
                                      if (const char* dir = std::getenv("LUMVUE_SHOT_DIR"))
                                          shot.SaveFile(std::string(dir) + (scheme ? "/raw-batch-dark.png" : "/raw-batch.png"));
                                  }
                                  ApplyUiColorScheme(0);
                              }
                              Tick(dialog, CBatchRawProcessing::kExportBox, false);
                              EXPECT_FALSE(options->IsEnabled());
                              EXPECT_FALSE(dialog->FindWindow(CBatchRawProcessing::kOptionList)->IsShown());
                          }),
                  wxID_CANCEL);
        // Destroy only marks the dialog for deletion. Settle lets it go while this round's files
        // and request still exist.
        dialog->Destroy();
        Settle(5);
    }
    // Choosing a row and ticking the export are not enough to store settings, in either round.
    EXPECT_TRUE(items_.stored.empty());
}

TEST_F(BatchRawProcessingTest, WithoutAnySettingsTheDialogSaysSoAndEnds) {
    AddPreset(L"Unreadable", L"");
    // The key stays but loses its value, so there is a preset name with nothing to read behind it.
    // Nothing is remembered either, which leaves the list without a usable row.
    RegDeleteValueW(Create(HKEY_CURRENT_USER, (std::wstring(kGlobalDevelopPresetsKey) + L"\\Unreadable").c_str()), L"");
    CDirRefTable files = Items({"DSC_1.jpg"});
    BatchRawProcessingRequest request;
    request.items = &files;
    CBatchRawProcessing dialog(request, &items_);
    dialog.SetQuestions(&questions_);
    // ShowModal is called directly with no steps queued. The dialog has to end by itself, for
    // nothing here would close it if it opened.
    EXPECT_EQ(dialog.ShowModal(), 0);
    EXPECT_EQ(questions_.messages.size(), 1u);
}

TEST_F(BatchRawProcessingTest, CancelOnTheWarningChangesNoFile) {
    AddPreset(L"Warm", L"<warm/>");
    // "stored.jpg" already carries settings, which is what makes OK ask before it replaces them.
    CDirRefTable files = Items({"DSC_1.jpg", "stored.jpg"});
    BatchRawProcessingRequest request;
    request.items = &files;
    CBatchRawProcessing dialog(request, &items_);
    dialog.SetQuestions(&questions_);
    // OK is refused by the scripted answer, so the dialog must not end with wxID_OK. If it is
    // still open, Showing presses its Cancel.
    EXPECT_EQ(Showing(dialog, [&] { Press(&dialog, wxID_OK); }), wxID_CANCEL);
    // One question covers the whole batch, and "DSC_1.jpg", which has no settings yet, is not
    // stored ahead of the answer.
    EXPECT_EQ(questions_.asked.size(), 1u);
    EXPECT_TRUE(items_.stored.empty());
    // The caller's table keeps both items after Cancel.
    EXPECT_EQ(files.GetCount(), 2);
}

}  // namespace
}  // namespace BatchRawProcessingTest_cpp
