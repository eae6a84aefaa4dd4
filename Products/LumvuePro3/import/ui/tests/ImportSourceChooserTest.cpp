// The source chooser over cards that are folders of the test's own in a mount table of its own, and
// cameras of the in-memory device layer: no source tells so, one with files is taken at once, only
// cameras without files answer 2, and several open the choice dialog, whose rows keep two cameras
// of one name apart; the dialog refills while shown and takes a double click; light and dark shots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/listbox.h>

#include "ChromeUI/UiDrawing.h"
#include "Data/DataManager.h"
#include "Data/WiaController.h"
#include "DataTesting/WiaFake.h"
#include "FakeCatalog.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImportUI/ImportDeviceSelectDlg.h"
#include "ImportWindowTesting.h"
#include "ModalTesting.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "TestVolumes.h"
#include "Win/TextCodec.h"

namespace ImportSourceChooserTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::Pump;
using testing_frame::PumpUntil;
using namespace std::chrono_literals;

class SourceChooser : public testing_frame::FrameHarness {
protected:
    SourceChooser() : FrameHarness("lumvue-import-source") {}
    void SetUp() override {
        FrameHarness::SetUp();
        card_ = folder_ / "card";
        empty_ = folder_ / "empty";
        fs::create_directories(card_ / "DCIM");
        fs::create_directories(empty_);
        // The listing is the import's own: the files of the drive's root.
        std::ofstream(card_ / "IMG_0001.jpg") << "jpeg";
        // Both cards are removable (8:17 in the fake /sys); the first has the label NIKON.
        mounts_ = {Mount(L"/", L"ext4", dev_.BareDevice("vda1"), 1),
                   Mount(Wide(card_), L"vfat", dev_.Device("sdb1", "1234-ABCD", "NIKON"), 17),
                   Mount(Wide(empty_), L"vfat", dev_.BareDevice("sdc1"), 17)};
        data_.GetFolderFactory().SetMountSource([this] { return mounts_; }, dev_.Sources());
        data_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        devices_ = CWIAController::GetInstance(&data_);
        devices_->SetBackend(fake_);
        parent_ = new wxFrame(nullptr, wxID_ANY, "import", wxPoint(40, 40), wxSize(500, 400));
        parent_->Show();
        previous_ = SetMessageBoxHandler([this](wxWindow*, const std::wstring& text, const std::wstring&, UINT type) {
            messages_.push_back({text, type});
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxHandler(previous_);
        CWIAController::DestroyInstance();
        parent_->Destroy();
        wxTheApp->Yield(true);
        FrameHarness::TearDown();
    }
    static std::wstring Wide(const fs::path& path) { return win::Utf8ToWide(path.string()); }
    // A camera named `name`, with `files` pictures on it.
    void Camera(const std::wstring& id, const std::wstring& name, int files) {
        using namespace wia;
        const ItemKey root = fake_->AddDevice({{L"Unique Device ID", id}, {L"Description", name}},
                                              {{kDeviceType, 0x20000}, {kItemFlags, kRoot | kFolder}});
        for (int i = 0; i < files; ++i)
            fake_->AddItem(root, {{kItemFlags, kFile}, {kItemName, L"IMG_" + std::to_wstring(i)},
                                  {kFileNameExtension, std::wstring(L"JPG")}, {kItemSize, 10}}, "x");
    }
    struct Choice {
        int answer;
        int kind;
        std::wstring path, label;
    };
    Choice Choose(int kind) {
        Choice choice{0, kind, L"unset", L"unset"};
        choice.answer = ChooseImportSource(&choice.kind, &data_, &choice.path, &choice.label, parent_, devices_);
        return choice;
    }

    fs::path card_, empty_;
    DeviceTree dev_;
    std::vector<MountEntry> mounts_;
    FakeCatalog catalog_;
    CDataManager data_{&catalog_};
    std::shared_ptr<wia::FakeBackend> fake_ = std::make_shared<wia::FakeBackend>();
    CWIAController* devices_ = nullptr;
    wxFrame* parent_ = nullptr;
    MessageBoxHandler previous_;
    struct Message {
        std::wstring text;
        UINT type;
    };
    std::vector<Message> messages_;
};

TEST_F(SourceChooser, NoSourceIsToldAndOneWithFilesIsTakenAtOnce) {
    // Only the empty card: nothing to import.
    const MountEntry card = mounts_[1];
    mounts_.erase(mounts_.begin() + 1);
    Choice none = Choose(2);
    EXPECT_EQ(none.answer, kImportSourceNone);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].type & MB_ICONINFORMATION, UINT(MB_ICONINFORMATION));
    EXPECT_EQ(none.path, L"unset");

    // The card with a picture beside the empty one: no dialog, no message.
    messages_.clear();
    mounts_.insert(mounts_.begin() + 1, card);
    bool asked = false;
    auto waiting = WhenModal<CImportDeviceSelectDlg>([&](CImportDeviceSelectDlg& dialog) {
        asked = true;
        dialog.EndModal(wxID_CANCEL);
    });
    const Choice one = Choose(2);
    *waiting = false;
    EXPECT_FALSE(asked);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(one.answer, kImportSourceChosen);
    EXPECT_EQ(one.kind, 2);
    EXPECT_EQ(one.path, Wide(card_) + L"/");
    EXPECT_EQ(one.label, L"NIKON (" + Wide(card_) + L"/)");
}

TEST_F(SourceChooser, OnlyCamerasWithoutFilesAnswerTwoWithoutAMessage) {
    mounts_.erase(mounts_.begin() + 1);
    Camera(L"Canon@usb:001,004", L"Canon EOS", 0);
    const Choice choice = Choose(2);
    EXPECT_EQ(choice.answer, kImportSourceEmptyCamera);
    EXPECT_TRUE(messages_.empty());
}

// A card and two cameras of one name: three rows in the candidates' order; a double click on the
// second camera's row takes that camera by its id, as a camera.
TEST_F(SourceChooser, SeveralSourcesAreChosenInTheDialogAndACameraByItsID) {
    Camera(L"Canon EOS@usb:001,004", L"Canon EOS", 2);
    Camera(L"Canon EOS@usb:001,007", L"Canon EOS", 1);
    Camera(L"Empty@usb:002,001", L"Empty", 0);
    std::vector<wxString> rows;
    auto waiting = WhenModal<CImportDeviceSelectDlg>([&](CImportDeviceSelectDlg& dialog) {
        wxListBox* list = dialog.GetList();
        for (unsigned i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetString(i));
        EXPECT_EQ(list->GetSelection(), 0) << "the first row is selected";
        import_testing::SaveSchemeShots(&dialog, "import-device-choice");
        list->SetSelection(2);
        wxCommandEvent click(wxEVT_LISTBOX_DCLICK, CImportDeviceSelectDlg::kListId);
        click.SetEventObject(list);
        click.SetInt(2);
        list->GetEventHandler()->ProcessEvent(click);
    });
    const Choice choice = Choose(2);
    *waiting = false;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], L"NIKON (" + Wide(card_) + L"/)");
    EXPECT_EQ(rows[1], L"Canon EOS");
    EXPECT_EQ(rows[2], L"Canon EOS");
    EXPECT_EQ(choice.answer, kImportSourceChosen);
    EXPECT_EQ(choice.kind, 16);
    EXPECT_EQ(choice.path, L"Canon EOS@usb:001,007");
    EXPECT_EQ(choice.label, L"Canon EOS");

    // Cancelled: nothing chosen.
    waiting = WhenModal<CImportDeviceSelectDlg>([](CImportDeviceSelectDlg& dialog) { dialog.EndModal(wxID_CANCEL); });
    EXPECT_EQ(Choose(2).answer, kImportSourceNone);
    *waiting = false;
}

// OK without a selected row keeps the dialog open; candidates set while it is shown fill it again.
TEST_F(SourceChooser, TheDialogRefillsWhileShownAndNeedsARowForOK) {
    CImportDeviceSelectDlg dialog(parent_, 2, [](const TDevice& device) { return device.path; });
    dialog.SetDevices({{L"/a/", 2, 0, {}}, {L"/b/", 2, 0, {}}});
    bool openWithoutRow = false;
    unsigned refilled = 0;
    const int result = testing_frame::RunModal(dialog, [&] {
        dialog.SetDevices({{L"/c/", 2, 0, {}}, {L"/d/", 2, 0, {}}, {L"/e/", 5, 0, {}}});
        refilled = dialog.GetList()->GetCount();
        dialog.GetList()->SetSelection(wxNOT_FOUND);
        testing_frame::Click(&dialog, wxID_OK);
        openWithoutRow = dialog.IsModal();
        dialog.GetList()->SetSelection(2);
        testing_frame::Click(&dialog, wxID_OK);
    });
    EXPECT_EQ(refilled, 3u);
    EXPECT_TRUE(openWithoutRow);
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetChosenRow(), 2);
    EXPECT_EQ(dialog.GetChosenKind(), 5);
    EXPECT_EQ(dialog.GetChosenPath(), L"/e/");
    EXPECT_EQ(dialog.GetChosenLabel(), L"/e/");
}

}  // namespace
}  // namespace ImportSourceChooserTest_cpp
