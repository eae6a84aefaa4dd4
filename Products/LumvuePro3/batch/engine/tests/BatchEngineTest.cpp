// The batch engine: runs over small files the tests make, with test filters that fail, give no
// picture, report progress every row or run in bands; the notifications a sink records (each its
// own copy), the output option's records and log, and the files on disk as ImageMagick reads them.
// Several workers run every table, so that under ThreadSanitizer this is the race check too.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "BatchEngine/BatchEngine.h"
#include "BatchOperations/BatchFilterColor.h"
#include "BatchOperations/BatchFilterDetail.h"
#include "BatchOperations/BatchFilterExposure.h"
#include "BatchOperations/BatchFilterGeometry.h"
#include "BatchOperations/BatchFilterImageOverlay.h"
#include "BatchOperations/BatchFilterTextOverlay.h"
#include "BatchOperations/BatchFilterVignette.h"
#include "BatchProfileSet/BatchProfile.h"
#include "Browser/FileCommands.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "EngineTesting.h"
#include "Effects/RegisterBlurFilters.h"
#include "Foundation/ResourceModule.h"
#include "ImageLib/DIBManager.h"
#include "ImageLib/RowThreads.h"
#include "ImageOps/CanvasOps.h"
#include "PlugInABI/PlugInCommon.h"
#include "ProfileSetFixture.h"
#include "Win/FileFaults.h"
#include "Win/TextCodec.h"

namespace BatchEngineTest_cpp {
namespace {

namespace fs = std::filesystem;
using profiletest::Quote;
using profiletest::ReadBytes;
using Param = CBatchEngineCallbackParam;
using namespace enginetest;

namespace {

constexpr uint32_t kPng = PI_FORMAT_ID('P', 'N', 'G', 0);

// Keeps a copy of every notification; `hook` sees each as it comes (on the engine's worker).
class RecordingSink : public IBatchEngineSink {
public:
    void OnEngineNotification(Param record) override {
        if (hook) hook(record);
        std::lock_guard lock(m_lock);
        m_records.push_back(std::move(record));
    }
    std::vector<Param> Records() const {
        std::lock_guard lock(m_lock);
        return m_records;
    }
    // The action ids, progress left out (its count depends on the filters).
    std::vector<int> Actions() const {
        std::vector<int> actions;
        for (const Param& record : Records())
            if (record.GetActionId() != Param::ID_PROGRESS_UPDATED) actions.push_back(record.GetActionId());
        return actions;
    }
    bool Saw(int action) const {
        const std::vector<int> actions = Actions();
        return std::find(actions.begin(), actions.end(), action) != actions.end();
    }
    void Clear() {
        std::lock_guard lock(m_lock);
        m_records.clear();
        hook = nullptr;
    }
    std::function<void(const Param&)> hook;

private:
    mutable std::mutex m_lock;
    std::vector<Param> m_records;
};

// What the test filters share across the clones the workers run.
struct FilterLog {
    std::atomic<int> calls{0};
    std::atomic<int> running{0};
    std::atomic<int> peak{0};
};

// A test filter: copies the picture (optionally adding `shift` to every byte, so its work shows),
// fails, or answers success without a picture. It reports progress after every row and can run
// its rows in bands, counting the threads inside a row at once.
class TestFilter : public CBatchBaseFilter {
public:
    enum Mode { kCopy, kFail, kEmpty };
    TestFilter(std::shared_ptr<FilterLog> log, Mode mode, int rowMicroseconds = 0, bool bands = false, int shift = 0)
        : m_log(std::move(log)), m_mode(mode), m_rowMicroseconds(rowMicroseconds), m_bands(bands), m_shift(shift) {}

    int32_t Apply(const CDIBPtr& source, CDIBPtr& target, int32_t, int32_t, int32_t, int32_t, int32_t, const SIZE*,
                  PixelProgressFunc progress, void* context, CBatchProOperation*, DirEntryRefCountPtr,
                  const CBrowserOptions*) override {
        ++m_log->calls;
        if (m_mode == kFail) return 0;
        if (m_mode == kEmpty) {
            target.Release();
            return 1;
        }
        CDIBPtr copy = GetDIBManager()->CopyDIB(source);
        const int rows = copy->GetHeight();
        const auto row = [&](int y) {
            const int now = ++m_log->running;
            for (int peak = m_log->peak; now > peak && !m_log->peak.compare_exchange_weak(peak, now);) {
            }
            uint8_t* line = copy->GetScanLine(y);
            for (uint32_t x = 0; x < copy->GetBytesPerLine(); ++x) line[x] = uint8_t(line[x] + m_shift);
            if (m_rowMicroseconds) std::this_thread::sleep_for(std::chrono::microseconds(m_rowMicroseconds));
            --m_log->running;
        };
        if (m_bands) {
            ForEachRow(rows, true, [&](int y, bool) {
                row(y);
                return true;
            });
        } else {
            for (int y = 0; y < rows; ++y) {
                row(y);
                if (progress && !progress(context, y + 1, rows)) return 0;
            }
        }
        target = copy;
        return 1;
    }
    std::unique_ptr<CBatchBaseFilter> Clone() const override {
        return std::make_unique<TestFilter>(m_log, m_mode, m_rowMicroseconds, m_bands, m_shift);
    }

private:
    std::shared_ptr<FilterLog> m_log;
    Mode m_mode;
    int m_rowMicroseconds;
    bool m_bands;
    int m_shift;
};

class BatchEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        profiletest::UseProgramResources();
        RegisterBlurFilters();  // the sharpening's blur, as the program registers it
        sink_.Clear();
        profile_ = std::make_unique<CBatchProfile>();
        engine_ = std::make_unique<CBatchEngine>(nullptr, &data_);
        engine_->SetProfile(profile_.get());
        engine_->SetResults(&results_);
        // Lossless outputs beside the inputs, in a sub-folder.
        Option().SetDestinationOption(CBatchOutputOption::kSourceFolder);
        Option().SetCreateSubFolder(1);
        Option().SetSubFolder(L"out");
        Option().SetFormat(kPng);
        Option().SetOutputExistOption(CBatchOutputOption::kExistReplace);
    }
    void TearDown() override { engine_.reset(); }

    CBatchOutputOption& Option() { return profile_->GetOutputOption(); }

    // A small PNG of ImageMagick's, its look set by `seed`; `type` "PNG24", "PNG48", "PNG8" (indexed)
    // or "GRAY" (8-bit grey).
    fs::path MakeInput(const fs::path& folder, const std::string& name, int seed = 1, const std::string& type = "PNG24",
                       const std::string& size = "48x32") {
        const fs::path path = folder / name;
        std::string command = "convert -size " + size + " -seed " + std::to_string(seed) + " plasma:fractal ";
        if (type == "PNG48") command += "-depth 16 PNG48:";
        else if (type == "PNG8") command += "-colors 16 PNG8:";
        else if (type == "GRAY") command += "-colorspace Gray -depth 8 PNG8:";
        else command += "PNG24:";
        Shell(command + Quote(path));
        return path;
    }
    std::vector<fs::path> MakeInputs(const fs::path& folder, int count) {
        std::vector<fs::path> paths;
        for (int i = 0; i < count; ++i) paths.push_back(MakeInput(folder, "in" + std::to_string(100 + i) + ".png", i + 1));
        return paths;
    }
    void AddFiles(const std::vector<fs::path>& paths) {
        engine_->ClearFiles();
        for (const fs::path& path : paths) engine_->AddFile(data_.GetDirEntry(W(path)));
    }
    // A run with `workers` workers, waited for.
    void Run(int workers) {
        engine_->SetWorkerCount(workers);
        engine_->Invoke(CBatchEngine::kStartBatch, &sink_);
        engine_->Wait();
    }
    // Puts a test filter in place of an operation's and enables the operation.
    std::shared_ptr<FilterLog> UseTestFilter(int id, TestFilter::Mode mode, int rowMicroseconds = 0, bool bands = false,
                                             int shift = 0) {
        auto log = std::make_shared<FilterLog>();
        engine_->SetFilter(id, std::make_unique<TestFilter>(log, mode, rowMicroseconds, bands, shift));
        profile_->GetOperation(id)->SetEnabled(1);
        return log;
    }
    int32_t Status(const fs::path& input) {
        int32_t status = -1;
        Option().GetRecordStatus(W(input), status);
        return status;
    }
    // The log's titles and messages of one input, in order.
    std::vector<std::pair<std::wstring, std::wstring>> Entries(const fs::path& input) {
        std::vector<std::pair<std::wstring, std::wstring>> entries;
        for (const auto& item : Option().GetLogItems())
            if (item.path == W(input)) entries.emplace_back(item.title, item.message);
        return entries;
    }
    static std::wstring Text(unsigned id) { return LoadResourceString(nullptr, id); }
    static fs::path OutputOf(const fs::path& input) { return input.parent_path() / "out" / input.filename(); }

    CDataManager data_;
    FileOperationResults results_;
    std::unique_ptr<CBatchProfile> profile_;
    std::unique_ptr<CBatchEngine> engine_;
    RecordingSink sink_;
};

TEST(BatchEngineCallbackParam, NamesOfTheActions) {
    EXPECT_EQ(Param::GetActionName(11), L"ID_OPERATION_STARTED");
    EXPECT_EQ(Param::GetActionName(1), L"ID_PROGRESS_UPDATED");
    EXPECT_EQ(Param::GetActionName(19), L"ID_ENGINE_DETECTED_ERRORS");
    EXPECT_EQ(Param::GetActionName(20), L"");
    EXPECT_EQ(Param::GetActionName(0), L"");
}

// The engine's filters stand at their operations' ids.
TEST(BatchEngineFilters, EachOperationIdHoldsItsFilter) {
    CDataManager data;
    CBatchEngine engine(nullptr, &data);
    const auto is = [&]<class Filter>(int id) { return dynamic_cast<const Filter*>(engine.GetFilter(id)) != nullptr; };
    EXPECT_TRUE(is.operator()<CBatchFilterRotate>(CBatchProfile::kRotate));
    EXPECT_TRUE(is.operator()<CBatchFilterCrop>(CBatchProfile::kCrop));
    EXPECT_TRUE(is.operator()<CBatchFilterResize>(CBatchProfile::kResize));
    EXPECT_TRUE(is.operator()<CBatchFilterColor>(CBatchProfile::kColor));
    EXPECT_TRUE(is.operator()<CBatchFilterChannelMixer>(CBatchProfile::kChannelMixer));
    EXPECT_TRUE(is.operator()<CBatchFilterSepia>(CBatchProfile::kSepia));
    EXPECT_TRUE(is.operator()<CBatchFilterExposure>(CBatchProfile::kExposure));
    EXPECT_TRUE(is.operator()<CBatchFilterLCE>(CBatchProfile::kLCE));
    EXPECT_TRUE(is.operator()<CBatchFilterSharpness>(CBatchProfile::kSharpness));
    EXPECT_TRUE(is.operator()<CBatchFilterNoiseRemoval>(CBatchProfile::kNoiseRemoval));
    EXPECT_TRUE(is.operator()<CBatchFilterVignette>(CBatchProfile::kVignette));
    EXPECT_TRUE(is.operator()<CBatchFilterTextOverlay>(CBatchProfile::kTextOverlay));
    EXPECT_TRUE(is.operator()<CBatchFilterImageOverlay>(CBatchProfile::kImageOverlay));
}

// A picture laid in the corner shows in every output.
TEST_F(BatchEngineTest, TheImageOverlayIsLaidOnEveryFile) {
    const Folder scratch("engine-overlay");
    const auto inputs = MakeInputs(scratch.path, 3);
    AddFiles(inputs);
    CBatchImageOverlay& overlay = profile_->GetImageOverlay();
    overlay.SetEnabled(1);
    const CDIBPtr red = GetDIBManager()->CreateDIB(6, 4, 24);
    ASSERT_EQ(FillRectColor(red, RECT{0, 0, 6, 4}, RGB(255, 0, 0)), 1);
    overlay.GetImage().SetColorImage(red);
    overlay.GetMisc().SetHorizontalOption(CBatchImageOverlayMisc::kPixelsFromLeft);
    overlay.GetMisc().SetVerticalOption(CBatchImageOverlayMisc::kPixelsFromTop);
    overlay.GetMisc().SetHorizontalValue(0), overlay.GetMisc().SetVerticalValue(0);
    overlay.GetMisc().SetWidth(6), overlay.GetMisc().SetHeight(4), overlay.GetMisc().SetOpacity(100);
    Run(2);
    for (const fs::path& input : inputs) {
        EXPECT_EQ(Shell("convert " + Quote(OutputOf(input)) + " -format '%[pixel:p{5,3}] %[pixel:p{6,4}]' info:"),
                  "srgb(255,0,0) " + Shell("convert " + Quote(input) + " -format '%[pixel:p{6,4}]' info:"));
    }
}

// A watermark picture that cannot be loaded stops the run before any file is written: missing,
// not a picture, or a folder. Every file is failed with the message naming the picture.
TEST_F(BatchEngineTest, AnOverlayPictureThatCannotBeLoadedStopsTheRunBeforeAnyFile) {
    const Folder scratch("engine-overlay-missing");
    const auto inputs = MakeInputs(scratch.path, 3);
    AddFiles(inputs);
    std::ofstream(scratch.path / "not a picture.png") << "text";
    fs::create_directories(scratch.path / "a folder.png");
    struct Case {
        const char* name;
        const wchar_t* why;
    };
    for (const Case& c : {Case{"no such logo.png", L"is missing"}, Case{"not a picture.png", L"cannot be read"},
                          Case{"a folder.png", L"is not a file"}}) {
        SCOPED_TRACE(c.name);
        CBatchImageOverlay& overlay = profile_->GetImageOverlay();
        overlay.SetEnabled(1);
        const std::wstring picture = W(scratch.path / c.name);
        overlay.GetImage().SetPath(picture);
        sink_.Clear();
        Option().ClearLog();
        Run(2);
        EXPECT_FALSE(fs::exists(scratch.path / "out")) << "no file written";
        const std::wstring message = L"The watermark picture \"" + picture + L"\" " + c.why + L".";
        for (const fs::path& input : inputs) {
            EXPECT_EQ(Status(input), 5);
            const auto entries = Entries(input);
            ASSERT_EQ(entries.size(), 1u);
            EXPECT_EQ(entries[0].second, message);
        }
        EXPECT_FALSE(sink_.Saw(Param::ID_ABOUT_TO_PROCESS_FILE));
        EXPECT_TRUE(sink_.Saw(Param::ID_ENGINE_STOPPED));
        EXPECT_EQ(engine_->GetMode(), CBatchEngine::kIdle);
    }
}

// A picture removed while the run goes on fails the file being worked on when it goes and every
// file after it, each in the log; the files before it carry the watermark.
TEST_F(BatchEngineTest, AnOverlayPictureRemovedHalfwayFailsEachLaterFile) {
    const Folder scratch("engine-overlay-removed");
    const auto inputs = MakeInputs(scratch.path, 4);
    AddFiles(inputs);
    const fs::path picture = scratch.path / "logo.png";
    Shell("convert -size 6x4 xc:red PNG24:" + Quote(picture));
    CBatchImageOverlay& overlay = profile_->GetImageOverlay();
    overlay.SetEnabled(1);
    overlay.GetImage().SetPath(W(picture));
    ASSERT_TRUE(overlay.GetImage().IsPictureLoaded());
    // One worker, so that the files follow one another: the picture goes once the second is written.
    int done = 0;
    sink_.hook = [&](const Param& record) {
        if (record.GetActionId() == Param::ID_FILE_PROCESSING_DONE && ++done == 2) fs::remove(picture);
    };
    Run(1);
    sink_.hook = nullptr;
    const std::wstring message = L"The watermark picture \"" + W(picture) + L"\" is missing.";
    for (size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(i);
        const bool before = i < 2;
        EXPECT_EQ(fs::exists(OutputOf(inputs[i])), before);
        EXPECT_EQ(Status(inputs[i]), before ? 0 : 5);
        const auto entries = Entries(inputs[i]);
        EXPECT_EQ(std::ranges::count_if(entries, [&](const auto& entry) { return entry.second == message; }),
                  before ? 0 : 1);
    }
}

TEST_F(BatchEngineTest, AnEmptyListStartsAndStopsAndWritesNothing) {
    const Folder scratch("engine-empty");
    AddFiles({});
    Run(4);
    EXPECT_EQ(sink_.Actions(), (std::vector<int>{Param::ID_ABOUT_TO_START_ENGINE, Param::ID_ENGINE_STOPPED}));
    EXPECT_TRUE(Names(scratch.path).empty());
    EXPECT_EQ(engine_->GetMode(), CBatchEngine::kIdle);
}

TEST_F(BatchEngineTest, AMissingFileFailsAndTheNextFollows) {
    const Folder scratch("engine-missing");
    const auto inputs = MakeInputs(scratch.path, 3);
    AddFiles(inputs);
    fs::remove(inputs[1]);
    Run(4);
    EXPECT_EQ(Status(inputs[0]), 0);
    EXPECT_EQ(Status(inputs[1]), 5);
    EXPECT_EQ(Status(inputs[2]), 0);
    EXPECT_EQ(Entries(inputs[1]), (std::vector<std::pair<std::wstring, std::wstring>>{
                                      {Text(21019), Text(21022)}, {Text(21013), Text(21020)}}));
    EXPECT_TRUE(fs::exists(OutputOf(inputs[0])));
    EXPECT_FALSE(fs::exists(OutputOf(inputs[1])));
    EXPECT_TRUE(fs::exists(OutputOf(inputs[2])));
    EXPECT_TRUE(sink_.Saw(Param::ID_ENGINE_STOPPED));
    CDirRefTable processed, failed;
    engine_->GetRunTables(processed, failed);
    ASSERT_EQ(processed.GetCount(), 2);
    EXPECT_EQ(processed.GetAt(0)->GetPath(), W(inputs[0]));
    EXPECT_EQ(processed.GetAt(1)->GetPath(), W(inputs[2]));
    ASSERT_EQ(failed.GetCount(), 1);
    EXPECT_EQ(failed.GetAt(0)->GetPath(), W(inputs[1]));
    EXPECT_EQ(results_.added.GetCount(), 2);
}

// Files handed to an engine that never ran are neither processed nor failed: a wizard cancelled
// before its run reports nothing to the viewer.
TEST_F(BatchEngineTest, NoRunNoRunTables) {
    const Folder scratch("engine-no-run");
    AddFiles(MakeInputs(scratch.path, 2));
    CDirRefTable processed, failed;
    engine_->GetRunTables(processed, failed);
    EXPECT_EQ(processed.GetCount(), 0);
    EXPECT_EQ(failed.GetCount(), 0);
    Run(2);
    engine_->GetRunTables(processed, failed);
    EXPECT_EQ(processed.GetCount(), 2);
}

// A list that fails or gives no picture writes nothing, even where the output is the input.
TEST_F(BatchEngineTest, AFailedListWritesNothingAndLeavesTheSource) {
    const struct Case {
        const char* what;
        TestFilter::Mode middle;
        unsigned message;
    } cases[] = {
        {"the middle step fails", TestFilter::kFail, 21329},
        {"the middle step gives no picture", TestFilter::kEmpty, 21329},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Folder scratch("engine-failed");
        SetUp();
        // The output is the input itself, replaced.
        Option().SetCreateSubFolder(0);
        const auto inputs = MakeInputs(scratch.path, 2);
        const std::string before = ReadBytes(inputs[0]);
        UseTestFilter(CBatchProfile::kColor, TestFilter::kCopy, 0, false, 9);
        UseTestFilter(CBatchProfile::kSepia, c.middle);
        const auto last = UseTestFilter(CBatchProfile::kSharpness, TestFilter::kCopy, 0, false, 9);
        AddFiles({inputs[0]});
        Run(4);
        EXPECT_EQ(Status(inputs[0]), 5);
        EXPECT_EQ(ReadBytes(inputs[0]), before);
        EXPECT_EQ(last->calls, 0);
        const auto entries = Entries(inputs[0]);
        ASSERT_FALSE(entries.empty());
        std::vector<std::wstring> names;
        profile_->GetEnabledOperationNames(&names);
        ASSERT_EQ(names.size(), 3u);
        EXPECT_EQ(entries.front(), std::make_pair(names[1], Text(c.message))) << win::WideToUtf8(entries.front().second);
        EXPECT_EQ(Names(scratch.path).size(), 2u);  // nothing new beside the inputs
    }
}

// Settings from a profile are untrusted: a size no image can have fails that file only.
TEST_F(BatchEngineTest, AnImpossibleSizeFailsTheFileAndTheRunGoesOn) {
    const Folder scratch("engine-size");
    const auto inputs = MakeInputs(scratch.path, 2);
    CBatchProResize& resize = profile_->GetResize();
    resize.SetEnabled(1);
    resize.SetType(CBatchProResize::kPercent);
    resize.SetPercentWidth(1e9);
    resize.SetPercentHeight(1e9);
    AddFiles(inputs);
    Run(2);
    for (const fs::path& input : inputs) {
        EXPECT_EQ(Status(input), 5);
        ASSERT_FALSE(Entries(input).empty());
        EXPECT_EQ(Entries(input).front().second, Text(21025));
        EXPECT_FALSE(fs::exists(OutputOf(input)));
    }
    EXPECT_TRUE(sink_.Saw(Param::ID_ENGINE_STOPPED));
}

// The pixel formats through a run: what the final image is, and what the output file holds.
TEST_F(BatchEngineTest, PixelFormatsThroughARun) {
    const struct Case {
        const char* what;
        const char* type;
        int operations;       // test copies before the real sharpening
        int32_t outputFormat;  // the output option's pixel format
        int finalFormat;
        const char* fileDepth;  // ImageMagick's depth of the output
    } cases[] = {
        {"no operation: the input in the output's format", "PNG48", 0, PF_RGB24, PF_RGB24, "8"},
        {"no operation, the format kept", "PNG48", 0, CBatchOutputOption::kKeepPixelFormat, PF_RGB48, "16"},
        {"48 bits stay 48 bits through two operations", "PNG48", 2, CBatchOutputOption::kKeepPixelFormat, PF_RGB48, "16"},
        {"grey becomes 24-bit", "GRAY", 1, CBatchOutputOption::kKeepPixelFormat, PF_RGB24, "8"},
        {"indexed becomes 24-bit", "PNG8", 1, CBatchOutputOption::kKeepPixelFormat, PF_RGB24, "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const Folder scratch("engine-formats");
        const fs::path input = MakeInput(scratch.path, "in.png", 3, c.type);
        Option().SetPixelFormat(c.outputFormat);
        if (c.operations >= 1) UseTestFilter(CBatchProfile::kColor, TestFilter::kCopy);
        if (c.operations >= 2) profile_->GetSharpness().SetEnabled(1);
        std::vector<int> formats;
        sink_.hook = [&](const Param& record) {
            if (record.GetActionId() == Param::ID_FINAL_IMAGE_AVAILABLE) formats.push_back(engine_->GetFinalImage()->GetPixelFormat());
        };
        AddFiles({input});
        Run(2);
        sink_.hook = nullptr;
        EXPECT_EQ(formats, std::vector<int>{c.finalFormat});
        EXPECT_EQ(Shell("identify -format %z " + Quote(OutputOf(input))), c.fileDepth);
        EXPECT_EQ(Shell("identify -format %[channels] " + Quote(OutputOf(input))), "srgb");
    }
}

TEST_F(BatchEngineTest, StepsKeepTheSizesAndOtherIdsPassThrough) {
    const CDIBPtr image = GetDIBManager()->CreateDIB(40, 30, 24);
    CBatchProRotate& rotate = profile_->GetRotate();
    rotate.SetOption(CBatchProRotate::kRight90);
    rotate.SetAngle(90);
    SIZE reference{400, 300};
    CDIBPtr output;
    ASSERT_EQ(engine_->RunSingleStep(CBatchProfile::kRotate, image, reference, output), 1);
    EXPECT_EQ(output->GetWidth(), 30);
    EXPECT_EQ(output->GetHeight(), 40);
    EXPECT_EQ(reference.cx, 300);
    EXPECT_EQ(reference.cy, 400);

    // Id 13 names no operation: the pass-through step gives a copy of its own.
    const auto log = std::make_shared<FilterLog>();
    engine_->SetFilter(CBatchEngine::kThruFilter, std::make_unique<TestFilter>(log, TestFilter::kCopy));
    reference = SIZE{40, 30};
    ASSERT_EQ(engine_->RunSingleStep(CBatchProfile::kLastNameId, image, reference, output), 1);
    EXPECT_EQ(log->calls, 1);
    EXPECT_FALSE(output.IsSameBlock(image));
    EXPECT_EQ(reference.cx, 40);
    EXPECT_EQ(reference.cy, 30);

    // The settings are laid out against the full-size picture, not a reduced reference.
    CBatchProResize& resize = profile_->GetResize();
    resize.SetType(CBatchProResize::kPercent);
    resize.SetPercentWidth(50);
    resize.SetPercentHeight(50);
    const CDIBPtr wide = GetDIBManager()->CreateDIB(3000, 20, 24);
    reference = SIZE{3000, 20};
    ASSERT_EQ(engine_->RunSingleStep(CBatchProfile::kResize, wide, reference, output), 1);
    EXPECT_EQ(output->GetWidth(), 1500);
}

// The notifications of each file, in input order however many workers run.
TEST_F(BatchEngineTest, NotificationOrderIsTheSameForOneAndEightWorkers) {
    const Folder scratch("engine-order");
    const auto inputs = MakeInputs(scratch.path, 6);
    const int ids[] = {CBatchProfile::kColor, CBatchProfile::kSepia, CBatchProfile::kVignette};
    for (int operations = 1; operations <= 3; ++operations) {
        SCOPED_TRACE(operations);
        std::vector<std::vector<int>> orders;
        for (int workers : {1, 8}) {
            SetUp();
            sink_.Clear();
            // Later files finish first: the first file's rows are slow.
            for (int k = 0; k < operations; ++k) UseTestFilter(ids[k], TestFilter::kCopy, 20);
            AddFiles(inputs);
            Run(workers);
            std::vector<int> order;
            for (const Param& record : sink_.Records())
                if (record.GetActionId() != Param::ID_PROGRESS_UPDATED)
                    order.push_back(record.GetActionId() * 100 + record.GetFileIndex() * 10 + record.GetOperationIndex() + 1);
            orders.push_back(order);
        }
        EXPECT_EQ(orders[0], orders[1]);
        // One file's part, as the Part lists it.
        std::vector<int> file{Param::ID_ABOUT_TO_PROCESS_FILE, Param::ID_OPERATION_SET_STARTED};
        for (int k = 0; k < operations; ++k)
            file.insert(file.end(), {Param::ID_ABOUT_TO_START_OPERATION, Param::ID_OPERATION_DONE,
                                     Param::ID_ABOUT_TO_STOP_OPERATION, Param::ID_OPERATION_DONE});
        file.insert(file.end(), {Param::ID_FINAL_IMAGE_AVAILABLE, Param::ID_FILE_PROCESSING_DONE});
        std::vector<int> expected{Param::ID_ABOUT_TO_START_ENGINE};
        for (size_t i = 0; i < inputs.size(); ++i) expected.insert(expected.end(), file.begin(), file.end());
        expected.push_back(Param::ID_ENGINE_STOPPED);
        EXPECT_EQ(sink_.Actions(), expected);
        for (size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(Option().GetRecordName(int32_t(i)), W(inputs[i]));
    }
}

// A progress window shows each file's source beside its result: when asked for, the run keeps
// the source reduced to the side given (a small one as it is), with its full size, and while
// the final image of a file is announced it is that file's source, with one worker or four.
TEST_F(BatchEngineTest, TheSourceBesideEachFinalImageIsThatFilesReduced) {
    const Folder scratch("engine-run-source");
    struct Picture {
        const char* name;
        const char* colour;
        int width, height;
        int blue, green, red;
    };
    const Picture pictures[] = {{"red.png", "#c81e1e", 300, 200, 30, 30, 200},
                                {"blue.png", "#1e3cc8", 150, 400, 200, 60, 30},
                                {"green.png", "#1ea03c", 40, 30, 60, 160, 30}};
    std::vector<fs::path> inputs;
    for (const Picture& p : pictures) {
        inputs.push_back(scratch.path / p.name);
        Shell("convert -size " + std::to_string(p.width) + "x" + std::to_string(p.height) + " 'xc:" + p.colour + "' PNG24:" +
              Quote(inputs.back()));
    }
    for (const int workers : {1, 4}) {
        SCOPED_TRACE(workers);
        for (const int side : {0, 64}) {
            SCOPED_TRACE(side);
            SetUp();
            UseTestFilter(CBatchProfile::kSepia, TestFilter::kCopy);
            AddFiles(inputs);
            engine_->SetRunSourceSide(side);
            struct Seen {
                int file = -1;
                SIZE full{};
                int width = 0, height = 0;
                std::array<int, 3> middle{};
            };
            std::mutex lock;
            std::vector<Seen> seen;
            sink_.hook = [&](const Param& record) {
                if (record.GetActionId() != Param::ID_FINAL_IMAGE_AVAILABLE) return;
                Seen one;
                one.file = record.GetFileIndex();
                const CDIBPtr source = engine_->GetRunSourceImage(&one.full);
                if (!source.IsNull()) {
                    one.width = source->GetWidth();
                    one.height = source->GetHeight();
                    const uint8_t* pixel = source->GetScanLine(one.height / 2) + 3 * (one.width / 2);
                    one.middle = {pixel[0], pixel[1], pixel[2]};
                }
                std::lock_guard guard(lock);
                seen.push_back(one);
            };
            Run(workers);
            ASSERT_EQ(seen.size(), 3u);
            for (int i = 0; i < 3; ++i) {
                const Picture& p = pictures[i];
                SCOPED_TRACE(p.name);
                EXPECT_EQ(seen[size_t(i)].file, i);
                if (side == 0) {
                    EXPECT_EQ(seen[size_t(i)].width, 0) << "nothing kept unless asked";
                    continue;
                }
                EXPECT_EQ(seen[size_t(i)].full.cx, p.width);
                EXPECT_EQ(seen[size_t(i)].full.cy, p.height);
                const double scale = std::min(1.0, 64.0 / std::max(p.width, p.height));
                EXPECT_EQ(seen[size_t(i)].width, int(p.width * scale + 0.5));
                EXPECT_EQ(seen[size_t(i)].height, int(p.height * scale + 0.5));
                for (int c = 0; c < 3; ++c) EXPECT_NEAR(seen[size_t(i)].middle[size_t(c)], (&p.blue)[c], 2) << c;
            }
        }
    }
}

// The preview on a loaded picture: what is published for each highlighted operation.
TEST_F(BatchEngineTest, PreviewPublishesTheHighlightedOperation) {
    const Folder scratch("engine-preview");
    const fs::path input = MakeInput(scratch.path, "in.png");
    const struct Case {
        const char* what;
        std::vector<int> enabled;  // the shifts tell the operations apart
        int highlighted;
        int processedShift;  // -1: nothing published
        std::vector<int> expected;
    } cases[] = {
        {"none enabled: the input", {}, CBatchProfile::kSepia, 0,
         {Param::ID_ABOUT_TO_START_ENGINE, Param::ID_ENGINE_STARTED, Param::ID_PROCESSED_IMAGE_AVAILABLE,
          Param::ID_ENGINE_STOPPED, Param::ID_FINAL_IMAGE_AVAILABLE}},
        {"highlighted disabled: the nearest enabled before it", {CBatchProfile::kColor}, CBatchProfile::kSepia, 1, {}},
        {"highlighted first", {CBatchProfile::kColor, CBatchProfile::kSepia}, CBatchProfile::kColor, 1, {}},
        {"highlighted second", {CBatchProfile::kColor, CBatchProfile::kSepia}, CBatchProfile::kSepia, 3, {}},
        {"no operation id: nothing", {CBatchProfile::kColor}, 20, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        sink_.Clear();
        int shift = 1;
        for (int id : c.enabled) {
            UseTestFilter(id, TestFilter::kCopy, 0, false, shift);
            shift *= 2;
        }
        const CDIBPtr picture = engine_->LoadInputImage(data_.GetDirEntry(W(input)));
        ASSERT_FALSE(picture.IsNull());
        engine_->SetHighlightedOperation(c.highlighted);
        engine_->Invoke(CBatchEngine::kStartPreview, &sink_);
        engine_->Wait();
        const CDIBPtr processed = engine_->GetProcessedImage();
        if (c.processedShift < 0) {
            EXPECT_TRUE(processed.IsNull());
        } else {
            ASSERT_FALSE(processed.IsNull());
            EXPECT_EQ(uint8_t(processed->GetBits()[0] - picture->GetBits()[0]), c.processedShift);
        }
        EXPECT_FALSE(engine_->GetFinalImage().IsNull());
        if (!c.expected.empty()) {
            EXPECT_EQ(sink_.Actions(), c.expected);
        }
        EXPECT_TRUE(sink_.Saw(Param::ID_FINAL_IMAGE_AVAILABLE));
        EXPECT_TRUE(Option().GetLogItems().empty());
    }
}

// The image before the highlighted operation is kept while the settings before it stay.
TEST_F(BatchEngineTest, PreviewReusesTheBaseImageWhileTheEarlierSettingsStay) {
    const Folder scratch("engine-base");
    const fs::path input = MakeInput(scratch.path, "in.png");
    const auto first = UseTestFilter(CBatchProfile::kColor, TestFilter::kCopy, 0, false, 1);
    const auto last = UseTestFilter(CBatchProfile::kSharpness, TestFilter::kCopy, 0, false, 2);
    ASSERT_FALSE(engine_->LoadInputImage(data_.GetDirEntry(W(input))).IsNull());
    engine_->SetHighlightedOperation(CBatchProfile::kSharpness);
    EXPECT_EQ(engine_->FindOperationBeforeHighlighted(), CBatchProfile::kColor);
    const auto preview = [&] {
        engine_->Invoke(CBatchEngine::kStartPreview, &sink_);
        engine_->Wait();
        return engine_->GetFinalImage();
    };
    const CDIBPtr cold = preview();
    ASSERT_FALSE(cold.IsNull());
    EXPECT_EQ(first->calls, 1);
    const std::wstring key = engine_->GetPreviewKey();

    // Only the highlighted operation changes: the earlier one does not run again.
    profile_->GetSharpness().SetAmount(profile_->GetSharpness().GetAmount() + 7);
    EXPECT_EQ(engine_->GetPreviewKey(), key);
    const CDIBPtr warm = preview();
    ASSERT_FALSE(warm.IsNull());
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(last->calls, 2);
    EXPECT_EQ(std::memcmp(warm->GetBits(), cold->GetBits(), cold->GetImageSize()), 0);

    // An earlier setting changes: the key changes and the earlier operation runs again.
    profile_->GetColor().SetTint(profile_->GetColor().GetTint() + 1);
    EXPECT_NE(engine_->GetPreviewKey(), key);
    preview();
    EXPECT_EQ(first->calls, 2);

    // Another picture: nothing of the last one is reused.
    const fs::path other = MakeInput(scratch.path, "other.png", 9);
    ASSERT_FALSE(engine_->LoadInputImage(data_.GetDirEntry(W(other))).IsNull());
    preview();
    EXPECT_EQ(first->calls, 3);
}

// A stop in the middle of file k: the files before it are whole and the same as without a stop.
TEST_F(BatchEngineTest, CancelStopsWithinOneImage) {
    const Folder reference("engine-cancel-reference"), scratch("cancel");
    constexpr int kFiles = 20, kStopAt = 7, kWorkers = 4;
    std::shared_ptr<FilterLog> calls;
    const auto run = [&](const fs::path& folder, bool cancel) {
        SetUp();
        sink_.Clear();
        calls = UseTestFilter(CBatchProfile::kColor, TestFilter::kCopy, 300, false, 5);
        const auto inputs = MakeInputs(folder, kFiles);
        std::vector<std::string> sources;
        for (const fs::path& path : inputs) sources.push_back(ReadBytes(path));
        std::atomic<bool> asked{false};
        if (cancel)
            sink_.hook = [&](const Param& record) {
                if (record.GetActionId() == Param::ID_PROGRESS_UPDATED && record.GetFileIndex() == kStopAt &&
                    !asked.exchange(true))
                    engine_->Cancel();
            };
        AddFiles(inputs);
        Run(kWorkers);
        sink_.hook = nullptr;
        for (int i = 0; i < kFiles; ++i) EXPECT_EQ(ReadBytes(inputs[size_t(i)]), sources[size_t(i)]) << i;
        return inputs;
    };
    const auto expected = run(reference.path, false);
    const auto inputs = run(scratch.path, true);
    EXPECT_TRUE(sink_.Saw(Param::ID_ENGINE_KILLED));
    EXPECT_FALSE(sink_.Saw(Param::ID_ENGINE_STOPPED));
    // Within one image: no file was started after the stop beyond those already in hand, and
    // the workers run at most two files each ahead of the file whose turn it is.
    EXPECT_LE(calls->calls, kStopAt + 2 * kWorkers);
    // Nothing after the stop was reported, and file k never reached its end.
    const auto actions = sink_.Actions();
    EXPECT_EQ(actions.back(), Param::ID_ENGINE_KILLED);
    for (int i = 0; i < kStopAt; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ReadBytes(OutputOf(inputs[size_t(i)])), ReadBytes(OutputOf(expected[size_t(i)])));
        EXPECT_EQ(Pixels(OutputOf(inputs[size_t(i)])), Pixels(OutputOf(expected[size_t(i)])));
    }
    // Only whole outputs of the files before k: no temporary file, nothing of the later ones.
    std::vector<std::string> written;
    for (int i = 0; i < kStopAt; ++i) written.push_back(inputs[size_t(i)].filename().string());
    EXPECT_EQ(Names(scratch.path / "out"), written);
    EXPECT_EQ(Status(inputs[kStopAt]), 5);
    EXPECT_FALSE(Entries(inputs[kStopAt]).empty());
    EXPECT_EQ(engine_->GetMode(), CBatchEngine::kIdle);
}

// Asks about an existing output and waits for an answer that never comes, until the run stops.
class WaitingPrompt : public IBatchPrompt {
public:
    int AskOutputExists(const std::wstring&, bool&) override {
        std::unique_lock lock(m_lock);
        asking = true;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_cancelled; });
        return kReplace;  // ignored: the engine answers "skip" once stopped
    }
    void CancelQuestion() override {
        std::lock_guard lock(m_lock);
        m_cancelled = true;
        m_changed.notify_all();
    }
    void ResumeQuestions() override {
        std::lock_guard lock(m_lock);
        m_cancelled = false;
    }
    void WaitUntilAsking() {
        std::unique_lock lock(m_lock);
        m_changed.wait(lock, [&] { return asking; });
    }
    bool asking = false;

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_cancelled = false;
};

// A stop that waits while a worker waits for the user's answer ends the question, not the wait.
TEST_F(BatchEngineTest, AStopAnswersTheOpenQuestion) {
    const Folder scratch("engine-question");
    const fs::path input = MakeInput(scratch.path, "in.png", 1);
    fs::create_directories(scratch.path / "out");
    const fs::path existing = MakeInput(scratch.path / "out", "in.png", 2);
    const std::string before = ReadBytes(existing);
    Option().SetOutputExistOption(CBatchOutputOption::kExistAsk);
    WaitingPrompt prompt;
    engine_->SetPrompt(&prompt);
    AddFiles({input});
    engine_->SetWorkerCount(2);
    engine_->Invoke(CBatchEngine::kStartBatch, &sink_);
    prompt.WaitUntilAsking();
    engine_->Invoke(CBatchEngine::kStopAndWait, &sink_);
    EXPECT_EQ(engine_->GetMode(), CBatchEngine::kIdle);
    EXPECT_EQ(ReadBytes(existing), before);
    EXPECT_EQ(Names(scratch.path / "out"), std::vector<std::string>{"in.png"});
    EXPECT_TRUE(sink_.Saw(Param::ID_ENGINE_KILLED));
    EXPECT_FALSE(sink_.Saw(Param::ID_ENGINE_STOPPED));
    engine_->SetPrompt(nullptr);  // the prompt goes before the engine
}

// A write that fails at file 7 of 12 costs that file only.
TEST_F(BatchEngineTest, AWriteFailureCostsOneFile) {
    const Folder scratch("engine-write-fault");
    constexpr int kFiles = 12, kFailing = 7;
    const auto inputs = MakeInputs(scratch.path, kFiles);
    std::vector<std::string> sources;
    for (const fs::path& path : inputs) sources.push_back(ReadBytes(path));
    UseTestFilter(CBatchProfile::kColor, TestFilter::kCopy, 0, false, 3);
    // The writes come one at a time in input order, so the next file call is file 7's.
    sink_.hook = [&](const Param& record) {
        if (record.GetFileIndex() != kFailing) return;
        if (record.GetActionId() == Param::ID_FINAL_IMAGE_AVAILABLE) win::InjectFileFault(win::FileCall::Any, 1, EIO);
        if (record.GetActionId() == Param::ID_FILE_PROCESSING_DONE) win::InjectFileFault(win::FileCall::Any, 0, 0);
    };
    AddFiles(inputs);
    Run(4);
    win::InjectFileFault(win::FileCall::Any, 0, 0);
    for (int i = 0; i < kFiles; ++i) {
        SCOPED_TRACE(i);
        const fs::path output = OutputOf(inputs[size_t(i)]);
        EXPECT_EQ(ReadBytes(inputs[size_t(i)]), sources[size_t(i)]);
        if (i == kFailing) {
            EXPECT_FALSE(fs::exists(output));
            EXPECT_EQ(Status(inputs[size_t(i)]), 5);
        } else {
            EXPECT_EQ(Shell("identify -format %wx%h " + Quote(output)), "48x32");
            EXPECT_EQ(Status(inputs[size_t(i)]), 0);
        }
    }
    EXPECT_EQ(Names(scratch.path / "out").size(), size_t(kFiles - 1));
    EXPECT_EQ(results_.added.GetCount(), kFiles - 1);
}

// With as many workers as processors, the filters' band threads of all workers together never
// outnumber the processors.
TEST_F(BatchEngineTest, WorkersShareTheProcessors) {
    const Folder scratch("engine-budget");
    const int processors = Processors();
    const auto inputs = MakeInputs(scratch.path, std::max(4, processors));
    const auto log = UseTestFilter(CBatchProfile::kColor, TestFilter::kCopy, 200, true);
    AddFiles(inputs);
    Run(processors);
    EXPECT_GE(log->peak, 1);
    EXPECT_LE(log->peak, processors);
    EXPECT_EQ(Names(scratch.path / "out").size(), inputs.size());
}

// Runs and previews while other threads stop, read the images and move the highlight; under
// ThreadSanitizer this is the race check of the engine's shared state.
TEST_F(BatchEngineTest, ConcurrentCallsDuringRuns) {
    const Folder scratch("engine-concurrent");
    const auto inputs = MakeInputs(scratch.path, 12);
    UseTestFilter(CBatchProfile::kColor, TestFilter::kCopy, 50, false, 1);
    UseTestFilter(CBatchProfile::kSepia, TestFilter::kCopy, 0, true, 1);
    AddFiles(inputs);
    ASSERT_FALSE(engine_->LoadInputImage(data_.GetDirEntry(W(inputs[0]))).IsNull());
    std::atomic<bool> done{false};
    std::thread reader([&] {
        for (int k = 0; !done; ++k) {
            CDIBPtr image = engine_->GetFinalImage();
            if (!image.IsNull()) {
                EXPECT_GT(image->GetWidth(), 0);
            }
            engine_->GetProcessedImage();
            engine_->SetHighlightedOperation(k % 2 ? CBatchProfile::kColor : CBatchProfile::kSepia);
            engine_->GetCurrentFileIndex();
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        sink_.Clear();
        engine_->SetWorkerCount(4);
        engine_->Invoke(round % 2 ? CBatchEngine::kStartPreview : CBatchEngine::kStartBatch, &sink_);
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * round));
            engine_->Cancel();
        });
        stopper.join();
        engine_->Invoke(CBatchEngine::kStopAndWait, &sink_);
        EXPECT_EQ(engine_->GetMode(), CBatchEngine::kIdle);
        // Either the run ended before the stop or it says it was stopped, never both.
        EXPECT_NE(sink_.Saw(Param::ID_ENGINE_KILLED), sink_.Saw(Param::ID_ENGINE_STOPPED));
    }
    // A run without a stop ends normally, and no output is torn.
    sink_.Clear();
    Run(4);
    done = true;
    reader.join();
    EXPECT_TRUE(sink_.Saw(Param::ID_ENGINE_STOPPED));
    for (const fs::path& input : inputs) EXPECT_EQ(Shell("identify -format %wx%h " + Quote(OutputOf(input))), "48x32");
}

// A resize that comes first decodes smaller; the result stays within a JPEG's loss of the
// full-size path.
TEST_F(BatchEngineTest, ShrinkOnLoadMatchesTheFullSizePath) {
    const Folder scratch("engine-shrink");
    std::vector<fs::path> inputs;
    for (int i = 0; i < 3; ++i) {
        const fs::path path = scratch.path / ("photo" + std::to_string(i) + ".jpg");
        // Photo-like: soft shapes of colour with fine grain.
        Shell("convert -size 240x160 -seed " + std::to_string(i + 1) + " plasma:fractal -resize 1800x1200! -seed " +
              std::to_string(i + 1) + " -attenuate 0.3 +noise Gaussian -quality 92 " + Quote(path));
        inputs.push_back(path);
    }
    CBatchProResize& resize = profile_->GetResize();
    resize.SetEnabled(1);
    resize.SetType(CBatchProResize::kPixelDimensions);
    resize.SetPixelWidth(400);
    resize.SetPixelHeight(400);
    profile_->GetSharpness().SetEnabled(1);
    const auto runInto = [&](const std::wstring& folder, bool shrink) {
        Option().SetSubFolder(folder);
        engine_->SetShrinkOnLoad(shrink);
        AddFiles(inputs);
        Run(3);
    };
    runInto(L"full", false);
    runInto(L"shrunk", true);
    for (const fs::path& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        const fs::path full = scratch.path / "full" / input.filename().replace_extension(".png");
        const fs::path shrunk = scratch.path / "shrunk" / input.filename().replace_extension(".png");
        EXPECT_EQ(Shell("identify -format %wx%h " + Quote(shrunk)), "400x267");
        const std::string psnr = Shell("compare -metric PSNR " + Quote(full) + " " + Quote(shrunk) + " null: 2>&1");
        const double db = psnr == "inf" ? 1e9 : std::atof(psnr.c_str());
        EXPECT_GE(db, 40.0) << psnr;
    }
}

}  // namespace
}  // namespace
}  // namespace BatchEngineTest_cpp
