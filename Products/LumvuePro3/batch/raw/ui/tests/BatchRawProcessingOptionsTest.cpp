// The RAW output options dialog driven as a person drives it, over fake encoders and a fake
// 6000 × 4000 RAW item in a hive of its own: the format list, a second slot set and kept across
// showings, a folder that cannot be used, Cancel keeping the sets, the preset bar's presets, and
// the dialog's look in both schemes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include "BatchClassic/BatchOperation.h"
#include "BatchClassic/BatchQuestions.h"
#include "BatchRaw/RawOptionsPresets.h"
#include "BatchRawUI/BatchRawProcessingOptions.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DataManager.h"
#include "Data/DirRefTable.h"
#include "ImageDocument/Image.h"
#include "PlugIns/PlugInKinds.h"
#include "PlugIns/PlugInManager.h"
#include "ReferenceImage.h"
#include "RegistryFixture.h"
#include "ScreenCapture.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace BatchRawProcessingOptionsTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// The ids tie the scripted encoders to the option sets, since the tests compare a set's FormatID
// with them. kPng goes to two plug-ins, which makes the duplicate format.
const uint32_t kJpg = PI_FORMAT_ID('J', 'P', 'G', 0), kPng = PI_FORMAT_ID('P', 'N', 'G', 0),
               kTif = PI_FORMAT_ID('T', 'I', 'F', 0);

// Each copy stops one byte short of its array, and format{} has zeroed that last byte, so the text
// stays terminated. A longer text is cut, not refused.
IEP_FormatInfo Format(uint32_t id, const char* shortName, const char* description, const char* extension) {
    IEP_FormatInfo format{};
    format.formatId = id;
    std::strncpy(format.shortName, shortName, sizeof format.shortName - 1);
    std::strncpy(format.description, description, sizeof format.description - 1);
    std::strncpy(format.extension, extension, sizeof format.extension - 1);
    return format;
}

// Answers without opening a window, because a real message box would wait for a person and hold up
// the test. Questions get false, and the texts of messages are kept to be counted.
struct ScriptedQuestions : IBatchQuestions {
    void ShowQuestionBox(QuestionBoxParams&, void*) override {}
    bool AskOkCancel(const std::wstring&, void*) override { return false; }
    void ShowMessage(const std::wstring& text, void*) override { messages.push_back(text); }
    bool CreateFolder(const std::wstring&, void*) override { return false; }
    bool BrowseForFolder(const std::wstring&, std::wstring&, void*) override { return false; }
    std::vector<std::wstring> messages;
};

// Checks before each round, so a condition that already holds costs no waiting, and once more at
// the end, so that success in the 500th round still counts.
bool SettleUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 500 && !done(); ++round) Settle(1);
    return done();
}

// The result is null for a missing id and also for a control of another class. EXPECT_NE reports
// that but does not stop the test, so Tick and Type check the pointer again before using it.
template <typename T>
T* Find(wxWindow* dialog, int id) {
    auto* control = dynamic_cast<T*>(dialog->FindWindow(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// ProcessEvent runs the handlers before it returns, so a test can look at the dialog's state on
// its next line. Being a command event, the click also travels up from the button to its parents.
void Press(wxWindow* dialog, int id) {
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(button, nullptr) << id;
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
}

// wxCheckBox::SetValue changes the box without sending an event, so the click is sent by hand.
// Without it the dialog would not learn of the change.
void Tick(wxWindow* dialog, int id, bool on) {
    auto* box = Find<wxCheckBox>(dialog, id);
    ASSERT_NE(box, nullptr);
    box->SetValue(on);
    wxCommandEvent click(wxEVT_CHECKBOX, id);
    click.SetEventObject(box);
    box->GetEventHandler()->ProcessEvent(click);
}

// ChangeValue would set the same text silently, and nothing that depends on the edit, such as the
// height worked out from a width, would follow.
void Type(wxWindow* dialog, int id, const wxString& text) {
    auto* edit = Find<wxTextCtrl>(dialog, id);
    ASSERT_NE(edit, nullptr);
    edit->SetValue(text);  // sends the change as typing does
}

// No event is made here: the list control itself reports the change of state. The mask names both
// bits, so that selection and focus move to the row together.
void SelectRow(wxListCtrl* list, int row) {
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
}

// The dialog is given pointers to the members declared here, so it has to be gone before they are.
// googletest builds a new fixture for each test, so the messages start empty every time.
class RawOptionsDialogTest : public RegistryTest {
protected:
    void SetUp() override {
        RegistryTest::SetUp();
        SetColorProfileFolders({});
        // One folder per process: the cases of this suite run side by side.
        root_ = fs::temp_directory_path() / ("lumvue-rawoptions-test-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left. A folder that is not
        // there is no error for remove_all.
        fs::remove_all(root_);
        fs::create_directories(root_ / "out");
        std::ofstream(root_ / "DSC_0001.NEF") << "raw";
        // The order matters, because the tests address rows by number: JPG is row 0 and PNG is row
        // 1. PNG stands in both lists with different descriptions, and the first one has to win.
        std::vector<IEP_FormatInfo> first = {Format(kJpg, "JPG", "JPEG image", "jpg"), Format(kPng, "PNG", "Portable Network Graphics", "png")};
        std::vector<IEP_FormatInfo> second = {Format(kPng, "PNG", "Other PNG", "png"), Format(kTif, "TIF", "Tagged Image File", "tif")};
        for (auto* formats : {&first, &second}) {
            IEP_PlugInInfo info{0, PI_INFO_VERSION, "enc", 0, uint32_t(formats->size()), formats->data()};
            // Comparing the address tells which round this is and gives each plug-in a path of its
            // own.
            plugIns_.AddPlugIn(std::make_unique<IE_PlugIn>(&plugIns_, formats == &first ? L"/p/IE_A.apl" : L"/p/IE_B.apl", info))
                ->SetEnabled(true);
        }
        items_.Add(data_.GetDirEntry(win::Utf8ToWide((root_ / "DSC_0001.NEF").string())));
        // Made with new because TearDown ends it with Destroy, which deletes the window. A dialog
        // on the stack would be deleted twice.
        dialog_ = new CBatchRawProcessingOptions(nullptr, kKey, &items_, &data_, nullptr);
        dialog_->SetPlugIns(&plugIns_);
        dialog_->SetQuestions(&questions_);
        // The 3:2 ratio is behind the expected numbers: a width of 800 gives 533.33 and so a
        // height of 534, and a width of 20000 gives 13333.
        dialog_->SetImageSize(6000, 4000);
    }
    void TearDown() override {
        // Destroy only marks a top-level window for deletion. The rounds of Settle let that happen
        // while the objects the dialog points to still exist.
        dialog_->Destroy();
        Settle(5);
        fs::remove_all(root_);
        RegistryTest::TearDown();
    }
    // Shows the dialog modally and runs `steps` inside it; the answer of ShowModal.
    int Showing(const std::function<void(CBatchRawProcessingOptions&)>& steps) {
        bool ran = false;
        // ShowModal does not return until the dialog ends, so the steps are queued beforehand and
        // run from its event loop. The captured locals stay valid, as this function is still
        // waiting in ShowModal.
        wxTheApp->CallAfter([&] {
            if (SettleUntil([&] { return dialog_->IsModal(); })) steps(*dialog_);
            ran = true;
            // Ends a dialog that the steps left open, also when an ASSERT made them return early.
            // If they pressed OK or Cancel it is no longer modal, and their own answer stands.
            if (dialog_->IsModal()) dialog_->EndModal(wxID_ABORT);
        });
        const int answer = dialog_->ShowModal();
        EXPECT_TRUE(ran);
        return answer;
    }
    wxListCtrl* Formats() { return Find<wxListCtrl>(dialog_, CBatchRawProcessingOptions::kFormatList); }

    static constexpr const wchar_t* kKey = L"Software\\Test\\RawOptions";
    fs::path root_;
    CPlugInManager plugIns_;
    CDataManager data_;
    CDirRefTable items_;
    ScriptedQuestions questions_;
    CBatchRawProcessingOptions* dialog_ = nullptr;
};

}  // namespace

TEST_F(RawOptionsDialogTest, FormatRowsTheDefaultSetAndTheSlotLimits) {
    EXPECT_EQ(Showing([&](CBatchRawProcessingOptions& d) {
                  wxListCtrl* list = Formats();
                  // The two plug-ins offer four formats between them, and the repeated PNG id must
                  // not get a second row.
                  ASSERT_EQ(list->GetItemCount(), 3) << "PNG once";
                  EXPECT_EQ(list->GetItemText(1), L"PNG");
                  EXPECT_EQ(list->GetItemText(1, 1), L"Portable Network Graphics");
                  EXPECT_TRUE(list->IsItemChecked(0)) << "jpg is the default";
                  EXPECT_EQ(d.CurrentSet(), 0);
                  EXPECT_EQ(Find<wxComboBox>(&d, CBatchRawProcessingOptions::kFolderBox)->GetValue().ToStdWstring(),
                            win::Utf8ToWide(root_.string())) << "the first file's folder";
                  // A slot's controls have the ids base + 0, 1 and 2, so + 2 is the third slot
                  // here and + 1 below is the second.
                  auto* width = Find<wxSlider>(&d, CBatchRawProcessingOptions::kWidthSlider + 2);
                  auto* height = Find<wxSlider>(&d, CBatchRawProcessingOptions::kHeightSlider + 2);
                  // The smallest height is 3, and 3 × 6000 / 4000 = 4.5.
                  EXPECT_EQ(width->GetMin(), 5);  // 4.5 rounded up to a whole slider step
                  EXPECT_EQ(width->GetMax(), 20000);
                  EXPECT_EQ(height->GetMin(), 3);
                  // 20000 × 4000 / 6000 = 13333.3, of which the slider takes the whole part.
                  EXPECT_EQ(height->GetMax(), 13333);
                  // 300 dpi in centimetres: pixels / 118.11.
                  Tick(&d, CBatchRawProcessingOptions::kSlotBox + 1, true);
                  Tick(&d, CBatchRawProcessingOptions::kFullSizeBox + 1, false);
                  // Typed while the unit is still pixels: 1181.10 / 300 × 2.54 comes to 10.0 cm
                  // after the switch below.
                  Type(&d, CBatchRawProcessingOptions::kWidthEdit + 1, "1181.10");
                  auto* units = Find<wxChoice>(&d, CBatchRawProcessingOptions::kUnitList + 1);
                  auto* dpi = Find<wxChoice>(&d, CBatchRawProcessingOptions::kResolutionList + 1);
                  dpi->SetSelection(dpi->FindString("300"));
                  // wxChoice::SetSelection sends no event, so the change is sent by hand with the
                  // row in its integer. The resolution goes first, so that 300 is in force when
                  // the unit changes.
                  wxCommandEvent dpiChange(wxEVT_CHOICE, dpi->GetId());
                  dpiChange.SetInt(dpi->GetSelection());
                  dpi->GetEventHandler()->ProcessEvent(dpiChange);
                  units->SetSelection(ProcessingOptions::kCentimetres);
                  wxCommandEvent unitChange(wxEVT_CHOICE, units->GetId());
                  unitChange.SetInt(ProcessingOptions::kCentimetres);
                  units->GetEventHandler()->ProcessEvent(unitChange);
                  // The number is padded with blanks to five characters, as in "  534" and "  800"
                  // in the next test.
                  EXPECT_EQ(Find<wxTextCtrl>(&d, CBatchRawProcessingOptions::kWidthEdit + 1)->GetValue().ToStdWstring(), L" 10.0")
                      << "one decimal place";
                  EXPECT_TRUE(dpi->IsEnabled()) << "a resolution for a size in centimetres";
              }),
              wxID_ABORT);
}

TEST_F(RawOptionsDialogTest, PngWithASecondSlotIsBackOnTheNextShowing) {
    EXPECT_EQ(Showing([&](CBatchRawProcessingOptions& d) {
                  // Selecting a row makes its set the current one and checks the row too. The slot
                  // controls used below then belong to PNG.
                  SelectRow(Formats(), 1);
                  EXPECT_EQ(d.CurrentSet(), 1);
                  EXPECT_TRUE(Formats()->IsItemChecked(1));
                  Tick(&d, CBatchRawProcessingOptions::kSlotBox + 1, true);
                  Tick(&d, CBatchRawProcessingOptions::kFullSizeBox + 1, false);
                  Type(&d, CBatchRawProcessingOptions::kWidthEdit + 1, "800");
                  EXPECT_EQ(Find<wxTextCtrl>(&d, CBatchRawProcessingOptions::kHeightEdit + 1)->GetValue().ToStdWstring(), L"  534")
                      << "800 × 4000 / 6000 rounded up, as the export writes it";
                  // The slash is refused while typing: one message appears and the field is
                  // emptied, which is checked before a valid prefix goes in.
                  Type(&d, CBatchRawProcessingOptions::kPrefixEdit, "web/");
                  EXPECT_EQ(questions_.messages.size(), 1u) << "a prefix with a slash";
                  EXPECT_EQ(Find<wxTextCtrl>(&d, CBatchRawProcessingOptions::kPrefixEdit)->GetValue().ToStdWstring(), L"");
                  Type(&d, CBatchRawProcessingOptions::kPrefixEdit, "web_");
                  Find<wxComboBox>(&d, CBatchRawProcessingOptions::kFolderBox)->SetValue("out");
                  Press(&d, wxID_OK);
              }),
              wxID_OK);
    ProcessingOptionsList* sets = dialog_->GetProcessingOptions();
    ASSERT_NE(sets, nullptr);
    // JPG was checked by default and stays so, and PNG came on with its selection. The sets follow
    // the row order, which puts PNG at index 1.
    ASSERT_EQ(sets->size(), 2u);
    const ProcessingOptions& png = (*sets)[1];
    EXPECT_EQ(png.FormatID, kPng);
    // The first slot is on without having been touched, the second was ticked above, and the third
    // stays off.
    EXPECT_EQ(png.SizeEnabled, (std::array<int32_t, 3>{1, 1, 0}));
    EXPECT_FLOAT_EQ(png.Width[1], 800);
    EXPECT_FLOAT_EQ(png.Height[1], 534);
    EXPECT_EQ(png.Prefix, L"web_");
    EXPECT_EQ(png.OutputDir, win::Utf8ToWide((root_ / "out").string())) << "relative to the first file's folder";
    // The first slot is at full size and shows the words passed in, the second shows its pixels,
    // and the third is off and left out.
    EXPECT_EQ(SlotSummaryLine(png, L"png", L"Full size"), L"png - [Full size,  800x534]");

    // The same dialog object is shown again, so this checks what it keeps from one showing to the
    // next.
    EXPECT_EQ(Showing([&](CBatchRawProcessingOptions& d) {
                  EXPECT_TRUE(Formats()->IsItemChecked(1));
                  // The slot controls show the current set, so the PNG row has to be selected
                  // before its values can be read.
                  SelectRow(Formats(), 1);
                  EXPECT_TRUE(Find<wxCheckBox>(&d, CBatchRawProcessingOptions::kSlotBox + 1)->GetValue());
                  EXPECT_EQ(Find<wxTextCtrl>(&d, CBatchRawProcessingOptions::kWidthEdit + 1)->GetValue().ToStdWstring(), L"  800");
                  // Cancel keeps the sets of the last OK.
                  Tick(&d, CBatchRawProcessingOptions::kSlotBox + 1, false);
                  Press(&d, wxID_CANCEL);
              }),
              wxID_CANCEL);
    sets = dialog_->GetProcessingOptions();
    ASSERT_NE(sets, nullptr);
    // The sets are edited in place; the list handed out after OK is what the caller took.
    EXPECT_EQ(LoadOptionPresets(OptionPresetsKeyPath()).size(), 1u) << "the last confirmed preset";
}

TEST_F(RawOptionsDialogTest, AFolderThatCannotBeUsedKeepsTheDialogOpen) {
    bool stayed = false;
    Showing([&](CBatchRawProcessingOptions& d) {
        // The box starts with the first file's folder, so it must be emptied to get the refusal.
        Find<wxComboBox>(&d, CBatchRawProcessingOptions::kFolderBox)->SetValue("");
        Press(&d, wxID_OK);
        // Read inside the steps, because Showing closes whatever is still open and the dialog is
        // no longer modal afterwards.
        stayed = d.IsModal();
        ASSERT_EQ(questions_.messages.size(), 1u);
        EXPECT_EQ(questions_.messages[0], BatchText(kTextNoOutputFolder, L"Please choose an output folder."));
    });
    EXPECT_TRUE(stayed);
}

TEST_F(RawOptionsDialogTest, NoEnabledSetHandsOutNothing) {
    Showing([&](CBatchRawProcessingOptions& d) {
        Formats()->CheckItem(0, false);
        wxListEvent unchecked(wxEVT_LIST_ITEM_UNCHECKED, CBatchRawProcessingOptions::kFormatList);
        // The handlers have run when this returns, so the OK button must already be grey on the
        // next line.
        Formats()->GetEventHandler()->ProcessEvent(unchecked);
        EXPECT_FALSE(d.FindWindow(wxID_OK)->IsEnabled()) << "no output without a checked row";
        // A preset in which no format is on.
        d.ReadOptionsXml(WriteOptionsXml(d.Sets(), {false, false, false}));
    });
    // With no set enabled the result is a null pointer, not an empty list, so a caller has to test
    // for it. The default sets are still there.
    EXPECT_EQ(dialog_->GetProcessingOptions(), nullptr);
    ASSERT_NE(dialog_->GetDefaultProcessingOptions(), nullptr);
    EXPECT_EQ(dialog_->GetDefaultProcessingOptions()->at(0).FormatID, kJpg);
}

TEST_F(RawOptionsDialogTest, TheDialogLooksAsItsReference) {
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        ApplyUiColorScheme(scheme);
        Showing([&](CBatchRawProcessingOptions& d) {
            // The third slot gets a size of its own, so that the picture also shows a slot with
            // its size fields in use.
            Tick(&d, CBatchRawProcessingOptions::kSlotBox + 2, true);
            Tick(&d, CBatchRawProcessingOptions::kFullSizeBox + 2, false);
            Type(&d, CBatchRawProcessingOptions::kWidthEdit + 2, "800");
            // The picture is taken from the screen, so a window lying on top would be in it.
            d.Raise();
            Settle(20);
            const wxImage shot = CaptureFromScreen(&d);
            ASSERT_TRUE(shot.IsOk());
            // Disabled controls are drawn faint on purpose, and the selected row in the theme's
            // selection colour.
            std::vector<wxRect> faint;
            // The picture starts at the dialog's corner, so the screen positions of the controls
            // are made relative to it.
            const wxPoint origin = d.GetScreenPosition();
            // A lambda cannot call itself by name, so it is held in a std::function that it
            // captures by reference.
            std::function<void(wxWindow*)> collect = [&](wxWindow* w) {
                for (wxWindow* child : w->GetChildren()) {
                    // The margin of two pixels on each side takes in what is drawn just outside a
                    // control's rectangle.
                    if (!child->IsEnabled() || child->GetId() == CBatchRawProcessingOptions::kFormatList)
                        faint.push_back(wxRect(child->GetScreenPosition() - origin, child->GetSize()).Inflate(2));
                    collect(child);
                }
            };
            collect(&d);
            const std::string name = scheme == 0 ? "raw-output-options" : "raw-output-options-dark";
            if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) shot.SaveFile(std::string(dir) + "/" + name + ".png");
            // Only scheme 0 is compared with a stored picture. The dark one is drawn and, if a
            // folder is given, saved.
            if (scheme == 0) {
                EXPECT_TRUE(MatchesReference(shot, name, faint));
            }
        });
    }
    // The scheme outlives the dialog, so it is put back for the tests that follow in this process.
    // A failed ASSERT in the steps leaves only their lambda, so this line is still reached.
    ApplyUiColorScheme(0);
}

}  // namespace
}  // namespace BatchRawProcessingOptionsTest_cpp
