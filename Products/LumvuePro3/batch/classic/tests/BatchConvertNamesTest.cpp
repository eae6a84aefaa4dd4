// The names of the conversion's outputs over real files in a folder of the test: extension and
// page suffix, the output folder, the four overwrite modes with the question's remembered
// answers, and numbered names up to the last one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BatchClassic/BatchConvert.h"
#include "Data/DataManager.h"
#include "BatchTestTools.h"
#include "FakeCatalog.h"
#include "Win/TextCodec.h"
#include "WinTesting/ScratchRegistry.h"

namespace BatchConvertNamesTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

std::wstring W(const fs::path& p) { return win::Utf8ToWide(p.string()); }

// Gives each test a fresh folder with three sources. Their order in items_ fixes the indexes the
// tests pass to Name: 0 is a.jpg, 1 is b.jpg and 2 is c.tif.
class BatchConvertNamesTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable string, and root_ may
        // take the path only after the call.
        std::string t = (fs::current_path() / "convnames-XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root_ = t;
        for (const char* name : {"a.jpg", "b.jpg", "c.tif"}) {
            Make(name);
            items_.Add(manager_.GetDirEntry(W(root_ / name)));
        }
    }
    void TearDown() override { fs::remove_all(root_); }
    // The content is just the file's own name, as these tests depend on which files exist and not
    // on pictures. The temporary stream closes the file at the end of the statement.
    void Make(const std::string& name) { std::ofstream(root_ / name) << name; }
    // Each call builds a new converter, so answers remembered by one don't reach the next. All of
    // them are given the addresses of the fixture's lists and answers.
    std::unique_ptr<CBatchConvert> Convert(const wchar_t* extension = L"PNG") {
        auto convert = std::make_unique<CBatchConvert>(nullptr, &changed_, &added_, &removed_, L"LumvuePro3.chm");
        convert->SetItems(&items_);
        convert->SetFormat(1, extension);
        convert->SetQuestions(&answers_);
        return convert;
    }
    // The final name relative to the test's folder, or "skip".
    std::string Name(CBatchConvert& convert, int index, int page = 0, int pages = 1) {
        std::wstring write, final;
        // A refused output becomes the word "skip", so expected names and expected skips fit in
        // the same column of a case table.
        if (!convert.MakeOutputName(index, page, pages, write, final, nullptr)) return "skip";
        EXPECT_EQ(write, final) << "no source is replaced here";
        return fs::relative(win::WideToUtf8(final), root_).string();
    }

    wintest::ScratchRegistry registry_;  // the settings test saves and loads them
    fs::path root_;
    FakeCatalog catalog_;
    CDataManager manager_{&catalog_};
    CDirRefTable items_, changed_, added_, removed_;
    Answers answers_;
};

}  // namespace

// Pages are counted from 0 in the call and from 1 in the name. The extension is passed as "PNG"
// and expected in lower case.
TEST_F(BatchConvertNamesTest, ExtensionAndPageSuffix) {
    struct Case {
        int page, pages;
        int32_t multiPage, pageMode, selection;
        std::string name;
    };
    // The page count sets the width of the suffix: page 0 of 12 gives "_p01", page 8 of 9 gives
    // "_p9" and page 99 of 100 gives "_p100". No suffix is expected for a single page, when only
    // the first page is converted, or when the pages share one multi-page output. Writing one
    // output per page brings it back even though the format could hold several.
    const std::vector<Case> cases = {
        {0, 1, 0, CBatchConvert::kOutputPerSource, CBatchConvert::kAllPages, "a.png"},
        {0, 12, 0, CBatchConvert::kOutputPerSource, CBatchConvert::kAllPages, "a_p01.png"},
        {11, 12, 0, CBatchConvert::kOutputPerSource, CBatchConvert::kAllPages, "a_p12.png"},
        {8, 9, 0, CBatchConvert::kOutputPerSource, CBatchConvert::kAllPages, "a_p9.png"},
        {99, 100, 0, CBatchConvert::kOutputPerSource, CBatchConvert::kAllPages, "a_p100.png"},
        {0, 12, 0, CBatchConvert::kOutputPerSource, CBatchConvert::kFirstPage, "a.png"},
        {0, 12, 1, CBatchConvert::kOutputPerSource, CBatchConvert::kAllPages, "a.png"},
        {0, 12, 1, CBatchConvert::kOutputForAll, CBatchConvert::kAllPages, "a.png"},
        {2, 12, 1, CBatchConvert::kOutputPerPage, CBatchConvert::kAllPages, "a_p03.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto convert = Convert();
        convert->MultiPageOutputPossible = c.multiPage;
        convert->PageMode = c.pageMode;
        convert->PageSelection = c.selection;
        EXPECT_EQ(Name(*convert, 0, c.page, c.pages), c.name);
    }
    auto convert = Convert();
    // The source c.tif stays in the test's folder; only its output moves to "out", with the
    // extension replaced.
    fs::create_directories(root_ / "out");
    convert->UseOutputFolder = 1;
    convert->OutputFolder = W(root_ / "out");
    EXPECT_EQ(Name(*convert, 2), "out/c.png");
}

// Numbering starts at 2. As b_2.png is taken as well, the search has to go on to b_3.png.
TEST_F(BatchConvertNamesTest, TakenNamesByOverwriteMode) {
    Make("b.png");
    Make("b_2.png");
    struct Case {
        int32_t mode;
        std::string name;
    };
    for (const Case& c : std::vector<Case>{{CBatchConvert::kOverwriteSkip, "skip"},
                                           {CBatchConvert::kOverwriteReplace, "b.png"},
                                           {CBatchConvert::kOverwriteNumber, "b_3.png"}}) {
        SCOPED_TRACE(c.mode);
        auto convert = Convert();
        convert->OverwriteMode = c.mode;
        EXPECT_EQ(Name(*convert, 1), c.name);
        EXPECT_EQ(Name(*convert, 0), "a.png") << "a free name is written in every mode";
    }
    // None of these three modes may ask, neither for the taken name nor for the free one.
    EXPECT_TRUE(answers_.asked.empty());
}

// All numbers taken: the output is skipped, never written over one of them.
TEST_F(BatchConvertNamesTest, NumbersExhaustedSkip) {
    Make("b.png");
    for (int n = 2; n <= CBatchConvert::kLastNumber; ++n) Make("b_" + std::to_string(n) + ".png");
    auto convert = Convert();
    convert->OverwriteMode = CBatchConvert::kOverwriteNumber;
    EXPECT_EQ(Name(*convert, 1), "skip");
    // Freeing a single number is enough. The same converter finds it, so the files are looked at
    // again on each call and the earlier skip isn't remembered.
    fs::remove(root_ / "b_98.png");
    EXPECT_EQ(Name(*convert, 1), "b_98.png");
}

// A plain yes or no settles one question, so three calls ask three times. The answers for all are
// asked once and then hold for the other names of the same converter.
TEST_F(BatchConvertNamesTest, AskedAnswersHoldForTheRun) {
    Make("a.png");
    Make("b.png");
    Make("c.png");
    struct Case {
        QuestionAnswer first;
        std::vector<std::string> names;  // of a, b and c
        size_t asked;
    };
    const std::vector<Case> cases = {
        {kAnswerYes, {"a.png", "a.png", "a.png"}, 3},
        {kAnswerNo, {"skip", "skip", "skip"}, 3},
        {kAnswerYesToAll, {"a.png", "b.png", "c.png"}, 1},
        {kAnswerNoToAll, {"skip", "skip", "skip"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        // The answers belong to the fixture and are shared by all cases; without the reset the
        // count of questions would include those of earlier cases.
        answers_ = {};
        answers_.answer = c.first;
        auto convert = Convert();
        std::vector<std::string> names = {Name(*convert, 0)};
        // For the plain answers the same source is named again, to show that even the same
        // question is repeated. For the others the index moves on to b and c, to show that the
        // answer carries over to different files.
        names.push_back(Name(*convert, c.first == kAnswerYes || c.first == kAnswerNo ? 0 : 1));
        names.push_back(Name(*convert, c.first == kAnswerYes || c.first == kAnswerNo ? 0 : 2));
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(answers_.asked.size(), c.asked);
        // Stops the test before the first element of an empty list is read.
        ASSERT_FALSE(answers_.asked.empty());
        // rfind with position 0 matches only at the start, so the question must begin with the
        // file name on a line of its own.
        EXPECT_EQ(answers_.asked[0].rfind(L"a.png\n", 0), 0u);
    }
}

// Nothing has been saved under the key at the first load, so the values checked there are
// defaults, with the output folder taken from the second argument.
TEST_F(BatchConvertNamesTest, SettingsKeepTheirDefaultsAndComeBack) {
    auto convert = Convert();
    const std::wstring key = L"Software\\Vyk Systems\\ConvertNamesTest";
    convert->LoadSettings(key, L"/pictures", &items_);
    EXPECT_EQ(convert->OutputFolder, L"/pictures");
    EXPECT_EQ(convert->PreserveTimeStamps, 1);
    EXPECT_EQ(convert->SaveDBInfo, 1);
    EXPECT_EQ(convert->VectorResolution, 1);
    EXPECT_EQ(convert->OverwriteMode, 0);
    // These values differ from what the first load gave, so finding them later shows that they
    // were really stored.
    convert->OverwriteMode = 3;
    convert->OutputFolder = L"/elsewhere";
    convert->FormatID = 0x504E4700;
    ASSERT_TRUE(convert->SaveSettings());
    // A new converter has none of the changed values in memory and can get them only from the
    // saved settings. SaveSettings was given no key; the values are found under the one passed to
    // LoadSettings before it.
    auto again = Convert();
    again->LoadSettings(key, L"/pictures", &items_);
    EXPECT_EQ(again->OverwriteMode, 3);
    EXPECT_EQ(again->OutputFolder, L"/elsewhere");
    EXPECT_EQ(again->FormatID, 0x504E4700u);
    // PageMode was never changed, so it must come through saving and loading with its default.
    EXPECT_EQ(again->PageMode, CBatchConvert::kOutputPerSource);
}

}  // namespace
}  // namespace BatchConvertNamesTest_cpp
