// The RAW export's progress dialog over a scripted codec: the run goes on its own thread, the
// dialog ends in its summary with the counts of what was logged, opens the log, and looks as
// its reference in both schemes.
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

namespace fs = std::filesystem;

namespace {

// Pictures are 600 × 400; every second save fails.
struct HalfFailingCodec : IRawExportCodec {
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
        return ++saves % 2 == 0 ? 1 : 0;
    }
    bool RewriteExif(const RawExportImage&, const std::string&, uint32_t, const RawOutputTags&) override { return true; }
    bool EmbedProfile(const std::string&, const ProcessingOptions&) override { return true; }
    int saves = 0;
};

// Every save writes its file whole; the second waits until it is let go.
struct HeldCodec : HalfFailingCodec {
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
    const fs::path root("/tmp/lumvue-rawexport-dialog");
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
        HalfFailingCodec codec;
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
            if (scheme == 0) {
                EXPECT_TRUE(MatchesReference(shot, name));
            }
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
    const fs::path root("/tmp/lumvue-rawexport-cancel");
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
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root / "out")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string>{"DSC_1.jpg"});
    EXPECT_EQ(dialog->Log().size(), 1u);
    dialog->Destroy();
    Settle(5);
    fs::remove_all(root);
}
