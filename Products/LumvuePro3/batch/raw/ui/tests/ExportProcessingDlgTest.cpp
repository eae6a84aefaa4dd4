// The RAW export's progress dialog over a scripted codec: the run goes on its own thread, the
// dialog ends in its summary with the counts of what was logged, opens the log, and looks as
// its reference in both schemes. The sanitizer builds run these tests: the worker's reports
// reach the window through its queue, and it is joined before the window goes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <array>
#include <atomic>
#include <functional>

#include <thread>

#include <wx/app.h>
#include <wx/stattext.h>

#include "BatchRawUI/ExportProcessingDlg.h"
#include "ChromeUI/UiDrawing.h"
#include "Data/DataManager.h"
#include "Data/DirRefTable.h"
#include "ReferenceImage.h"
#include "ScreenCapture.h"
#include "Win/TextCodec.h"
#include "WindowTesting.h"

namespace ExportProcessingDlgTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Pictures are 600 × 400; every `failEvery`th save fails, half-written.
struct FailingCodec : IRawExportCodec {
    explicit FailingCodec(int every = 2) : failEvery(every) {}
    std::wstring Extension(uint32_t) override { return L"jpg"; }
    bool Decode(const std::wstring&, RawExportImage& image, std::wstring&) override {
        image.width = 600;
        image.height = 400;
        return true;
    }
    bool Develop(RawExportImage&, const std::wstring&, bool, std::wstring&) override { return true; }
    bool ConvertForEncoder(RawExportImage&, ProcessingOptions&, std::wstring&) override { return true; }
    bool Resample(const RawExportImage&, int32_t w, int32_t h, RawExportImage& out, std::wstring&) override {
        out.width = w;
        out.height = h;
        return true;
    }
    int Encode(const RawExportImage&, const ProcessingOptions&, const std::string& path) override {
        std::ofstream(path) << "x";
        return ++saves % failEvery == 0 ? 1 : 0;
    }
    bool RewriteExif(const RawExportImage&, const std::string&, uint32_t, const RawOutputTags&) override { return true; }
    bool EmbedProfile(const std::string&, const ProcessingOptions&) override { return true; }
    int failEvery;
    int saves = 0;  // the worker's alone
};

// Every save writes its file whole; the second waits until it is let go.
struct HeldCodec : FailingCodec {
    int Encode(const RawExportImage&, const ProcessingOptions&, const std::string& path) override {
        std::ofstream(path) << "whole";
        if (++saves == 2) {
            held = true;
            while (!released) std::this_thread::yield();
        }
        return 0;
    }
    std::atomic<bool> held{false}, released{false};
};

struct NoCatalog : IRawExportCatalog {
    bool RegisterOutput(const std::wstring&, const std::wstring&) override { return true; }
};

// A folder of this process's own under /tmp.
fs::path OwnFolder(const char* name) {
    return fs::temp_directory_path() / (std::string(name) + "-" + std::to_string(getpid()));
}

// The names in root/out, sorted.
std::vector<std::string> Outputs(const fs::path& root) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root / "out")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool SettleUntil(const std::function<bool()>& done) {
    for (int round = 0; round < 2000 && !done(); ++round) Settle(1);
    return done();
}

// A fresh folder `root` with the RAW files `names` (their items in `files`) and an empty "out".
void MakeSources(const fs::path& root, std::initializer_list<const char*> names, CDataManager& data,
                 CDirRefTable& files) {
    fs::remove_all(root);
    fs::create_directories(root / "out");
    for (const char* name : names) {
        std::ofstream(root / name) << "raw";
        files.Add(data.GetDirEntry(win::Utf8ToWide((root / name).string())));
    }
}

// One JPEG set writing the slots `slots` into root/out.
ProcessingOptions JpegSet(const fs::path& root, std::array<int32_t, 3> slots) {
    ProcessingOptions set;
    set.FormatID = 1;
    set.Enabled = 1;
    set.OutputDir = win::Utf8ToWide((root / "out").string());
    set.SizeEnabled = slots;
    return set;
}

}  // namespace

TEST(ExportProcessingDlgTest, TheRunEndsInItsSummary) {
    const fs::path root = OwnFolder("lumvue-rawexport-dialog");
    CDataManager data;
    CDirRefTable files;
    MakeSources(root, {"DSC_1.NEF", "DSC_2.NEF"}, data, files);
    ProcessingOptions set = JpegSet(root, {1, 1, 0});
    set.Width = {600, 300, 0};
    ProcessingOptionsList sets = {set};
    LetToolkitFollowUiColorScheme();
    for (const int scheme : {0, 2}) {
        SCOPED_TRACE(scheme);
        ApplyUiColorScheme(scheme);
        for (const auto& entry : fs::directory_iterator(root / "out")) fs::remove(entry.path());
        ExportRequest request;
        request.files = &files;
        request.optionSets = &sets;
        FailingCodec codec;
        NoCatalog catalog;
        auto* dialog = new CExportProcessingDlg(nullptr, request, &codec, &catalog);
        bool finished = false, stayed = false;
        wxTheApp->CallAfter([&] {
            finished = SettleUntil([&] { return dialog->IsFinished(); });
            auto label = [&](int id) { return dynamic_cast<wxStaticText*>(dialog->FindWindow(id))->GetLabel(); };
            EXPECT_EQ(label(CExportProcessingDlg::kPlanned), "4");
            EXPECT_EQ(label(CExportProcessingDlg::kCreated), "2");
            EXPECT_EQ(label(CExportProcessingDlg::kFailed), "2");
            EXPECT_EQ(label(CExportProcessingDlg::kExisted), "0");
            EXPECT_TRUE(dialog->FindWindow(CExportProcessingDlg::kLogButton)->IsShown());
            EXPECT_FALSE(dialog->FindWindow(wxID_CANCEL)->IsShown());
            Settle(20);
            const wxImage shot = CaptureFromScreen(dialog);
            const std::string name = scheme == 0 ? "raw-export-summary" : "raw-export-summary-dark";
            if (const char* dir = std::getenv("LUMVUE_SHOT_DIR")) shot.SaveFile(std::string(dir) + "/" + name + ".png");
            EXPECT_TRUE(MatchesReference(shot, name));
            stayed = dialog->IsModal();
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
        });
        EXPECT_EQ(dialog->ShowModal(), wxID_OK);
        EXPECT_TRUE(finished);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(dialog->Log().size(), 4u);
        dialog->Destroy();
        Settle(5);
    }
    ApplyUiColorScheme(0);
    fs::remove_all(root);
}

TEST(ExportProcessingDlgTest, CancelStopsTheRunAndTheDialogStaysUntilItHasStopped) {
    const fs::path root = OwnFolder("lumvue-rawexport-cancel");
    CDataManager data;
    CDirRefTable files;
    MakeSources(root, {"DSC_1.NEF", "DSC_2.NEF", "DSC_3.NEF"}, data, files);
    ProcessingOptionsList sets = {JpegSet(root, {1, 0, 0})};
    ExportRequest request;
    request.files = &files;
    request.optionSets = &sets;
    HeldCodec codec;
    NoCatalog catalog;
    auto* dialog = new CExportProcessingDlg(nullptr, request, &codec, &catalog);
    bool stayed = false, finished = false;
    wxTheApp->CallAfter([&] {
        ASSERT_TRUE(SettleUntil([&] { return codec.held.load(); }));
        wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
        dialog->FindWindow(wxID_CANCEL)->GetEventHandler()->ProcessEvent(cancel);
        Settle(5);
        // Asked to stop, the run finishes its save first: the dialog waits for it.
        stayed = dialog->IsModal() && !dialog->IsFinished();
        codec.released = true;
        finished = SettleUntil([&] { return dialog->IsFinished(); });
        auto label = [&](int id) { return dynamic_cast<wxStaticText*>(dialog->FindWindow(id))->GetLabel(); };
        // The output being saved when Cancel came is not put in place, nor logged.
        EXPECT_EQ(label(CExportProcessingDlg::kPlanned), "2");
        EXPECT_EQ(label(CExportProcessingDlg::kCreated), "1");
        EXPECT_EQ(label(CExportProcessingDlg::kFailed), "0");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(finished);
    // Only the first output stands under its name: no temporary file, no second or third output.
    EXPECT_EQ(Outputs(root), std::vector<std::string>{"DSC_1.jpg"});
    EXPECT_EQ(dialog->Log().size(), 1u);
    dialog->Destroy();
    Settle(5);
    fs::remove_all(root);
}

// Six pictures in three sizes, every third save failing: the window follows the whole run from
// the worker's reports and counts every failure, the failed saves leave nothing behind, and the
// dialog goes right after its worker has ended.
TEST(ExportProcessingDlgTest, EveryThirdSaveFailsAndTheSummaryCountsEachFailure) {
    const fs::path root = OwnFolder("lumvue-rawexport-third");
    CDataManager data;
    CDirRefTable files;
    MakeSources(root, {"P1.NEF", "P2.NEF", "P3.NEF", "P4.NEF", "P5.NEF", "P6.NEF"}, data, files);
    ProcessingOptions set = JpegSet(root, {1, 1, 1});
    set.Width = {600, 300, 150};
    ProcessingOptionsList sets = {set};
    ExportRequest request;
    request.files = &files;
    request.optionSets = &sets;
    FailingCodec codec(3);
    NoCatalog catalog;
    auto* dialog = new CExportProcessingDlg(nullptr, request, &codec, &catalog);
    bool finished = false;
    wxString step, planned, created, failed;
    wxTheApp->CallAfter([&] {
        finished = SettleUntil([&] { return dialog->IsFinished(); });
        auto label = [&](int id) { return dynamic_cast<wxStaticText*>(dialog->FindWindow(id))->GetLabel(); };
        step = label(CExportProcessingDlg::kStepLabel);
        planned = label(CExportProcessingDlg::kPlanned);
        created = label(CExportProcessingDlg::kCreated);
        failed = label(CExportProcessingDlg::kFailed);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    });
    EXPECT_EQ(dialog->ShowModal(), wxID_OK);
    ASSERT_TRUE(finished);
    EXPECT_EQ(step, "Step 6 of 6") << "the last step reported reached the window";
    EXPECT_EQ(planned, "18");
    EXPECT_EQ(created, "12");
    EXPECT_EQ(failed, "6");
    EXPECT_EQ(codec.saves, 18);
    ASSERT_EQ(dialog->Log().size(), 18u);
    for (size_t i = 0; i < dialog->Log().size(); ++i)
        EXPECT_EQ(dialog->Log()[i].kind, (i + 1) % 3 == 0 ? L"Error" : L"Success") << i;
    dialog->Destroy();
    Settle(5);
    // Twelve outputs under their names and nothing else: a failed save leaves no temporary file.
    const std::vector<std::string> names = Outputs(root);
    EXPECT_EQ(names.size(), 12u);
    for (const std::string& name : names) EXPECT_NE(name.front(), '.') << name;
    fs::remove_all(root);
}

}  // namespace
}  // namespace ExportProcessingDlgTest_cpp
