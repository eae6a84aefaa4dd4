// The embedding's dialogs as the X server shows them: the confirmation in prompt and selection
// modes, the progress after 2 of 4 files with the worker held on the third, the summary with
// failures and its error log; each compared with its reference picture.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include "Browser/EmbedInFiles.h"
#include "BrowserUI/EmbedDialogs.h"
#include "ControlsUI/VykProgress.h"
#include "LooksRight.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"

namespace EmbedDialogsTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::PumpUntil;

namespace {

// Builds each dialog with fixed data, compares a screen capture of it with a stored picture and
// checks its labels and controls. Shown supplies most of the pictures: it shows the dialog, pumps
// events until the window is on screen, pumps once more and then captures. The progress test
// captures directly, because its picture has to wait for a real worker that a HeldFile brings to a
// standstill. Dialogs are made with new and ended with Destroy, since wxWidgets deletes a
// top-level window later, from the event loop.
wxImage Shown(wxDialog* dialog) {
    dialog->Show();
    EXPECT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); }));
    testing_frame::Pump();
    return CaptureFromScreen(dialog);
}

// The two cases cover both modes: 12 waiting files with 3 remote, and one selected file with none
// remote, which also brings out the singular wording.
TEST(EmbedDialogs, TheConfirmationSaysWhatWaitsAndKeepsItsBoxes) {
    struct Case {
        const char* name;
        int total, remote;
        bool prompt, selection;
        std::string count, remoteText;
    } cases[] = {
        {"embed-confirm-prompt", 12, 3, true, false, "12 files have information waiting.",
         "3 of them lie on network volumes."},
        {"embed-confirm-selection", 1, 0, false, true, "One selected file has information waiting.",
         "0 of them lie on network volumes."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* dialog = new CEmbedVykInfoDialog(nullptr, c.total, c.remote, true, false, c.prompt, true, c.selection);
        const wxImage shot = Shown(dialog);
        // The cast and the call rely on the dialog having a wxStaticText under the given id.
        auto label = [&](int id) { return static_cast<wxStaticText*>(dialog->FindWindow(id))->GetLabel().ToStdString(); };
        EXPECT_EQ(label(CEmbedVykInfoDialog::kCountText), c.count);
        EXPECT_EQ(label(CEmbedVykInfoDialog::kRemoteText), c.remoteText);
        // Nothing on a network volume: the box decides nothing and keeps its value.
        EXPECT_EQ(dialog->IncludeRemoteBox()->IsEnabled(), c.remote != 0);
        EXPECT_TRUE(dialog->IncludeRemoteBox()->GetValue());
        EXPECT_EQ(dialog->DontPromptBox()->IsShown(), c.prompt);
        EXPECT_TRUE(looks::ControlsInsideTheirWindows(dialog));
        // A disabled box's label is meant to be faint.
        std::vector<wxRect> faint;
        // The rectangle is measured from the dialog's own corner, so the dialog's screen position
        // is taken off the box's. With 3 remote files the list stays empty.
        if (!c.remote)
            faint.push_back(wxRect(dialog->IncludeRemoteBox()->GetScreenPosition() - dialog->GetScreenPosition(),
                                   dialog->IncludeRemoteBox()->GetSize()));
        EXPECT_TRUE(MatchesReference(shot, c.name, faint));
        dialog->Destroy();
    }
}

// A file that holds the worker on its write until the test lets it go.
struct HeldFile : IEmbedFile {
    // Null lets the write finish at once. The flag belongs to the test and must outlive the worker
    // that uses the file.
    std::atomic<bool>* release = nullptr;
    std::wstring name;
    explicit HeldFile(std::wstring n, std::atomic<bool>* r = nullptr) : release(r), name(std::move(n)) {}
    std::wstring Path() override { return L"/home/ann/Pictures/" + name; }
    std::wstring FileName() override { return name; }
    std::wstring Folder() override { return L"/home/ann/Pictures"; }
    std::optional<bool> IsPending() override { return true; }
    bool CanTakeInformation() override { return true; }
    void ClearPending() override {}
    bool IsVolumeMounted() override { return true; }
    // Gives 0 for a write that ran to its end and no value for a stopped one. The wait asks stop()
    // on its way round, so a cancel frees the worker even while the flag is still false; asking
    // again afterwards keeps a cancelled file from being reported as written.
    std::optional<int> Write(bool, const std::function<bool()>& stop) override {
        while (release && !release->load() && !stop()) std::this_thread::yield();
        return stop() ? std::nullopt : std::optional<int>(0);
    }
};

TEST(EmbedDialogs, TheProgressShowsTwoOfFourAndCancelStopsTheWorker) {
    // Declared before the worker so that it is destroyed after it. It stays false throughout, so
    // the hold on c.jpg ends through the cancel.
    std::atomic<bool> release{false};
    CEmbedWorker worker({std::make_shared<HeldFile>(L"a.jpg"), std::make_shared<HeldFile>(L"b.jpg"),
                         std::make_shared<HeldFile>(L"c.jpg", &release), std::make_shared<HeldFile>(L"d.jpg")},
                        {}, true, false);
    auto* dialog = new CEmbedVykInfoInFiles(nullptr, worker);
    dialog->Show();
    dialog->InitDialog();
    // a.jpg and b.jpg finish at once and c.jpg holds, so the count rests at 2 of 4, or 50%, and
    // the picture does not race the worker.
    ASSERT_TRUE(PumpUntil([&] { return dialog->ProgressText()->GetLabel() == "2 of 4 files (50%)"; }));
    // Waited for separately, as the count alone does not show that the dialog has already named
    // c.jpg.
    ASSERT_TRUE(PumpUntil([&] { return dialog->CurrentFileText()->GetLabel() == "/home/ann/Pictures/c.jpg"; }));
    // The bar has filled to its place.
    for (int i = 0; i < 10; ++i) dialog->Progress()->OnFillTimer();
    testing_frame::Pump();
    EXPECT_TRUE(MatchesReference(CaptureFromScreen(dialog), "embed-progress"));
    dialog->CancelRun();
    // No events are pumped in between, so CancelRun itself must have ended the run by the time it
    // returns.
    EXPECT_FALSE(dialog->IsRunning());
    EXPECT_TRUE(worker.IsCancelled());
    // The interrupted c.jpg does not count as attempted, and d.jpg was not reached.
    EXPECT_EQ(worker.Attempted(), 2);
    // The calls the worker queued before it stopped find the dialog gone without harm.
    dialog->Destroy();
    testing_frame::Pump();
}

TEST(EmbedDialogs, TheSummaryCountsTheFailuresWhoseLogListsAndSavesThem) {
    const std::vector<EmbedErrorRecord> failures = {{L"photo.apd", 9, L"/home/ann/Pictures"},
                                                    {L"gone.jpg", 2, L"/home/ann/Pictures/Trips"},
                                                    {L"a,b.jpg", 7, L"/media/share"}};
    auto* summary = new CEmbedSummary(nullptr, 10, 8, failures);
    EXPECT_TRUE(MatchesReference(Shown(summary), "embed-summary"));
    auto label = [&](int id) { return static_cast<wxStaticText*>(summary->FindWindow(id))->GetLabel().ToStdString(); };
    EXPECT_EQ(label(CEmbedSummary::kTotalText), "10");
    // 8 of 10 files were attempted, which the dialog marks with an asterisk; the 5 written below
    // are those 8 less the 3 failures.
    EXPECT_EQ(label(CEmbedSummary::kAttemptedText), "8*");
    EXPECT_EQ(label(CEmbedSummary::kWrittenText), "5");
    EXPECT_EQ(label(CEmbedSummary::kFailedText), "3");
    EXPECT_TRUE(summary->FindWindow(CEmbedSummary::kShowLogButton)->IsEnabled());
    summary->Destroy();
    // Without failures there is no log to open, and the button must be disabled from construction
    // on, as this dialog is not shown first.
    auto* clean = new CEmbedSummary(nullptr, 4, 4, {});
    EXPECT_FALSE(clean->FindWindow(CEmbedSummary::kShowLogButton)->IsEnabled());
    clean->Destroy();

    auto* log = new CEmbedErrorLog(nullptr, failures);
    EXPECT_TRUE(MatchesReference(Shown(log), "embed-error-log"));
    ASSERT_EQ(log->List()->GetItemCount(), 3);
    // Row 1 is the second record, so the rows keep the order of the vector; the columns are file
    // name, message for the error code, and folder.
    EXPECT_EQ(log->List()->GetItemText(1, 0), "gone.jpg");
    EXPECT_EQ(log->List()->GetItemText(1, 1), EmbedErrorMessage(2));
    EXPECT_EQ(log->List()->GetItemText(1, 2), "/home/ann/Pictures/Trips");
    // "log" with the CSV filter becomes log.csv.
    const fs::path folder = fs::temp_directory_path() / ("embed-log-" + std::to_string(::getpid()));
    // The process id in the folder name keeps test runs at the same time apart.
    fs::create_directories(folder);
    EXPECT_TRUE(log->SaveAs((folder / "log").wstring(), EmbedLogFilter::csv));
    EXPECT_TRUE(fs::exists(folder / "log.csv"));
    fs::remove_all(folder);
    log->Destroy();
}

}  // namespace
}  // namespace
}  // namespace EmbedDialogsTest_cpp
