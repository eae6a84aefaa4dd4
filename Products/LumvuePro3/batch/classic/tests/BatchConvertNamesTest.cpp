// The names of the conversion's outputs over real files in a folder of the test: extension and
// page suffix, the output folder, the four overwrite modes with the question's remembered
// answers, numbered names up to the last one, and the temporary for an output that would replace
// a selected source.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BatchClassic/BatchConvert.h"
#include "Data/DataManager.h"
#include "FakeCatalog.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

std::wstring W(const fs::path& p) { return win::Utf8ToWide(p.string()); }

struct Answers : IBatchQuestions {
    void ShowQuestionBox(QuestionBoxParams& params, void*) override {
        asked.push_back(params.message);
        params.answer = answer;
    }
    bool AskOkCancel(const std::wstring&, void*) override { return true; }
    void ShowMessage(const std::wstring&, void*) override {}
    bool CreateFolder(const std::wstring&, void*) override { return false; }
    bool BrowseForFolder(const std::wstring&, std::wstring&, void*) override { return false; }
    QuestionAnswer answer = kAnswerNo;
    std::vector<std::wstring> asked;
};

class BatchConvertNamesTest : public testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::current_path() / "convnames-XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root_ = t;
        for (const char* name : {"a.jpg", "b.jpg", "c.tif"}) {
            Make(name);
            items_.Add(manager_.GetDirEntry(W(root_ / name)));
        }
    }
    void TearDown() override { fs::remove_all(root_); }
    void Make(const std::string& name) { std::ofstream(root_ / name) << name; }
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
        if (!convert.MakeOutputName(index, page, pages, write, final, nullptr)) return "skip";
        EXPECT_EQ(write, final) << "no source is replaced here";
        return fs::relative(win::WideToUtf8(final), root_).string();
    }

    fs::path root_;
    FakeCatalog catalog_;
    CDataManager manager_{&catalog_};
    CDirRefTable items_, changed_, added_, removed_;
    Answers answers_;
};

}  // namespace

TEST_F(BatchConvertNamesTest, ExtensionAndPageSuffix) {
    struct Case {
        int page, pages;
        int32_t multiPage, pageMode, selection;
        std::string name;
    };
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
    fs::create_directories(root_ / "out");
    convert->UseOutputFolder = 1;
    convert->OutputFolder = W(root_ / "out");
    EXPECT_EQ(Name(*convert, 2), "out/c.png");
}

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
    EXPECT_TRUE(answers_.asked.empty());
}

// All numbers taken: the output is skipped, never written over one of them.
TEST_F(BatchConvertNamesTest, NumbersExhaustedSkip) {
    Make("b.png");
    for (int n = 2; n <= CBatchConvert::kLastNumber; ++n) Make("b_" + std::to_string(n) + ".png");
    auto convert = Convert();
    convert->OverwriteMode = CBatchConvert::kOverwriteNumber;
    EXPECT_EQ(Name(*convert, 1), "skip");
    fs::remove(root_ / "b_98.png");
    EXPECT_EQ(Name(*convert, 1), "b_98.png");
}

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
        answers_ = {};
        answers_.answer = c.first;
        auto convert = Convert();
        std::vector<std::string> names = {Name(*convert, 0)};
        names.push_back(Name(*convert, c.first == kAnswerYes || c.first == kAnswerNo ? 0 : 1));
        names.push_back(Name(*convert, c.first == kAnswerYes || c.first == kAnswerNo ? 0 : 2));
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(answers_.asked.size(), c.asked);
        ASSERT_FALSE(answers_.asked.empty());
        EXPECT_EQ(answers_.asked[0].rfind(L"a.png\n", 0), 0u);
    }
}

// An output that would replace a selected source, by its name or as another name of the same
// file, is written to an exclusive temporary beside it; a file whose name differs only in case
// is another file.
TEST_F(BatchConvertNamesTest, ReplacingASourceGoesThroughATemporary) {
    ASSERT_EQ(::link((root_ / "b.jpg").c_str(), (root_ / "c.jpeg").c_str()), 0);
    struct Case {
        int index;
        const wchar_t* extension;
        bool temporary;
    };
    for (const Case& c : std::vector<Case>{{0, L"jpg", true}, {2, L"jpeg", true}, {0, L"JPG", true}}) {
        SCOPED_TRACE(c.index);
        auto convert = Convert(c.extension);
        convert->OverwriteMode = CBatchConvert::kOverwriteReplace;
        std::wstring write, final;
        ASSERT_TRUE(convert->MakeOutputName(c.index, 0, 1, write, final, nullptr));
        EXPECT_EQ(write != final, c.temporary) << win::WideToUtf8(final);
        if (write != final) {
            EXPECT_EQ(fs::path(win::WideToUtf8(write)).parent_path(), root_);
            EXPECT_TRUE(fs::exists(win::WideToUtf8(write))) << "made exclusively, kept for the saver";
            fs::remove(win::WideToUtf8(write));
        }
    }
    // "X.jpg" is a file of its own beside the selected "x.jpg": replacing it touches no source.
    Make("X.tif");
    Make("X.jpg");
    Make("x.jpg");
    CDirRefTable selection;
    selection.Add(manager_.GetDirEntry(W(root_ / "X.tif")));
    selection.Add(manager_.GetDirEntry(W(root_ / "x.jpg")));
    auto convert = Convert(L"jpg");
    convert->SetItems(&selection);
    convert->OverwriteMode = CBatchConvert::kOverwriteReplace;
    std::wstring write, final;
    ASSERT_TRUE(convert->MakeOutputName(0, 0, 1, write, final, nullptr));
    EXPECT_EQ(final, W(root_ / "X.jpg"));
    EXPECT_EQ(write, final);
}

TEST_F(BatchConvertNamesTest, SettingsKeepTheirDefaultsAndComeBack) {
    auto convert = Convert();
    const std::wstring key = L"Software\\Vyk Systems\\ConvertNamesTest" + std::to_wstring(::getpid());
    convert->LoadSettings(key, L"/pictures", &items_);
    EXPECT_EQ(convert->OutputFolder, L"/pictures");
    EXPECT_EQ(convert->PreserveTimeStamps, 1);
    EXPECT_EQ(convert->SaveDBInfo, 1);
    EXPECT_EQ(convert->VectorResolution, 1);
    EXPECT_EQ(convert->OverwriteMode, 0);
    convert->OverwriteMode = 3;
    convert->OutputFolder = L"/elsewhere";
    convert->FormatID = 0x504E4700;
    ASSERT_TRUE(convert->SaveSettings());
    auto again = Convert();
    again->LoadSettings(key, L"/pictures", &items_);
    EXPECT_EQ(again->OverwriteMode, 3);
    EXPECT_EQ(again->OutputFolder, L"/elsewhere");
    EXPECT_EQ(again->FormatID, 0x504E4700u);
    EXPECT_EQ(again->PageMode, CBatchConvert::kOutputPerSource);
}
