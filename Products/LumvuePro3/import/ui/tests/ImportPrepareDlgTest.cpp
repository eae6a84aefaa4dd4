// The prepare window over a folder of 2,000 small files made by the test, listed by a real
// session on the window's worker: Cancel pressed while the worker prepares ends with Cancel and
// the session cancelled; Cancel pressed once the preparation finished ends with OK and leaves the
// session as it was; a preparation that throws ends with Cancel; no worker is left after any.
// Light and dark shots of the running window.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <wx/frame.h>
#include <wx/stattext.h>

#include "ChromeUI/UiDrawing.h"
#include "ControlsUI/EZSnakeCtrl.h"
#include "Data/DataManager.h"
#include "FakeCatalog.h"
#include "Import/ImportFileListModel.h"
#include "Import/ImportSession.h"
#include "ImportTestFrame.h"
#include "ImportUI/ImportPrepareDlg.h"
#include "ImportWindowTesting.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "Win/TextCodec.h"

namespace ImportPrepareDlgTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::Pump;
using testing_frame::PumpUntil;
using namespace std::chrono_literals;

// The session over the folder, listed by its file list. With `holdUntilCancelled` the worker
// waits, once the session exists, until the session is cancelled: the cancel lands mid-way on
// every schedule.
class FolderPreparation : public IImportPreparation {
public:
    FolderPreparation(IBrowser* frame, std::wstring folder, bool holdUntilCancelled, bool fail = false)
        : m_frame(frame), m_folder(std::move(folder)), m_hold(holdUntilCancelled), m_fail(fail) {}
    void CreateSession(const std::function<void(CImportSession&)>& made) override {
        if (m_fail) throw std::runtime_error("the source went away");
        session = std::make_unique<CImportSession>(m_frame, m_folder.c_str(), CImportFileListModel::Factory());
        session->SetSourceKind(17);
        made(*session);
        exists = true;
        while (m_hold && !session->IsCancelled()) std::this_thread::yield();
        IImportFileList* list = session->GetFileListController();
        listed = list ? list->GetItemCount(1) : -1;
    }

    std::unique_ptr<CImportSession> session;  // the worker's until it is joined
    std::atomic<bool> exists{false};
    int listed = -1;

private:
    IBrowser* m_frame;
    std::wstring m_folder;
    bool m_hold, m_fail;
};

class PrepareWindow : public testing_frame::FrameHarness {
protected:
    static constexpr int kFiles = 2000;
    PrepareWindow() : FrameHarness("lumvue-import-prepare") {}
    void SetUp() override {
        FrameHarness::SetUp();
        source_ = folder_ / "card";
        fs::create_directories(source_);
        for (int i = 0; i < kFiles; ++i) std::ofstream(source_ / ("IMG_" + std::to_string(1000 + i) + ".jpg")) << "j";
        data_.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
        parent_ = new wxFrame(nullptr, wxID_ANY, "import", wxPoint(40, 40), wxSize(500, 400));
        parent_->Show();
    }
    void TearDown() override {
        parent_->Destroy();
        wxTheApp->Yield(true);
        FrameHarness::TearDown();
    }
    std::wstring Source() const { return win::Utf8ToWide(source_.string()); }

    fs::path source_;
    FakeCatalog catalog_;
    CDataManager data_{&catalog_};
    ImportTestFrame frame_{&data_};
    wxFrame* parent_ = nullptr;
};

TEST_F(PrepareWindow, CancelWhilePreparingEndsWithCancelAndNoWorkerLeft) {
    FolderPreparation preparation(&frame_, Source(), true);
    CImportPrepareDlg dialog(parent_, &preparation);
    wxString cancellingText;
    bool workerEnded = false;
    dialog.CallAfter([&] {
        ASSERT_TRUE(PumpUntil([&] { return preparation.exists.load() && dialog.IsShownOnScreen(); }));
        import_testing::SaveSchemeShots(&dialog, "import-prepare");
        testing_frame::Click(&dialog, CImportPrepareDlg::kCancelId);
        cancellingText = dialog.FindWindow(CImportPrepareDlg::kTextId)->GetLabel();
        workerEnded = !dialog.IsWorkerRunning();
        // A second press finds the worker ended and returns at once.
        testing_frame::Click(&dialog, CImportPrepareDlg::kCancelId);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
    EXPECT_FALSE(dialog.IsWorkerRunning());
    EXPECT_TRUE(workerEnded) << "Cancel returns once the worker has ended";
    EXPECT_NE(cancellingText, wxString(L"")) << "the cancelling text is shown";
    ASSERT_NE(preparation.session, nullptr);
    EXPECT_TRUE(preparation.session->IsCancelled());
}

TEST_F(PrepareWindow, CancelAfterThePreparationFinishedEndsWithOK) {
    FolderPreparation preparation(&frame_, Source(), false);
    CImportPrepareDlg dialog(parent_, &preparation);
    dialog.CallAfter([&] {
        // Inside this handler the posted result waits: Cancel comes between the two.
        while (!dialog.IsPrepared()) std::this_thread::yield();
        testing_frame::Click(&dialog, CImportPrepareDlg::kCancelId);
    });
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_FALSE(dialog.IsWorkerRunning());
    ASSERT_NE(preparation.session, nullptr);
    EXPECT_FALSE(preparation.session->IsCancelled()) << "a finished preparation is not cancelled after the fact";
    EXPECT_EQ(preparation.listed, kFiles);
}

TEST_F(PrepareWindow, AFinishedOrFailedPreparationEndsTheWindowByItself) {
    const struct {
        bool fail;
        int result;
    } cases[] = {{false, wxID_OK}, {true, wxID_CANCEL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fail);
        FolderPreparation preparation(&frame_, Source(), false, c.fail);
        CImportPrepareDlg dialog(parent_, &preparation);
        EXPECT_EQ(dialog.ShowModal(), c.result);
        EXPECT_FALSE(dialog.IsWorkerRunning());
        EXPECT_EQ(dialog.GetSnake()->GetSize(), CImportPrepareDlg::kSnakeLength);
        EXPECT_EQ(dialog.GetSnake()->GetMax(), CImportPrepareDlg::kSnakeRange);
        EXPECT_EQ(preparation.listed, c.fail ? -1 : kFiles);
    }
}

}  // namespace
}  // namespace ImportPrepareDlgTest_cpp
