// The batch filter through the real codec plug-ins, with a filter that lifts every channel by
// the amount its settings text names: the settings under their prefixed names, which files come
// out where with which mean (ImageMagick's identify reads them), the skipped and refused items,
// and a truncated JPEG.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BatchClassic/BatchFilter.h"
#include "AmountFilter.h"
#include "BatchRunFixture.h"
#include "Registry/RegistryValues.h"
#include "Win/TextCodec.h"

namespace BatchFilterRunTest_cpp {
namespace {

namespace fs = std::filesystem;

std::string Md5(const fs::path& file) { return Shell("md5sum < '" + file.string() + "'"); }
// The mean of every frame's channels, 0 to 255, one a line.
double Mean(const fs::path& file, int frame = 0) {
    const std::string out =
        Shell("identify -format '%[fx:mean*255]\\n' '" + file.string() + "[" + std::to_string(frame) + "]'");
    return out.empty() ? -1 : std::stod(out);
}

// Lifts each channel of a 24-bit picture by the amount of its settings, over the whole picture
// of the final render only.
class LiftFilter : public AmountFilter {
public:
    int Run(const CDIBPtr& source, CDIBPtr* result, RECT rect, int, int, PixelProgressFunc progress, void* context,
            int options) override {
        if (source.IsNull() || source->GetBitCount() != 24 || rect.right != source->GetWidth() ||
            rect.bottom != source->GetHeight() || options != CBatchFilter::kFinalRender)
            return 0;
        if (progress && !progress(context, 0, 1)) return 0;
        *result = Lifted(source);
        return 1;
    }
};

FilterParameterSet Lift(int amount) {
    FilterParameterSet set;
    const std::wstring text = std::to_wstring(amount);
    set.settings.data.assign(text.begin(), text.end());
    set.settings.data.push_back(0);
    return set;
}

const fs::path& Pictures() {
    static const TemporaryFolder folder{MakePictures("filter-pictures", {
        {"-size 320x240 plasma:fractal -seed 3 -level 10%,90% -quality 92", "a.jpg"},
        {"-size 200x100 xc:'#404040' -size 120x90 xc:'#208020'", "pages.tif"},
        {"-size 160x120 gradient:'#202020-#a0a0a0'", "c.png"},
        {"-size 300x200 xc:'#606060' -quality 92", "ro.jpg"},
    })};
    return folder.path;
}

class BatchFilterRunTest : public BatchRunFixture<CBatchFilter> {
protected:
    BatchFilterRunTest() : BatchRunFixture("filterrun") {}
    void SetUp() override {
        BatchRunFixture::SetUp();
        Fill();
    }
    void Fill() {
        EmptyRunFolder();
        for (const char* name : {"a.jpg", "pages.tif", "c.png", "ro.jpg"}) fs::copy_file(Pictures() / name, root_ / name);
        ::chmod((root_ / "ro.jpg").c_str(), 0444);
    }
    std::unique_ptr<CBatchFilter> Filter(const std::vector<std::string>& names) {
        auto filter = Make(names, kKey);
        filter->Filter = &lift_;
        return filter;
    }
    std::string RunAll(CBatchFilter& filter) {
        std::string results;
        for (int i = 0; i < filter.GetItemCount(); ++i) results += filter.FilterFile(i, {}, nullptr) ? "1" : "0";
        return results;
    }

    static constexpr const wchar_t* kKey = L"Software\\Lumvue Test\\Filter";
    LiftFilter lift_;
};

const std::vector<std::string> kAll = {"a.jpg", "pages.tif", "c.png", "ro.jpg"};

// The values under the filter id's names, with their defaults from an empty hive and back from
// a written one; one setting for all only with more than one item.
TEST_F(BatchFilterRunTest, SettingsLiveUnderTheFilterIdsNames) {
    auto filter = Filter({"a.jpg"});
    EXPECT_EQ(filter->SameForAll, 0);
    EXPECT_EQ(filter->FileOutput, CBatchFilter::kBesideOriginal);
    EXPECT_EQ(filter->Overwrite, CBatchOperation::kOverwriteAsk);
    EXPECT_EQ(filter->SaveLastModified + filter->AutoClose, 0);
    EXPECT_EQ(filter->SaveDBInfo + filter->SaveMetadata + filter->SaveAsDefault, 3);
    EXPECT_EQ(filter->OutputFolder, W(root_ / "default"));
    EXPECT_EQ(filter->ItemSettings.size(), 1u);
    EXPECT_EQ(Filter({"a.jpg", "c.png"})->SameForAll, 1);

    filter->FileOutput = CBatchFilter::kIntoFolder, filter->Overwrite = CBatchOperation::kOverwriteNumber;
    filter->SaveLastModified = 1, filter->AutoClose = 1, filter->SaveDBInfo = 0, filter->SaveMetadata = 0;
    filter->OutputFolder = L"/tmp/out";
    ASSERT_TRUE(filter->SaveSettings());
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key), ERROR_SUCCESS);
    const std::pair<const wchar_t*, DWORD> values[] = {
        {L"EXPOSUREBatchFilterFileOutput", 2}, {L"EXPOSUREBatchFilterOverwrite", 3},
        {L"EXPOSUREBatchFilterSaveLastModified", 1}, {L"EXPOSUREBatchFilterAutoClose", 1},
        {L"BatchFilterSaveDBInfo", 0}, {L"BatchFilterSaveMetadata", 0}};
    for (const auto& [name, value] : values) EXPECT_EQ(RegReadDword(key, name, 99), value) << win::WideToUtf8(name);
    EXPECT_EQ(RegReadString(key, L"EXPOSUREBatchFilterOutputFolder", L""), L"/tmp/out");
    RegCloseKey(key);
    auto again = Filter({"a.jpg"});
    EXPECT_EQ(again->FileOutput, CBatchFilter::kIntoFolder);
    EXPECT_EQ(again->Overwrite, CBatchOperation::kOverwriteNumber);
    EXPECT_EQ(again->SaveDBInfo + again->SaveMetadata, 0);
    EXPECT_EQ(again->OutputFolder, L"/tmp/out");
    EXPECT_EQ(again->SettingName(L"BatchFilterEncoderParams"), L"EXPOSUREBatchFilterEncoderParams");
}

// Same for all or item by item, beside, in place and into a folder: which files come out, how
// much brighter (every frame of the TIFF), what stays byte for byte, the answers asked.
TEST_F(BatchFilterRunTest, OutputsAreBrighterWhereTheSettingsSaySo) {
    struct Case {
        const char* name;
        std::function<void(CBatchFilter&)> set;
        QuestionAnswer answer;
        std::string results;
        std::map<std::string, bool> brighter;  // output → brighter (true) or absent (false)
        std::vector<std::string> unchanged;
        std::string log;
    };
    const auto sameForAll = [](int32_t output) {
        return [=](CBatchFilter& f) {
            f.SameForAll = 1;
            f.CommonSettings = Lift(20);
            f.FileOutput = output;
        };
    };
    const Case cases[] = {
        {"same for all, beside", sameForAll(CBatchFilter::kBesideOriginal), kAnswerNo, "1111",
         {{"a_exposure.jpg", true}, {"pages_exposure.tif", true}, {"c_exposure.png", true}, {"ro_exposure.jpg", true}},
         {"a.jpg", "pages.tif", "c.png", "ro.jpg"}, ""},
        {"same for all, in place, the read-only one refused", sameForAll(CBatchFilter::kReplaceOriginal), kAnswerNo,
         "1110", {{"a.jpg", true}, {"pages.tif", true}, {"c.png", true}, {"a_exposure.jpg", false}}, {"ro.jpg"},
         "ro.jpg : The file is read-only and was skipped.\n"},
        {"item by item, the second skipped",
         [](CBatchFilter& f) {
             f.SameForAll = 0;
             for (auto& item : f.ItemSettings) item.parameters = std::make_unique<FilterParameterSet>(Lift(30));
             f.ItemSettings[1].skip = 1;
         },
         kAnswerNo, "1111",
         {{"a_exposure.jpg", true}, {"pages_exposure.tif", false}, {"c_exposure.png", true}, {"ro_exposure.jpg", true}},
         {"pages.tif"}, ""},
        {"same for all, into a relative folder",
         [sameForAll](CBatchFilter& f) {
             sameForAll(CBatchFilter::kIntoFolder)(f);
             f.OutputFolder = L"out";
         },
         kAnswerNo, "1111", {{"out/a.jpg", true}, {"out/pages.tif", true}, {"out/c.png", true}, {"out/ro.jpg", true}},
         {"a.jpg", "ro.jpg"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill();
        fs::create_directories(root_ / "out");
        answers_ = {};
        answers_.answer = c.answer;
        std::map<std::string, std::string> before;
        for (const std::string& name : kAll) before[name] = Md5(root_ / name);
        std::map<std::string, double> means;
        for (const std::string& name : kAll) means[name] = Mean(root_ / name);
        const double secondPage = Mean(root_ / "pages.tif", 1);
        auto filter = Filter(kAll);
        c.set(*filter);
        EXPECT_EQ(RunAll(*filter), c.results);
        EXPECT_EQ(Log(*filter), c.log);
        for (const auto& [name, brighter] : c.brighter) {
            SCOPED_TRACE(name);
            if (!brighter) {
                EXPECT_FALSE(fs::exists(root_ / name));
                continue;
            }
            const std::string source = fs::path(name).filename().string();
            const std::string original = source.find("_exposure") == std::string::npos
                                             ? source
                                             : source.substr(0, source.find("_exposure")) + fs::path(source).extension().string();
            EXPECT_GT(Mean(root_ / name), means[original] + 10) << original;
            if (original == "pages.tif") {
                EXPECT_GT(Mean(root_ / name, 1), secondPage + 10);
            }
        }
        for (const std::string& name : c.unchanged) EXPECT_EQ(Md5(root_ / name), before[name]) << name;
    }
}

// A taken name beside the source: asked (No skips it), replaced, numbered, skipped; with every
// number up to 98 taken the item is skipped and nothing is written over.
TEST_F(BatchFilterRunTest, TakenNamesAreAskedReplacedNumberedOrSkipped) {
    struct Case {
        const char* name;
        int32_t mode;
        QuestionAnswer answer;
        bool allNumbersTaken;
        std::string results;
        std::string brighter;  // the file that holds the result, or none
        size_t asked;
    };
    const Case cases[] = {
        {"asked, no", CBatchOperation::kOverwriteAsk, kAnswerNo, false, "0", "", 1},
        {"asked, yes", CBatchOperation::kOverwriteAsk, kAnswerYes, false, "1", "a_exposure.jpg", 1},
        {"replaced", CBatchOperation::kOverwriteReplace, kAnswerNo, false, "1", "a_exposure.jpg", 0},
        {"numbered", CBatchOperation::kOverwriteNumber, kAnswerNo, false, "1", "a_exposure_2.jpg", 0},
        {"skipped", CBatchOperation::kOverwriteSkip, kAnswerYes, false, "0", "", 0},
        {"every number taken", CBatchOperation::kOverwriteNumber, kAnswerNo, true, "0", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill();
        fs::copy_file(root_ / "c.png", root_ / "a_exposure.jpg");
        if (c.allNumbersTaken)
            for (int n = 2; n <= CBatchOperation::kLastNumber; ++n)
                fs::copy_file(root_ / "c.png", root_ / ("a_exposure_" + std::to_string(n) + ".jpg"));
        const std::string taken = Md5(root_ / "a_exposure.jpg");
        answers_ = {};
        answers_.answer = c.answer;
        auto filter = Filter({"a.jpg"});
        filter->CommonSettings = Lift(20);
        filter->SameForAll = 1;
        filter->Overwrite = c.mode;
        EXPECT_EQ(RunAll(*filter), c.results);
        EXPECT_EQ(answers_.asked.size(), c.asked);
        if (c.brighter.empty()) {
            EXPECT_EQ(Md5(root_ / "a_exposure.jpg"), taken);
            EXPECT_EQ(filter->GetLog().size(), 1u);
        } else {
            EXPECT_GT(Mean(root_ / c.brighter), Mean(root_ / "a.jpg") + 10);
        }
        if (c.allNumbersTaken) {
            EXPECT_EQ(Md5(root_ / "a_exposure_98.jpg"), Md5(root_ / "c.png"));
        }
    }
}

// A JPEG cut off in its header and a file that is no picture get the unreadable line and write
// nothing; one cut off in its scans is the decoder's partial picture (it takes a short file as a
// warning), filtered like any other; the run goes on after each.
TEST_F(BatchFilterRunTest, BrokenFilesGetALineAndTheRunGoesOn) {
    const std::string jpeg = Shell("cat '" + (root_ / "a.jpg").string() + "'");
    const auto cut = [&](const char* name, size_t size) {
        const int fd = ::open((root_ / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const bool written = fd >= 0 && ::write(fd, jpeg.data(), size) == ssize_t(size);
        if (fd >= 0) ::close(fd);
        return written;
    };
    ASSERT_TRUE(cut("header.jpg", 120));
    ASSERT_TRUE(cut("scans.jpg", jpeg.size() / 3));
    Shell("echo 'no picture' > '" + (root_ / "text.jpg").string() + "'");
    auto filter = Filter({"header.jpg", "text.jpg", "scans.jpg", "c.png"});
    filter->CommonSettings = Lift(20);
    EXPECT_EQ(RunAll(*filter), "0011");
    EXPECT_EQ(Log(*filter), "header.jpg : The file could not be read as a picture.\n"
                            "text.jpg : The file could not be read as a picture.\n");
    EXPECT_FALSE(fs::exists(root_ / "header_exposure.jpg"));
    EXPECT_FALSE(fs::exists(root_ / "text_exposure.jpg"));
    EXPECT_EQ(Shell("identify -format %wx%h '" + (root_ / "scans_exposure.jpg").string() + "'"), "320x240");
    EXPECT_TRUE(fs::exists(root_ / "c_exposure.png"));

    // No filter: the item fails with the save's line and nothing is written.
    auto none = Filter({"a.jpg"});
    none->ItemSettings[0].parameters = std::make_unique<FilterParameterSet>(Lift(20));
    none->Filter = nullptr;
    EXPECT_EQ(RunAll(*none), "0");
    EXPECT_EQ(Log(*none), "a.jpg : The filtered picture could not be saved.\n");
    EXPECT_FALSE(fs::exists(root_ / "a_exposure.jpg"));
}

// A cancel inside the filter writes nothing and says so.
TEST_F(BatchFilterRunTest, ACancelInsideTheFilterWritesNothing) {
    auto filter = Filter({"a.jpg"});
    filter->ItemSettings[0].parameters = std::make_unique<FilterParameterSet>(Lift(20));
    filter->FileOutput = CBatchFilter::kReplaceOriginal;
    const std::string before = Md5(root_ / "a.jpg");
    BatchPageProgress progress;
    int reports = 0;
    // Through the decode, then cancelled at the filter's first report.
    progress.pump = [&] { return lift_.loads == 0 || reports++ < 0; };
    EXPECT_FALSE(filter->FilterFile(0, progress, nullptr));
    EXPECT_EQ(Log(*filter), "a.jpg : The run was cancelled.\n");
    EXPECT_EQ(Md5(root_ / "a.jpg"), before);
}

}  // namespace
}  // namespace BatchFilterRunTest_cpp
