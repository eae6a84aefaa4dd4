// The composition and preview workers over a bare owner window: compositions restarted while
// the preview decodes, and the owner closed in the middle of a large decode. JPEG pictures are
// made by the JPEG tools and read through the codec plug-ins of the build.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <wx/frame.h>

#include "Foundation/ThreadLib.h"
#include "ImageDocument/Image.h"
#include "ImageDocumentTesting/CodecPlugIns.h"
#include "ImageLib/DIBManager.h"
#include "PrintUI/PrintWorkers.h"
#include "ProgramTesting/FrameTesting.h"
#include "ProgramTesting/ToolkitWaits.h"
#include "FixedWidthMeasure.h"
#include "ThreadLayer.h"

namespace PrintWorkersTest_cpp {
namespace {

namespace fs = std::filesystem;
using testing_frame::PumpUntil;

constexpr PrintPageMetrics kA4At300{{2480, 3508}, {300, 300}, {50, 50}};

class Host : public IPrintWorkerHost {
public:
    explicit Host(wxWindow* owner, RECT preview) : m_owner(owner), m_preview(preview) {}
    wxWindow* OwnerWindow() override { return m_owner; }
    RECT PreviewPageRect() override { return m_preview; }
    std::unique_ptr<ITextMeasure> CreateCompositionMeasure() override {
        return std::make_unique<printtest::FixedWidth>();
    }
    void RefreshPreview(const RECT& rect, bool now) override {
        if (!now) items.push_back(rect);
    }
    void OnPagesComposed() override { ++composed; }

    std::vector<RECT> items;  // the repaints of finished items and of the runs' ends
    int composed = 0;

private:
    wxWindow* m_owner;
    RECT m_preview;
};

class PrintWorkersTest : public testing_frame::FrameHarness {
protected:
    PrintWorkersTest() : FrameHarness("lumvue-print-workers") {}
    void SetUp() override {
        FrameHarness::SetUp();
        ASSERT_TRUE(printtest::StartThreadLayer());
        InitDIBManager();
        LoadCodecPlugIns(plugIns, (folder_ / "journal").string());
        owner = new wxFrame(nullptr, wxID_ANY, "owner");
        dlg = std::make_unique<CPrintDlgCore>();
        dlg->m_images.m_owner = 1;
        dlg->m_page = kA4At300;
    }
    void TearDown() override {
        dlg.reset();
        owner->Destroy();
        SetImagePlugInManager(nullptr);
        FrameHarness::TearDown();
    }

    // A gray JPEG of `width` x `height` made by convert and cjpeg.
    fs::path Jpeg(const std::string& name, int width, int height) {
        const fs::path file = folder_ / name;
        const std::string command = "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                                    " gradient:gray-white -depth 8 ppm:- | cjpeg -quality 80 > '" + file.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return file;
    }
    CPrintImage* Add(const fs::path& file) {
        const std::wstring path = win::Utf8ToWide(file.string());
        return dlg->AddPrintImage(path, new Image(path.c_str()), 1);
    }

    CPlugInManager plugIns;
    wxFrame* owner = nullptr;
    std::unique_ptr<CPrintDlgCore> dlg;
};

TEST_F(PrintWorkersTest, RestartingTheCompositionWhileThePreviewDecodesLeavesOneRunAndOnlyItsItems) {
    const fs::path picture = Jpeg("sheet.jpg", 1600, 1200);
    for (int i = 0; i < 25; ++i) Add(picture);
    dlg->m_printKind = kPrintContactSheet;
    Host host(owner, {10, 10, 610, 858});
    const uint32_t threadsBefore = ThreadLib::GetThreadCount();
    {
        CPrintWorkers workers(*dlg, host);
        for (int restart = 0; restart < 50; ++restart) {
            ASSERT_TRUE(workers.StartComposition(false)) << restart;
            // Until the preview of this run runs; its items stay queued for the next restart.
            ASSERT_TRUE(PumpUntil([&] { return workers.IsPreviewRunning(); })) << restart;
            // Every page is decoded again at the next run.
            if (restart % 10 == 0)
                for (int i = 0; i < dlg->m_images.GetCount(); ++i) {
                    CPrintImageLock lock(*dlg->m_images.GetAt(i));
                    dlg->m_images.GetAt(i)->Reset(0);
                }
        }
        host.items.clear();
        ASSERT_TRUE(workers.StartComposition(false));
        ASSERT_TRUE(PumpUntil([&] { return workers.IsCompositionDone() && !workers.IsPreviewRunning(); }));
        EXPECT_FALSE(workers.IsCompositionRunning());
        EXPECT_TRUE(workers.ArePagesReady());

        // The last run's 25 items, each once, and its end over the whole preview page.
        ASSERT_EQ(host.items.size(), 26u);
        std::set<std::vector<LONG>> distinct;
        for (size_t i = 0; i + 1 < host.items.size(); ++i) {
            const RECT& r = host.items[i];
            distinct.insert({r.left, r.top, r.right, r.bottom});
            EXPECT_GE(r.left, 10);
            EXPECT_LE(r.right, 610);
        }
        EXPECT_EQ(distinct.size(), 25u);
        const RECT& end = host.items.back();
        EXPECT_EQ((std::vector<LONG>{end.left, end.top, end.right, end.bottom}), (std::vector<LONG>{10, 10, 610, 858}));
        for (int i = 0; i < dlg->m_images.GetCount(); ++i) EXPECT_TRUE(dlg->m_images.GetAt(i)->IsPageDecoded(0)) << i;
    }
    EXPECT_EQ(ThreadLib::GetThreadCount(), threadsBefore);
}

TEST_F(PrintWorkersTest, APreviewStartedForAnotherPageDropsTheItemsOfTheRunsBefore) {
    const fs::path picture = Jpeg("pages.jpg", 600, 400);
    for (int i = 0; i < 30; ++i) Add(picture);  // 25 on page 1, 5 on page 2
    dlg->m_printKind = kPrintContactSheet;
    Host host(owner, {0, 0, 496, 702});
    CPrintWorkers workers(*dlg, host);
    ASSERT_TRUE(workers.StartComposition(false));
    ASSERT_TRUE(PumpUntil([&] { return workers.IsCompositionDone() && !workers.IsPreviewRunning(); }));
    ASSERT_EQ(dlg->m_pageCount, 2);
    host.items.clear();
    // Page 1's runs end and leave their 26 repaints queued; none is handled before the last
    // start, for page 2.
    const uint32_t idle = ThreadLib::GetThreadCount();
    for (int run = 0; run < 10; ++run) {
        dlg->m_currentPage = 1;
        ASSERT_TRUE(workers.StartPreviewThread(false));
        while (ThreadLib::GetThreadCount() != idle) std::this_thread::yield();
    }
    dlg->m_currentPage = 2;
    ASSERT_TRUE(workers.StartPreviewThread(false));
    ASSERT_TRUE(PumpUntil([&] { return !workers.IsPreviewRunning(); }));
    testing_frame::Pump();
    EXPECT_EQ(host.items.size(), 6u);
}

TEST_F(PrintWorkersTest, ClosingTheOwnerDuringALargeDecodeEndsTheDecodeEarly) {
    CPrintImage* image = Add(Jpeg("large.jpg", 8000, 5000));
    dlg->m_printKind = kPrintFullPage;
    // A preview as large as the picture: it decodes all 40 million pixels.
    Host host(owner, {0, 0, 8000, 11316});
    auto workers = std::make_unique<CPrintWorkers>(*dlg, host);
    ASSERT_TRUE(workers->StartComposition(false));
    ASSERT_TRUE(PumpUntil([&] { return workers->IsPreviewRunning(); }));
    // The worker holds the picture's lock while it decodes.
    ASSERT_TRUE(PumpUntil([&] {
        if (!image->TryLock()) return true;
        image->Unlock();
        return false;
    }));
    workers.reset();  // the dialog closes: joined without a time-out
    // The decoder stopped at its next report, and the page it left is not taken as decoded.
    EXPECT_EQ(image->m_image->GetLastError(), PI_E_CANCELLED);
    EXPECT_FALSE(image->IsPageDecoded(0));
    dlg.reset();  // pages and pictures go once nothing runs
}

TEST_F(PrintWorkersTest, AStoppedCompositionShowsNoPagesAndANewStartComposesAgain) {
    const fs::path picture = Jpeg("one.jpg", 300, 200);
    for (int i = 0; i < 3; ++i) Add(picture);
    Host host(owner, {0, 0, 248, 351});
    CPrintWorkers workers(*dlg, host);
    ASSERT_TRUE(workers.StartComposition(false));
    ASSERT_TRUE(workers.StopCompositionThread());
    // Its 1026 is stale: nothing reads the pages.
    testing_frame::Pump();
    EXPECT_FALSE(workers.ArePagesReady());
    EXPECT_EQ(host.composed, 0);
    ASSERT_TRUE(workers.StartComposition(false));
    ASSERT_TRUE(PumpUntil([&] { return workers.ArePagesReady(); }));
    EXPECT_EQ(dlg->m_pageCount, 3);
    EXPECT_EQ(host.composed, 1);
}

TEST_F(PrintWorkersTest, AnOutputSheetTakesItsPaperBeforeTheWorkerComposes) {
    CPrintImage* image = Add(Jpeg("output.jpg", 300, 200));
    dlg->m_printKind = kPrintContactSheetOutput;
    dlg->m_contactSheetSettings.siOutputPage = {800, 600};
    Host host(owner, {0, 0, 400, 300});
    CPrintWorkers workers(*dlg, host);
    // The worker waits for the picture's lock before it composes, so the paper read here (as the
    // painters read it) is the one the start left.
    image->Lock();
    ASSERT_TRUE(workers.StartComposition(false));
    EXPECT_EQ(dlg->m_page.paper.cx, 800);
    EXPECT_EQ(dlg->m_page.paper.cy, 600);
    image->Unlock();
    ASSERT_TRUE(PumpUntil([&] { return workers.ArePagesReady(); }));
    EXPECT_EQ(dlg->m_pageCount, 1);
    EXPECT_EQ(dlg->m_page.paper.cx, 800);
}

}  // namespace
}  // namespace PrintWorkersTest_cpp
