// The output options page, its sequence-number dialog and the main page's files tab, reached as
// the user reaches them: the page's lists from fake and real encoders, the checks of Next, Back
// without checks, the settings Next writes, the histories, the encoder block from the registry,
// the placeholder commands and the sample name; the files tab's add, refuse and remove.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "BatchUI/BatchProcessFileListDlg.h"
#include "BatchUI/BatchProcessOption.h"
#include "BatchUI/BatchSequenceNumberOptions.h"
#include "BatchWizardFixture.h"
#include "ChromeUI/UiDrawing.h"
#include "Foundation/RegistryKey.h"
#include "ImageLibUI/ImageOpenDialog.h"
#include "ImageDocument/Image.h"
#include "ImageSaving/SaveAs.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"
#include "Win/WidePath.h"

namespace BatchProcessOptionTest_cpp {
namespace {

using namespace batchtest;

namespace {

using Page = CBatchProcessMainPage;
using Wizard = CBatchProcessWizard;

// The structure starts zeroed and each copy stops one byte short of its field, so the last byte
// stays zero and a text that is too long is cut but still ended.
IEP_FormatInfo Format(uint32_t flags, uint32_t id, const char* shortName, const char* description) {
    IEP_FormatInfo format{};
    format.flags = flags;
    format.formatId = id;
    std::strncpy(format.shortName, shortName, sizeof format.shortName - 1);
    std::strncpy(format.description, description, sizeof format.description - 1);
    return format;
}

// The options page is reached as a user reaches it, by Next from the main page, so each test that
// uses OnOptionPage needs at least one picture made first. The steps run inside the wizard, and a
// plug-in manager handed in has to live until OnOptionPage returns.
class BatchOptionTest : public BatchWizardTest {
protected:
    // Next from the main page, then the steps on the options page.
    void OnOptionPage(const std::function<void(Wizard&, CBatchProcessOption&)>& steps,
                      CPlugInManager* plugIns = nullptr) {
        RunWizard([&](Wizard& wizard, Page&) {
            CBatchProcessOption* option = wizard.GetOptionPage();
            // The other manager is set before Next, so that the page has it by the time it is
            // shown and its lists are looked at.
            if (plugIns) option->SetPlugInManager(plugIns);
            Press(wizard, wxID_FORWARD);
            // A failed ASSERT leaves just this lambda. The steps are skipped then, but the test's
            // code after OnOptionPage still runs.
            ASSERT_EQ(wizard.GetCurrentPage(), static_cast<wxWizardPage*>(option));
            steps(wizard, *option);
        });
    }
    // Setting a radio button's value from code sends no event in wxWidgets, so the click is built
    // and sent by hand; without it the page's handlers would not run. A missing control fails the
    // test and ends this helper, not the caller.
    static void Choose(wxWindow* page, int id) {
        auto* radio = dynamic_cast<wxRadioButton*>(page->FindWindow(id));
        ASSERT_NE(radio, nullptr) << id;
        radio->SetValue(true);
        wxCommandEvent click(wxEVT_RADIOBUTTON, id);
        click.SetEventObject(radio);
        radio->GetEventHandler()->ProcessEvent(click);
    }
    // Works like Choose, for a check box. The event carries no checked state, so a handler has to
    // ask the box itself. Since the event goes straight to the handler, this also reaches a box
    // that is disabled.
    static void Tick(wxWindow* page, int id, bool on) {
        auto* check = dynamic_cast<wxCheckBox*>(page->FindWindow(id));
        ASSERT_NE(check, nullptr) << id;
        check->SetValue(on);
        wxCommandEvent click(wxEVT_CHECKBOX, id);
        click.SetEventObject(check);
        check->GetEventHandler()->ProcessEvent(click);
    }
    // Gives the text of a message id in the form in which messages_ keeps what was shown, so that
    // the two can be compared.
    std::wstring Message(UINT id) const { return BatchText(id).ToStdWstring(); }
};

TEST_F(BatchOptionTest, TheFormatListComesFromTheEncodersWithoutDngOrATwiceListedId) {
    MakePictures(1);
    CPlugInManager fakes;
    const uint32_t jpg = PI_FORMAT_ID('J', 'P', 'G', 0), png = PI_FORMAT_ID('P', 'N', 'G', 0),
                   dng = PI_FORMAT_ID('D', 'N', 'G', 0);
    // Four entries must end up as two rows. The second encoder repeats the JPG id under another
    // description, where the first one listed wins, and its DNG entry is left out.
    std::vector<IEP_FormatInfo> first = {Format(1, jpg, "JPG", "JPEG image"), Format(0, png, "PNG", "Portable")};
    std::vector<IEP_FormatInfo> second = {Format(0, jpg, "JPG", "Other JPEG"), Format(0, dng, "DNG", "Negative")};
    // The info points into the vector, so the vector is filled before data() is taken and must not
    // grow or shrink afterwards.
    IEP_PlugInInfo firstInfo{0, PI_INFO_VERSION, "one", 0, uint32_t(first.size()), first.data()};
    IEP_PlugInInfo secondInfo{0, PI_INFO_VERSION, "two", 0, uint32_t(second.size()), second.data()};
    fakes.AddPlugIn(std::make_unique<IE_PlugIn>(&fakes, L"/p/IE_One.apl", firstInfo))->SetEnabled(true);
    fakes.AddPlugIn(std::make_unique<IE_PlugIn>(&fakes, L"/p/IE_Two.apl", secondInfo))->SetEnabled(true);
    OnOptionPage(
        [&](Wizard&, CBatchProcessOption& option) {
            wxChoice* formats = option.GetFormatList();
            ASSERT_EQ(formats->GetCount(), 2u);
            EXPECT_EQ(formats->GetString(0), L"JPG - JPEG image");
            EXPECT_EQ(formats->GetString(1), L"PNG - Portable");
            EXPECT_EQ(formats->GetSelection(), 0) << "the settings' JPEG";
            // The fake encoders offer no pixel formats and no dialog: the list keeps the source's.
            ASSERT_EQ(option.GetPixelFormatList()->GetCount(), 1u);
            EXPECT_EQ(option.GetPixelFormatList()->GetString(0), BatchText(kKeepSourcePixelFormat));
            EXPECT_FALSE(option.GetEncoderButton()->IsEnabled());
            ASSERT_EQ(option.GetExistingList()->GetCount(), 4u);
            EXPECT_EQ(option.GetExistingList()->GetSelection(), 0) << "ask, the default";
        },
        &fakes);
}

TEST_F(BatchOptionTest, TheRealEncodersGiveTheirPixelFormatsAndMetadataBoxes) {
    MakePictures(1);
    OnOptionPage([&](Wizard&, CBatchProcessOption& option) {
        wxChoice* formats = option.GetFormatList();
        ASSERT_GT(formats->GetCount(), 1u);
        for (unsigned i = 0; i < formats->GetCount(); ++i)
            EXPECT_FALSE(formats->GetString(i).StartsWith("DNG")) << formats->GetString(i);
        ASSERT_NE(formats->GetSelection(), wxNOT_FOUND);
        EXPECT_TRUE(formats->GetStringSelection().Lower().Contains("jpeg"));
        EXPECT_GT(option.GetPixelFormatList()->GetCount(), 1u);
        // A format that cannot keep metadata disables the three boxes and leaves their flags.
        const int png = formats->FindString("PNG", false) >= 0 ? formats->FindString("PNG", false) : -1;
        // The page's own list is searched for the first format that cannot keep metadata, so the
        // test does not depend on a certain encoder being there, as long as one such format
        // exists.
        int other = -1;
        for (unsigned i = 0; i < formats->GetCount() && other < 0; ++i)
            if (!CanKeepMetadata(formats->GetString(i).ToStdWstring())) other = int(i);
        ASSERT_GE(other, 0) << png;
        option.SelectFormat(other);
        for (const int id : {kOptionKeepMetadata, kOptionKeepAudio, kOptionKeepProfile})
            EXPECT_FALSE(option.FindWindow(id)->IsEnabled()) << id;
        // The flags are read after the format has been chosen and before the box is changed. The
        // box is then cleared although it is disabled, and WriteSettings must not take that value
        // over.
        const int32_t before = option.GetOutputSettings()->GetMetadata();
        Tick(&option, kOptionKeepMetadata, false);
        option.WriteSettings();
        EXPECT_EQ(option.GetOutputSettings()->GetMetadata(), before);
    });
}

TEST_F(BatchOptionTest, NextChecksTheFolderAndStaysWithTheMessage) {
    MakePictures(2);
    // This folder is for the accepted case at the end. The folder named missing is never made, and
    // the check must not make it either.
    fs::create_directories(dir_ / "out");
    struct Case {
        std::wstring folder;
        UINT message;
    };
    // Each row breaks a different rule and so names its own message: no folder at all, a path that
    // is not absolute, a character that names may not have, and an absolute path with no folder
    // behind it.
    const Case cases[] = {
        {L"", kOutputFolderEmpty},
        {L"relative/out", kOutputFolderNotAbsoluteText},
        {(dir_ / "a*b").wstring(), kNameCharactersRefused},
        {(dir_ / "missing").wstring(), kOutputFolderNotWritable},
    };
    OnOptionPage([&](Wizard& wizard, CBatchProcessOption& option) {
        // The folder box belongs to this choice and is usable once it is selected.
        Choose(&option, kOptionSpecificFolder);
        EXPECT_TRUE(option.GetFolderBox()->IsEnabled());
        for (const Case& c : cases) {
            // Emptied for each case, so that exactly one message means one message from this press
            // of Next.
            messages_.clear();
            option.GetFolderBox()->SetValue(c.folder);
            Press(wizard, wxID_FORWARD);
            EXPECT_EQ(wizard.GetCurrentPage(), static_cast<wxWizardPage*>(&option)) << fs::path(c.folder);
            ASSERT_EQ(messages_.size(), 1u) << fs::path(c.folder);
            EXPECT_EQ(messages_[0], Message(c.message)) << fs::path(c.folder);
        }
        EXPECT_FALSE(fs::exists(dir_ / "missing"));
        // Back keeps the invalid folder unchecked; Next checks it again.
        messages_.clear();
        // Leaving by Back stores the box as it stands, even a path that Next would refuse, so
        // nothing typed is lost.
        option.GetFolderBox()->SetValue(L"relative/out");
        Press(wizard, wxID_BACKWARD);
        EXPECT_TRUE(messages_.empty());
        EXPECT_EQ(option.GetOutputSettings()->GetSpecificFolder(), L"relative/out");
        EXPECT_EQ(option.GetOutputSettings()->GetDestinationOption(), CBatchOutputOption::kSpecificFolder);
        // This Next leaves the main page and brings the options page back with the stored text.
        // The check belongs to the second Next, pressed on the options page itself.
        Press(wizard, wxID_FORWARD);
        ASSERT_EQ(wizard.GetCurrentPage(), static_cast<wxWizardPage*>(&option));
        EXPECT_EQ(option.GetFolderBox()->GetValue(), L"relative/out");
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard.GetCurrentPage(), static_cast<wxWizardPage*>(&option)) << "the run is not reached";
        // A folder that takes files: the settings are written and the run's page follows.
        messages_.clear();
        option.GetFolderBox()->SetValue((dir_ / "out").wstring());
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard.GetCurrentPage(), static_cast<wxWizardPage*>(wizard.GetProgressPage()));
        EXPECT_TRUE(messages_.empty());
        EXPECT_EQ(option.GetOutputSettings()->GetSpecificFolder(), (dir_ / "out").wstring());
        // Finding out whether the folder takes files must leave nothing behind in it, and merely
        // reaching the run's page must not have written a result.
        EXPECT_TRUE(fs::is_empty(dir_ / "out"));
    });
}

TEST_F(BatchOptionTest, SubFolderAndTemplateChecks) {
    MakePictures(1);
    OnOptionPage([&](Wizard& wizard, CBatchProcessOption& option) {
        // The name box can be used once its check box is ticked. Two of the names refused below
        // are the folder's own and its parent's, the others hold a separator or a colon, so a
        // sub-folder is always a single plain name.
        Tick(&option, kOptionSubFolderCheck, true);
        EXPECT_TRUE(option.GetSubFolderBox()->IsEnabled());
        for (const wchar_t* name : {L"..", L".", L"a/b", L"c:d"}) {
            messages_.clear();
            option.GetSubFolderBox()->SetValue(name);
            Press(wizard, wxID_FORWARD);
            EXPECT_EQ(wizard.GetCurrentPage(), static_cast<wxWizardPage*>(&option)) << fs::path(name);
            ASSERT_EQ(messages_.size(), 1u);
            EXPECT_EQ(messages_[0], Message(kNameCharactersRefused));
        }
        // A valid sub-folder comes first, so that the one message expected next can be about the
        // template alone.
        option.GetSubFolderBox()->SetValue(L"done");
        Choose(&option, kOptionTemplateNames);
        option.GetTemplateBox()->SetValue(L"");
        messages_.clear();
        Press(wizard, wxID_FORWARD);
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0], Message(kTemplateEmpty));
        option.GetTemplateBox()->SetValue(L"trip_##");
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard.GetCurrentPage(), static_cast<wxWizardPage*>(wizard.GetProgressPage()));
        CBatchOutputOption* settings = option.GetOutputSettings();
        EXPECT_EQ(settings->GetSubFolder(), L"done");
        EXPECT_EQ(settings->GetCreateSubFolder(), 1);
        EXPECT_EQ(settings->GetTemplate(), L"trip_##");
        EXPECT_EQ(settings->GetFileNameOption(), CBatchOutputOption::kTemplateNames);
    });
    // The histories hold what Next took, newest first.
    RegistryKey key;
    // The registry is read after the wizard has closed. The first query, without a buffer, asks
    // for the size, and the second fetches that many bytes.
    ASSERT_EQ(key.Open(HKEY_CURRENT_USER, BatchApplicationKey().c_str()), ERROR_SUCCESS);
    DWORD size = 0, type = 0;
    ASSERT_EQ(key.QueryValue(kTemplateHistory, &type, nullptr, &size), ERROR_SUCCESS);
    std::vector<uint8_t> bytes(size);
    ASSERT_EQ(key.QueryValue(kTemplateHistory, &type, bytes.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_BINARY));
    // The value is UTF-16, so the number of characters is half the number of bytes. The expected
    // text has seven characters and two zeros, one ending the entry and one ending the list: nine
    // units or 18 bytes. The length is given because a string built without it would stop at the
    // first zero. The empty template that Next refused has left no entry.
    std::u16string text(reinterpret_cast<const char16_t*>(bytes.data()), size / 2);
    EXPECT_EQ(text, std::u16string(u"trip_##\0\0", 9));
}

// An emptied sub-folder name passes and is stored empty (the run then writes beside the sources),
// not left at the name the box held before.
TEST_F(BatchOptionTest, AnEmptiedSubFolderNameIsStoredEmpty) {
    MakePictures(1);
    OnOptionPage([&](Wizard& wizard, CBatchProcessOption& option) {
        Tick(&option, kOptionSubFolderCheck, true);
        option.GetSubFolderBox()->SetValue(L"done");
        // Back is called directly, so the settings are written while the page stays open. That
        // puts the old name in place, and the empty name has to overwrite it below.
        option.Back();
        ASSERT_EQ(option.GetOutputSettings()->GetSubFolder(), L"done");
        option.GetSubFolderBox()->SetValue(L"");
        // Zero stands for no message. The name may be empty although the box for creating a
        // sub-folder is ticked, and that tick is stored unchanged.
        EXPECT_EQ(option.Check(), 0u);
        Press(wizard, wxID_BACKWARD);
        EXPECT_NE(wizard.GetCurrentPage(), static_cast<wxWizardPage*>(&option));
        EXPECT_TRUE(messages_.empty());
        EXPECT_EQ(option.GetOutputSettings()->GetSubFolder(), L"");
        EXPECT_EQ(option.GetOutputSettings()->GetCreateSubFolder(), 1);
    });
}

TEST_F(BatchOptionTest, SequenceDigitsForNinetyNineFilesShowTheFirstName) {
    // The number of files matters here, not their content, so the pictures are just 8 × 8.
    MakePictures(99, 8, 8);
    OnOptionPage([&](Wizard&, CBatchProcessOption& option) {
        Choose(&option, kOptionTemplateNames);
        option.GetTemplateBox()->SetValue(L"");
        option.RunPlaceholderCommand(kOptionSequenceDigits);
        // The digits command puts four places into the empty template for these 99 files, and the
        // first file then shows 1 filled up to 0001.
        EXPECT_EQ(option.GetTemplateBox()->GetValue(), L"####");
        EXPECT_EQ(option.GetSampleName()->GetValue(), L"0001.jpg");
        option.RunPlaceholderCommand(kOptionOriginalName);
        // The star stands for the source's name and comes before the digits. In picture00001 the
        // first zero still belongs to the file name picture0, and 0001 is the number.
        EXPECT_EQ(option.GetTemplateBox()->GetValue(), L"*####");
        EXPECT_EQ(option.GetSampleName()->GetValue(), L"picture00001.jpg");
        // Letters from the sequence dialog: 3 shows C, and OK on C counts from 2 in letters.
        WhenModal<CBatchProcessSequenceNumberOptions> letters([](CBatchProcessSequenceNumberOptions* dialog) {
            // The dialog starts at 1, so two steps up give 3, which is C in letters: A is 1, B is
            // 2, C is 3. Switching between letters and numbers changes how the value is written,
            // not the value.
            dialog->Spin(1);
            dialog->Spin(1);
            dialog->ChooseLetters();
            EXPECT_EQ(dialog->GetEdit()->GetValue(), L"C");
            dialog->ChooseNumbers();
            EXPECT_EQ(dialog->GetEdit()->GetValue(), L"3");
            dialog->ChooseLetters();
            dialog->GetEdit()->SetFocus();
            dialog->GetEdit()->SetInsertionPointEnd();
            // Text written at the cursor goes through the edit's filter: the small b becomes a
            // capital and the digit is dropped, so C turns into CB.
            dialog->GetEdit()->WriteText(L"b1");
            EXPECT_EQ(dialog->GetEdit()->GetValue(), L"CB");
            dialog->GetEdit()->SetValue(L"C");
            // Does by hand what the OK button would do: the dialog closes with OK only if the text
            // passes the check and could be read back.
            dialog->EndModal(dialog->Validate() && dialog->TransferDataFromWindow() ? wxID_OK : wxID_CANCEL);
        });
        option.RunPlaceholderCommand(kOptionSequenceOptions);
        ASSERT_TRUE(letters.ran);
        // The page counts from zero where the dialog shows one more: C is the third letter, so the
        // start is 2. In the sample name the four places are then filled with A, the letter for
        // zero, which gives AAAC after picture0.
        EXPECT_EQ(option.GetSequenceStart(), 2);
        EXPECT_FALSE(option.GetSequenceNumbers());
        EXPECT_EQ(option.GetSampleName()->GetValue(), L"picture0AAAC.jpg");
    });
}

TEST_F(BatchOptionTest, AnEncoderBlockOfTheWrongSizeInTheRegistryGivesTheDefaults) {
    MakePictures(1);
    const uint32_t jpg = BatchJpegFormat();
    void* defaults = GetDefaultEncoderSettings(jpg);
    ASSERT_NE(defaults, nullptr);
    uint32_t size = 0;
    // The first four bytes of the block hold its size. The block is copied whole before it is
    // freed here, as it belongs to the caller.
    std::memcpy(&size, defaults, 4);
    std::vector<uint8_t> expected(static_cast<uint8_t*>(defaults), static_cast<uint8_t*>(defaults) + size);
    std::free(defaults);
    // A block one word longer than the encoder's, its size field telling the truth.
    std::vector<uint8_t> wrong(expected);
    // The block agrees with itself, as its size field names the new length. It can therefore be
    // told apart only by comparing it with the size the encoder expects, not by looking for
    // damage.
    wrong.resize(size + 4, 0xAB);
    const uint32_t wrongSize = size + 4;
    std::memcpy(wrong.data(), &wrongSize, 4);
    // The block has to be in the registry before the wizard starts, since the page is what reads
    // it.
    ASSERT_TRUE(SaveEncoderSettings(BatchApplicationKey().c_str(), kEncoderSettingsName, jpg, wrong.data(),
                                    HKEY_CURRENT_USER));
    OnOptionPage([&](Wizard&, CBatchProcessOption& option) { EXPECT_EQ(option.GetEncoderBlock(), expected); });
}

// ---------------------------------------------------------------- the files tab

class BatchFilesTabTest : public BatchOptionTest {
protected:
    // The pictures folder must already be there, because opening a stream does not create one, so
    // MakePictures comes first. The stream lives for this one statement, which means the file is
    // closed when its path is returned.
    fs::path Sound() {
        const fs::path file = dir_ / "pictures" / "sound.wav";
        std::ofstream(file, std::ios::binary) << "RIFF\x24\0\0\0WAVEfmt ";
        return file;
    }
    // Reads the tab's own list, in its order and without the folders. The run's table is a
    // different one and can lag behind, as the adding test shows.
    static std::vector<std::wstring> Names(CBatchProcessFileListDlg& files) {
        std::vector<std::wstring> names;
        const CDirRefTable items = files.GetFiles();
        for (int i = 0; i < items.GetCount(); ++i)
            names.push_back(win::WideOfPath(win::PathOfWide(items.GetAt(i)->GetPath()).filename()));
        return names;
    }
};

TEST_F(BatchFilesTabTest, AddingRefusesWhatIsNoStillPictureAfterAddingTheOthers) {
    MakePictures(3);
    // The made entries are kept aside before the run's table is emptied, so the wizard starts with
    // no files while their paths can still be chosen in the dialog.
    const CDirRefTable made = items_;
    while (items_.GetCount() > 0) items_.RemoveAt(0);
    const fs::path sound = Sound();
    RunWizard([&](Wizard&, Page& page) {
        page.ShowPageTab(1);
        CBatchProcessFileListDlg* files = page.GetFileList();
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->GetFileCount(), 0);
        EXPECT_FALSE(files->GetRemoveButton()->IsEnabled());
        // Starts at -1 so that a message box that never came is not taken for one shown over an
        // empty list.
        int countWhenAsked = -1;
        // This handler takes the place of the one before it, so it has to collect the text itself.
        // It also notes how many files the tab holds at the moment of asking, which is what shows
        // the order of adding and telling.
        previousMessages_ = SetMessageBoxHandler([&](wxWindow*, const std::wstring& text, const std::wstring&, UINT) {
            messages_.push_back(text);
            countWhenAsked = files->GetFileCount();
            return IDOK;
        });
        WhenModal<CImageOpenDialog> choose([&](CImageOpenDialog* dialog) {
            // The sound file sits between pictures, so the adding must go on after a refusal. The
            // last path names a file that does not exist. Five paths lead to three files and a
            // single message.
            dialog->SelectPaths({made.GetAt(0)->GetPath(), sound.wstring(), made.GetAt(1)->GetPath(),
                                 made.GetAt(2)->GetPath(), (dir_ / "gone.jpg").wstring()});
            dialog->EndModal(wxID_OK);
        });
        wxCommandEvent click(wxEVT_BUTTON, CBatchProcessFileListDlg::kAddButton);
        click.SetEventObject(files->GetAddButton());
        // The call returns after the dialog has been closed, so the results can be checked at once
        // without waiting.
        files->GetAddButton()->GetEventHandler()->ProcessEvent(click);
        ASSERT_TRUE(choose.ran);
        EXPECT_EQ(Names(*files), (std::vector<std::wstring>{L"picture0.jpg", L"picture1.jpg", L"picture2.jpg"}));
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0], BatchText(CBatchProcessFileListDlg::kNotStillImages).ToStdWstring());
        EXPECT_EQ(countWhenAsked, 3) << "the pictures are in before the message";
        EXPECT_EQ(items_.GetCount(), 0) << "added files reach the run's table at Next";
        // A file already listed is not added again.
        files->AddPaths({made.GetAt(1)->GetPath()});
        // The repeated path is passed over silently: the count stays at 3 and no second message
        // appears.
        EXPECT_EQ(files->GetFileCount(), 3);
        EXPECT_EQ(messages_.size(), 1u);
    });
}

TEST_F(BatchFilesTabTest, RemovingMovesTheFocusUpAndEmptiesTheTable) {
    MakePictures(3);
    RunWizard([&](Wizard& wizard, Page& page) {
        page.ShowPageTab(1);
        CBatchProcessFileListDlg* files = page.GetFileList();
        std::vector<DirEntryRefCountPtr> focused;
        struct Recorder : Observer {
            std::vector<DirEntryRefCountPtr>* seen;
            // The tab sends other kinds of updates to its observers too, so those that do not
            // carry a focused file are passed over. An empty item is recorded as well, since the
            // test looks for one.
            int32_t Update(Observable*, UpdateType* update) override {
                if (auto* focus = dynamic_cast<BPThumbnailUT*>(update)) seen->push_back(focus->item);
                return 1;
            }
        } recorder;
        // The target is set before the observer is added, because Update writes through this
        // pointer without checking it.
        recorder.seen = &focused;
        files->AddObserver(&recorder);
        files->SelectFile(2);
        EXPECT_TRUE(files->GetRemoveButton()->IsEnabled());
        ASSERT_FALSE(focused.empty());
        EXPECT_EQ(focused.back(), items_.GetAt(2));
        // Selecting the focused file once more tells the observers an empty record, yet the
        // preview keeps the picture it has.
        files->SelectFile(2);
        EXPECT_FALSE(focused.back()) << "the same file again: an empty record";
        EXPECT_EQ(preview_->GetPreviewItem(), items_.GetAt(2));

        files->RemoveFiles();
        // The selected file, index 2 of three, is the one that goes. The focus moves to index 1,
        // now the last, and the observers are told of it.
        EXPECT_EQ(Names(*files), (std::vector<std::wstring>{L"picture0.jpg", L"picture1.jpg"}));
        EXPECT_EQ(files->GetList()->GetFocusedItem(), 1) << "the file before the last one";
        EXPECT_EQ(items_.GetCount(), 2) << "the run's table follows a removal";
        EXPECT_EQ(focused.back(), items_.GetAt(1));

        // Both remaining files are selected this time, so the list becomes empty. There is no file
        // left to take the focus, and the button, the preview and the run's table all have to
        // follow.
        files->GetList()->SetItemState(0, IFileListView::kSelected, IFileListView::kSelected);
        files->GetList()->SetItemState(1, IFileListView::kSelected, IFileListView::kSelected);
        files->RemoveFiles();
        EXPECT_EQ(files->GetFileCount(), 0);
        EXPECT_EQ(items_.GetCount(), 0);
        EXPECT_FALSE(files->GetRemoveButton()->IsEnabled());
        EXPECT_FALSE(preview_->GetPreviewItem());
        // The recorder is a local of this step while the tab lives on with the wizard. It has to
        // be taken off before Next is pressed and before it goes out of scope, or the tab would
        // notify an object that is gone.
        files->RemoveObserver(&recorder);
        // Nothing left to process: Next stays with its message.
        Press(wizard, wxID_FORWARD);
        EXPECT_EQ(wizard.GetCurrentPage(), static_cast<wxWizardPage*>(&page));
    });
}

// The sequence dialog and the files tab in both schemes, shot for a person to look at.
TEST_F(BatchFilesTabTest, TheSequenceDialogAndTheFilesTabInBothSchemes) {
    MakePictures(3);
    // Without this variable no picture is saved, but the windows are still built and captured, so
    // the checks hold either way.
    const char* dir = std::getenv("LUMVUE_SHOT_DIR");
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        const std::string suffix = scheme == 0 ? "" : "-dark";
        RunWizard([&](Wizard& wizard, Page& page) {
            page.ShowPageTab(1);
            page.GetFileList()->SelectFile(1);
            // The capture is taken from the screen, so the wizard is brought to the front and
            // given time to paint first; a window lying over it would end up in the picture.
            wizard.Raise();
            Settle(20);
            const wxImage tab = CaptureFromScreen(&wizard);
            ASSERT_TRUE(tab.IsOk());
            if (dir) tab.SaveFile(std::string(dir) + "/batch-files-tab" + suffix + ".png");
            // The value counts from zero and false asks for letters. With A as 0 and B as 1, 27 =
            // 1 × 26 + 1 is written BB.
            CBatchProcessSequenceNumberOptions dialog(&wizard, 27, false);
            // Shown without being modal, so that the test goes on and can capture it.
            dialog.Show();
            Settle(20);
            const wxImage shot = CaptureFromScreen(&dialog);
            ASSERT_TRUE(shot.IsOk());
            EXPECT_EQ(dialog.GetEdit()->GetValue(), L"BB");
            if (dir) shot.SaveFile(std::string(dir) + "/batch-sequence-options" + suffix + ".png");
        });
    }
    ApplyUiColorScheme(0);
}

// The options page in both schemes: compared with its reference in the light one, shot in the
// dark one for a person to look at.
TEST_F(BatchOptionTest, TheOptionsPageLooksAsItsReference) {
    MakePictures(2);
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        OnOptionPage([&](Wizard& wizard, CBatchProcessOption& option) {
            // Template names are chosen before the boxes are filled, so the picture shows the page
            // with a template in use. The folder is just text for the picture: Next is not pressed
            // again, so it is never checked.
            Choose(&option, kOptionTemplateNames);
            option.GetTemplateBox()->SetValue(L"holiday_###");
            option.GetFolderBox()->SetValue(L"/home/user/Pictures");
            wizard.Raise();
            Settle(20);
            const wxImage shot = CaptureFromScreen(&wizard);
            ASSERT_TRUE(shot.IsOk());
            const std::string name = scheme == 0 ? "batch-options-page" : "batch-options-page-dark";
            // Saving is optional and comes before the comparison, so a picture that does not match
            // its reference can still be looked at.
            if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) shot.SaveFile(std::string(dir) + "/" + name + ".png");
            if (scheme == 0) {
                EXPECT_TRUE(MatchesReference(shot, name));
            }
        });
    }
    // Puts the first scheme back, since the setting outlasts the wizards built in the loop.
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace
}  // namespace BatchProcessOptionTest_cpp
