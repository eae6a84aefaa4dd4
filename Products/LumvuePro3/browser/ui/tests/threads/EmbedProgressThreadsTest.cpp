// The embedding's progress dialog and its worker on their two threads: Cancel (the button or the
// window's close box) while the worker writes a file, and the worker still reporting as the
// dialog goes. The worker's queued calls must never reach a dialog that is gone, and nothing the
// two threads share may race. Run under ThreadSanitizer by the sanitizer build of the window
// libraries.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "Browser/EmbedInFiles.h"
#include "BrowserUI/EmbedDialogs.h"
#include "ProgramTesting/ToolkitWaits.h"

namespace EmbedProgressThreadsTest_cpp {
namespace {

using testing_frame::PumpUntil;

namespace {

// A file whose write takes a little while; `holding` files wait in their write until the run is
// cancelled, saying they have begun.
struct SlowFile : IEmbedFile {
    std::atomic<bool>* writing = nullptr;
    std::atomic<int> writes{0};
    explicit SlowFile(std::atomic<bool>* holding = nullptr) : writing(holding) {}
    std::wstring Path() override { return L"/home/ann/Pictures/tide.jpg"; }
    std::wstring FileName() override { return L"tide.jpg"; }
    std::wstring Folder() override { return L"/home/ann/Pictures"; }
    std::optional<bool> IsPending() override { return true; }
    bool CanTakeInformation() override { return true; }
    void ClearPending() override {}
    bool IsVolumeMounted() override { return true; }
    std::optional<int> Write(bool, const std::function<bool()>& stop) override {
        if (writing) {
            writing->store(true);
            while (!stop()) std::this_thread::yield();
            return std::nullopt;
        }
        std::this_thread::yield();
        if (stop()) return std::nullopt;
        ++writes;
        return 0;
    }
};

// Calls `step` from the dialog's own event loop until it says it is done.
void WhileModal(wxWindow* window, std::function<bool()> step) {
    window->CallAfter([window, step] {
        if (!step()) WhileModal(window, step);
    });
}

TEST(EmbedProgressThreadsTest, CancelWhileTheWorkerWritesStopsItBeforeTheDialogEnds) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "the close box" : "the Cancel button");
        std::atomic<bool> writing{false};
        std::vector<std::shared_ptr<SlowFile>> slow;
        std::vector<std::shared_ptr<IEmbedFile>> files;
        for (int i = 0; i < 40; ++i) {
            slow.push_back(std::make_shared<SlowFile>(i == 20 ? &writing : nullptr));
            files.push_back(slow.back());
        }
        CEmbedWorker worker(files, {}, true, false);
        auto* dialog = new CEmbedVykInfoInFiles(nullptr, worker);
        const wxWeakRef<CEmbedVykInfoInFiles> alive(dialog);
        WhileModal(dialog, [&] {
            if (!writing.load()) return false;
            if (closeBox) {
                dialog->Close();
            } else {
                wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
                click.SetEventObject(dialog->FindWindow(wxID_CANCEL));
                dialog->FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(click);
            }
            return true;
        });
        EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
        // The worker has stopped by the time the dialog ends: its counts are whole and final.
        EXPECT_FALSE(dialog->IsRunning());
        EXPECT_TRUE(worker.IsCancelled());
        EXPECT_EQ(worker.Attempted(), 20);
        int written = 0;
        for (const auto& file : slow) written += file->writes.load();
        EXPECT_EQ(written, 20);
        // The reports it queued before it stopped are dropped with the dialog.
        dialog->Destroy();
        ASSERT_TRUE(PumpUntil([&] { return !alive; }));
        testing_frame::Pump();
    }
}

TEST(EmbedProgressThreadsTest, TheWorkersReportsAfterTheDialogClosedReachNothing) {
    // Thousands of files written at once, then one the worker is still writing as the dialog goes:
    // their reports wait in the queue, unshown.
    std::atomic<bool> writing{false};
    std::vector<std::shared_ptr<IEmbedFile>> files;
    for (int i = 0; i < 5000; ++i) files.push_back(std::make_shared<SlowFile>());
    files.push_back(std::make_shared<SlowFile>(&writing));
    CEmbedWorker worker(files, {}, true, false);
    auto* dialog = new CEmbedVykInfoInFiles(nullptr, worker);
    const wxWeakRef<CEmbedVykInfoInFiles> alive(dialog);
    dialog->Show();
    dialog->InitDialog();
    while (!writing.load()) std::this_thread::yield();
    ASSERT_TRUE(dialog->IsRunning());
    EXPECT_EQ(dialog->ProgressText()->GetLabel(), "0 of 5001 files (0%)");
    dialog->Destroy();
    ASSERT_TRUE(PumpUntil([&] { return !alive; }));
    // The dialog stopped the worker and waited for it as it went.
    EXPECT_TRUE(worker.IsCancelled());
    EXPECT_EQ(worker.Attempted(), 5000);
    testing_frame::Pump();
}

}  // namespace
}  // namespace
}  // namespace EmbedProgressThreadsTest_cpp
