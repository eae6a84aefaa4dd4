// The colour-profile conversion over files of a folder of the test: the target names and their
// collisions, the read-only questions, and real conversions through the codec plug-ins whose
// pixels are compared with ImageMagick's profile conversion of the same picture, and whose profile
// exiftool reads back.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <lcms2.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BatchClassic/BatchIccProfile.h"
#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "BatchTestTools.h"
#include "FakeCatalog.h"
#include "ImageSaving/SaveAs.h"
#include "PlugInABI/PlugInCommon.h"
#include "Registry/RegistryStore.h"
#include "Win/TextCodec.h"

namespace BatchIccProfileTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// Test paths are built as fs::path from UTF-8 strings, while the operation takes wide strings, so
// names pass through here on the way in and through WideToUtf8 on the way back.
std::wstring W(const fs::path& p) { return win::Utf8ToWide(p.string()); }

// Reads in binary mode, byte for byte. A file that cannot be opened gives an empty string rather
// than an error, so two missing files compare equal.
std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Gives each test its own folder and its own registry store inside it, so settings saved by one
// test are not found by the next. The files made by Touch are text, not pictures, which is enough
// for the tests that only deal with names, questions and log lines.
class BatchIccProfileTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters inside the string's own buffer, so `t` holds the
        // real folder name only after the call. It has to be a writable copy, not a literal.
        std::string t = (fs::current_path() / "iccprofile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root_ = t;
        fs::create_directories(root_ / "registry");
        // The variable names the new store before the hives are closed. TearDown closes them again
        // while the variable and the folder are still there, and only then removes both.
        setenv("LUMVUE_REGISTRY_DIR", (root_ / "registry").c_str(), 1);
        registry::CloseHives();
    }
    void TearDown() override {
        registry::CloseHives();
        unsetenv("LUMVUE_REGISTRY_DIR");
        // Some tests take write permission away from their files. It is given back to the whole
        // tree before the removal, which throws if it fails.
        Shell("chmod -R u+w '" + root_.string() + "'");
        fs::remove_all(root_);
    }
    // Writes the file's own relative name as its content, so a test can tell whether a file was
    // replaced: "out/p.jpg" must still read "out/p.jpg" afterwards. Parent folders are made as
    // needed.
    void Touch(const fs::path& name) {
        fs::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name) << name.string();
    }
    // Builds an operation as one run would: items, questions, settings, data manager. The named
    // files need not exist. The operation is given a pointer to items_, which the next call
    // empties and refills, so an earlier operation should not be used once a newer one is made.
    std::unique_ptr<CBatchIccProfile> Operation(const std::vector<fs::path>& names) {
        items_ = {};
        for (const fs::path& name : names) items_.Add(manager_.GetDirEntry(W(root_ / name)));
        auto operation = std::make_unique<CBatchIccProfile>(nullptr, &changed_, &added_, &removed_, L"LumvuePro3.chm");
        // Questions go to answers_: a test sets `answer` beforehand and reads the texts that were
        // put from `asked`.
        operation->SetQuestions(&answers_);
        // The key is the same for all operations of a test, so what one saves the next one loads
        // here. Fields that a test sets must be assigned after this call, because loading fills
        // them from the store or with defaults.
        operation->LoadSettings(kKey, W(root_ / "default"), &items_);
        operation->DataManager = &manager_;
        return operation;
    }
    // The target of item `index` after its collision is settled, relative to the folder, or "skip".
    std::string Target(CBatchIccProfile& operation, const fs::path& name) {
        std::wstring target = operation.GetOutputPath(W(root_ / name));
        // ResolveCollision takes the path by reference and may put another name in it, such as
        // x_2.jpg for x.jpg. False means the item is to be left out.
        if (!operation.ResolveCollision(target, nullptr)) return "skip";
        return fs::relative(fs::path(win::WideToUtf8(target)), root_).string();
    }

    static constexpr const wchar_t* kKey = L"Software\\Lumvue Test\\IccProfile";
    fs::path root_;
    FakeCatalog catalog_;
    // Holds the address of catalog_, which is declared before it and so is built earlier and
    // destroyed later. Keep this order.
    CDataManager manager_{&catalog_};
    CDirRefTable items_, changed_, added_, removed_;
    Answers answers_;
};

TEST_F(BatchIccProfileTest, TargetsFollowTheOutputAndOverwriteModes) {
    Touch("x.jpg");
    // This file lies in the source folder, not in "default". Numbering in "default" must not be
    // disturbed by it, so x_2.jpg is still free there; the last check of the test, in the source
    // folder itself, does have to step over it.
    Touch("x_2.jpg");
    Touch("default/x.jpg");
    auto operation = Operation({"x.jpg"});
    struct Case {
        int32_t output;
        int32_t overwrite;
        const char* source;
        const char* target;
    };
    const Case cases[] = {
        {CBatchIccProfile::kOutputBesideSource, CBatchIccProfile::kOverwriteSkip, "b.jpg", "b_converted.jpg"},
        // The stored folder was empty: the default folder given to the run.
        {CBatchIccProfile::kOutputToFolder, CBatchIccProfile::kOverwriteReplace, "x.jpg", "default/x.jpg"},
        {CBatchIccProfile::kOutputToFolder, CBatchIccProfile::kOverwriteSkip, "x.jpg", "skip"},
        {CBatchIccProfile::kOutputToFolder, CBatchIccProfile::kOverwriteNumber, "x.jpg", "default/x_2.jpg"},
    };
    operation->OutputMode = CBatchIccProfile::kOutputToFolder;
    // GetOutputPath only forms the name: default/x.jpg exists already and is still returned
    // unchanged. Settling the collision is left to ResolveCollision.
    EXPECT_EQ(operation->GetOutputPath(W(root_ / "x.jpg")), W(root_ / "default/x.jpg"));
    operation->OutputMode = CBatchIccProfile::kOutputInPlace;
    EXPECT_EQ(operation->GetOutputPath(W(root_ / "x.jpg")), W(root_ / "x.jpg"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        operation->OutputMode = c.output;
        operation->OverwriteMode = c.overwrite;
        EXPECT_EQ(Target(*operation, c.source), c.target);
    }
    // x.jpg and x_2.jpg exist beside each other: the next free number.
    std::wstring target = W(root_ / "x.jpg");
    // OverwriteMode still has the value of the last case in the loop, kOverwriteNumber, and this
    // check depends on it. Reordering the cases would change its result.
    ASSERT_TRUE(operation->ResolveCollision(target, nullptr));
    EXPECT_EQ(target, W(root_ / "x_3.jpg"));
    // Skip, replace and number settle a collision by themselves, so no question may have been put
    // during the whole test.
    EXPECT_TRUE(answers_.asked.empty());
}

TEST_F(BatchIccProfileTest, EveryNumberTakenSkipsAndChangesNothing) {
    Touch("p.jpg");
    // Fills each name the numbering can try, from p_2 up to and including kLastNumber; together
    // with p.jpg below no free name is left in "out".
    for (int n = 2; n <= CBatchIccProfile::kLastNumber; ++n) Touch("out/p_" + std::to_string(n) + ".jpg");
    Touch("out/p.jpg");
    const std::string last = Contents(root_ / "out/p_98.jpg");
    auto operation = Operation({"p.jpg"});
    operation->OutputMode = CBatchIccProfile::kOutputToFolder;
    operation->OutputFolder = W(root_ / "out");
    operation->OverwriteMode = CBatchIccProfile::kOverwriteNumber;
    operation->TargetProfile = W(root_ / "any.icc");
    EXPECT_FALSE(operation->ProcessItem(0, {}, nullptr));
    // An assertion that stops the test, since the next line indexes the log and would read past
    // the end of an empty one.
    ASSERT_EQ(operation->GetLog().size(), 1u);
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with". Log
    // lines start with the item's file name and " : ".
    EXPECT_EQ(operation->GetLog()[0].rfind(L"p.jpg : ", 0), 0u);
    EXPECT_EQ(Contents(root_ / "out/p_98.jpg"), last);
    EXPECT_EQ(Contents(root_ / "out/p.jpg"), "out/p.jpg");
}

// Two colliding targets are asked for in one run. A plain answer counts for one file, so two
// questions are put; an answer "to all" settles the second file without a question, so one is put.
TEST_F(BatchIccProfileTest, AnswersToAllLastForTheRunAndTheNextRunAsksAgain) {
    struct Case {
        QuestionAnswer answer;
        std::vector<std::string> targets;
        size_t asked;
    };
    const Case cases[] = {
        {kAnswerYes, {"out/a.jpg", "out/b.jpg"}, 2},
        {kAnswerYesToAll, {"out/a.jpg", "out/b.jpg"}, 1},
        {kAnswerNo, {"skip", "skip"}, 2},
        {kAnswerNoToAll, {"skip", "skip"}, 1},
    };
    Touch("out/a.jpg");
    Touch("out/b.jpg");
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        // Clears the questions recorded by the previous case. The object stays at the same
        // address, so the pointer handed over by SetQuestions remains good.
        answers_ = {};
        answers_.answer = c.answer;
        auto operation = Operation({"a.jpg"});
        // OverwriteMode is left as LoadSettings set it; the expected counts rest on that mode
        // being the one that asks.
        operation->OutputMode = CBatchIccProfile::kOutputToFolder;
        operation->OutputFolder = W(root_ / "out");
        // The elements of a braced list are evaluated from left to right, so the question about
        // a.jpg comes first. The check on asked[0] below relies on this.
        std::vector<std::string> targets = {Target(*operation, "a.jpg"), Target(*operation, "b.jpg")};
        EXPECT_EQ(targets, c.targets);
        EXPECT_EQ(answers_.asked.size(), c.asked);
        ASSERT_FALSE(answers_.asked.empty());
        EXPECT_NE(answers_.asked[0].find(L"a.jpg"), std::wstring::npos);
        // A new run starts asking again.
        operation->LoadSettings(kKey, W(root_ / "out"), &items_);
        // Loading also resets the output mode to the stored or default one, which is beside the
        // source. There a.jpg would become a_converted.jpg, meet no existing file and raise no
        // question. The folder needs no second assignment, because "out" was passed as the default
        // folder.
        operation->OutputMode = CBatchIccProfile::kOutputToFolder;
        Target(*operation, "a.jpg");
        EXPECT_EQ(answers_.asked.size(), c.asked + 1);
    }
}

TEST_F(BatchIccProfileTest, ReadOnlySourcesAnsweredNoToAllAreSkippedEachWithALine) {
    for (const char* name : {"r1.jpg", "r2.jpg"}) {
        Touch(name);
        ::chmod((root_ / name).c_str(), 0444);
    }
    auto operation = Operation({"r1.jpg", "r2.jpg"});
    operation->OutputMode = CBatchIccProfile::kOutputInPlace;
    operation->TargetProfile = W(root_ / "any.icc");
    // Converting in place would replace write-protected files, so a question is due for the first
    // one. "No to all" must then cover the second without asking, yet still leave a log line for
    // it.
    answers_.answer = kAnswerNoToAll;
    EXPECT_FALSE(operation->ProcessItem(0, {}, nullptr));
    EXPECT_FALSE(operation->ProcessItem(1, {}, nullptr));
    EXPECT_EQ(answers_.asked.size(), 1u);
    const std::vector<std::wstring> log = operation->GetLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind(L"r1.jpg : ", 0), 0u);
    EXPECT_EQ(log[1].rfind(L"r2.jpg : ", 0), 0u);
    // Compares the lines from " : " onwards, without the file names: the item skipped silently
    // must give the same reason as the one that was asked about.
    EXPECT_EQ(log[0].substr(log[0].find(L" : ")), log[1].substr(log[1].find(L" : ")));
    EXPECT_EQ(Contents(root_ / "r1.jpg"), "r1.jpg");
}

TEST_F(BatchIccProfileTest, SettingsKeepTheirDefaultsComeBackAndThePresetTargetWins) {
    // The store of this test is still empty, so these are the built-in defaults, with the folder
    // given to LoadSettings standing in for the output folder.
    auto operation = Operation({});
    EXPECT_EQ(operation->OutputMode, CBatchIccProfile::kOutputBesideSource);
    EXPECT_EQ(operation->ReadEmbeddedProfile, 1);
    EXPECT_EQ(operation->SaveDBInfo, 1);
    EXPECT_EQ(operation->OutputFolder, W(root_ / "default"));
    operation->RenderingIntent = 3;
    operation->TargetProfile = L"/profiles/stored.icc";
    ASSERT_TRUE(operation->SaveSettings());
    // Operation loads the settings itself, so the saved values must be there as soon as it
    // returns.
    auto again = Operation({});
    EXPECT_EQ(again->RenderingIntent, 3);
    EXPECT_EQ(again->TargetProfile, L"/profiles/stored.icc");
    // A target given through SetTargetProfile has to survive the LoadSettings that follows,
    // although the store still holds stored.icc.
    again->SetTargetProfile(L"/profiles/preset.icc");
    again->LoadSettings(kKey, L"/pictures", &items_);
    EXPECT_EQ(again->TargetProfile, L"/profiles/preset.icc");
}

// ---- Conversions through the codecs ---------------------------------------------------------

class BatchIccConversionTest : public BatchIccProfileTest {
protected:
    // The base set-up comes first because the profiles and the picture are written into the folder
    // it makes. The picture is an uncompressed 8-bit RGB gradient; an empty answer from the shell
    // is taken as success of the convert command.
    void SetUp() override {
        BatchIccProfileTest::SetUp();
        CodecPlugIns();
        // sRGB, and an RGB profile of gamma 2.2 with wide-gamut primaries.
        cmsHPROFILE srgb = cmsCreate_sRGBProfile();
        ASSERT_TRUE(cmsSaveProfileToFile(srgb, (root_ / "srgb.icc").c_str()));
        cmsCloseProfile(srgb);
        ASSERT_TRUE(MakeWideGamutProfile(root_ / "wide.icc", "Lumvue Test Wide Gamut"));
        ASSERT_EQ(Shell("/usr/bin/convert -size 16x16 gradient:red-cyan -type TrueColor -depth 8 -compress none '" +
                        (root_ / "a.tif").string() + "'"),
                  "");
    }
    // Assigns the fields after Operation has loaded the settings. With embedded profiles switched
    // off, srgb.icc describes the source pixels. Intent 0 is the perceptual one in ICC numbering,
    // matching the "-intent Perceptual" given to ImageMagick for the reference.
    std::unique_ptr<CBatchIccProfile> Converter(const std::vector<fs::path>& names) {
        auto operation = Operation(names);
        operation->TargetProfile = W(root_ / "wide.icc");
        operation->SourceProfile = W(root_ / "srgb.icc");
        operation->ReadEmbeddedProfile = 0;
        operation->RenderingIntent = 0;
        return operation;
    }
    // Returns bare RGB samples without a header, three bytes a pixel, so a 16x16 picture gives 768
    // bytes. The size checks in the tests catch a file that could not be read.
    static std::string Pixels(const fs::path& file) {
        return Shell("/usr/bin/convert '" + file.string() + "' -depth 8 rgb:-");
    }
};

TEST_F(BatchIccConversionTest, PixelsMatchImageMagicksConversionAndTheProfileIsEmbedded) {
    auto operation = Converter({"a.tif"});
    operation->OutputMode = CBatchIccProfile::kOutputToFolder;
    operation->OutputFolder = W(root_ / "out");
    fs::create_directories(root_ / "out");
    ASSERT_TRUE(operation->ProcessItem(0, {}, nullptr)) << (operation->GetLog().empty() ? "" : win::WideToUtf8(operation->GetLog()[0]));
    // ImageMagick's own profile conversion (over Little CMS, with its own reading and writing).
    // tificc is no reference here: it moves the dark values of an sRGB-to-sRGB identity by up to 9.
    Shell("/usr/bin/convert '" + (root_ / "a.tif").string() + "' -intent Perceptual -profile '" +
          (root_ / "srgb.icc").string() + "' -profile '" + (root_ / "wide.icc").string() + "' '" +
          (root_ / "ref.tif").string() + "'");
    ASSERT_TRUE(fs::exists(root_ / "ref.tif"));
    const std::string ours = Pixels(root_ / "out/a.tif"), theirs = Pixels(root_ / "ref.tif");
    ASSERT_EQ(ours.size(), 16u * 16u * 3u);
    ASSERT_EQ(ours.size(), theirs.size());
    int worst = 0;
    // The bytes go through uint8_t because plain char may be signed: levels 127 and 128 would
    // otherwise become 127 and -128, a difference of 255 instead of 1. One level is allowed for
    // different rounding.
    for (size_t i = 0; i < ours.size(); ++i)
        worst = std::max(worst, std::abs(int(uint8_t(ours[i])) - int(uint8_t(theirs[i]))));
    EXPECT_LE(worst, 1);
    // The result must also differ from the source, or a conversion that left the pixels alone
    // might go unnoticed.
    EXPECT_NE(ours, Pixels(root_ / "a.tif"));
    EXPECT_NE(Shell("exiftool -s3 -icc_profile:ProfileDescription '" + (root_ / "out/a.tif").string() + "'")
                  .find("Lumvue Test Wide Gamut"),
              std::string::npos);
}

// A picture of 16 bits a channel keeps them, converted as finely as ImageMagick converts it; with
// the frames' high depth off it is converted at 8 bits.
TEST_F(BatchIccConversionTest, SixteenBitPicturesKeepTheirDepth) {
    const fs::path source = root_ / "deep.tif";
    ASSERT_EQ(Shell("/usr/bin/convert -size 16x16 gradient:'#102030-#f0e0d0' -type TrueColor -depth 16 -compress none '" +
                    source.string() + "'"),
              "");
    // Makes sure the source really was written with 16 bits, since otherwise the comparison of
    // depths below would say nothing.
    ASSERT_EQ(Shell("identify -format %z '" + source.string() + "'"), "16");
    Shell("/usr/bin/convert '" + source.string() + "' -intent Perceptual -profile '" + (root_ / "srgb.icc").string() +
          "' -profile '" + (root_ / "wide.icc").string() + "' '" + (root_ / "ref.tif").string() + "'");
    // Both read as big-endian 16-bit words, whatever order each file keeps.
    const auto words = [](const fs::path& file) {
        return Shell("/usr/bin/convert '" + file.string() + "' -depth 16 -endian MSB rgb:-");
    };
    const std::string theirs = words(root_ / "ref.tif");
    ASSERT_EQ(theirs.size(), 16u * 16u * 3u * 2u);
    struct Case {
        int highDepth;
        const char* depth;
        int tolerated;  // in 16-bit levels: an eighth of an 8-bit level, or one
    };
    // An 8-bit level v widens to v * 257 (65535 / 255 = 257), so one 8-bit step is 257 of the
    // 16-bit levels, and an eighth of it is about 32. The first case would fail if the samples
    // passed through 8 bits with ordinary rounding error.
    for (const Case& c : {Case{1, "16", 32}, Case{0, "8", 257}}) {
        SCOPED_TRACE(c.highDepth);
        // The output of the previous case has the same name; removing it keeps this case free of a
        // collision.
        fs::remove_all(root_ / "out");
        fs::create_directories(root_ / "out");
        auto operation = Converter({"deep.tif"});
        operation->HighDepth = c.highDepth;
        operation->OutputMode = CBatchIccProfile::kOutputToFolder;
        operation->OutputFolder = W(root_ / "out");
        ASSERT_TRUE(operation->ProcessItem(0, {}, nullptr));
        const fs::path output = root_ / "out/deep.tif";
        EXPECT_EQ(Shell("identify -format %z '" + output.string() + "'"), c.depth);
        const std::string ours = words(output);
        ASSERT_EQ(ours.size(), theirs.size());
        int worst = 0;
        for (size_t i = 0; i + 1 < ours.size(); i += 2) {
            // Joins two bytes with the high one first, as the "-endian MSB" output delivers them:
            // 0x12 and 0x34 give 0x1234, or 4660. Each byte is made unsigned first, so a high bit
            // does not spread into the sum.
            const auto level = [](const std::string& bytes, size_t at) {
                return int(uint8_t(bytes[at])) << 8 | int(uint8_t(bytes[at + 1]));
            };
            worst = std::max(worst, std::abs(level(ours, i) - level(theirs, i)));
        }
        EXPECT_LE(worst, c.tolerated);
    }
}

TEST_F(BatchIccConversionTest, SameNamedSourcesIntoOneFolderNeverReplaceEachOther) {
    fs::create_directories(root_ / "second");
    fs::copy_file(root_ / "a.tif", root_ / "second/a.tif");
    ASSERT_EQ(Shell("/usr/bin/convert -size 16x16 xc:navy -depth 8 '" + (root_ / "second/a.tif").string() + "'"), "");
    auto operation = Converter({"a.tif", "second/a.tif"});
    operation->OutputMode = CBatchIccProfile::kOutputToFolder;
    // Replacing is allowed, but only for files that were there before the run. The output of item
    // 0 is a result of the same run, so item 1 has to move to a_2.tif, still succeed, and report
    // the new name in the log.
    operation->OverwriteMode = CBatchIccProfile::kOverwriteReplace;
    operation->OutputFolder = W(root_ / "out");
    fs::create_directories(root_ / "out");
    ASSERT_TRUE(operation->ProcessItem(0, {}, nullptr));
    const std::string first = Contents(root_ / "out/a.tif");
    ASSERT_TRUE(operation->ProcessItem(1, {}, nullptr));
    EXPECT_EQ(Contents(root_ / "out/a.tif"), first);
    EXPECT_TRUE(fs::exists(root_ / "out/a_2.tif"));
    ASSERT_EQ(operation->GetLog().size(), 1u);
    EXPECT_NE(operation->GetLog()[0].find(L"a_2.tif"), std::wstring::npos);
}

// A source that the run has not read yet is no output's target, however the output folder is
// spelt: the output before it takes the next number, with a line, and the source is converted
// in its own turn.
TEST_F(BatchIccConversionTest, AnOutputNeverReplacesASourceNotReadYet) {
    // Joined to root_, all three spellings lead to the source folder itself. "second/.." resolves
    // only while "second" exists, which is why the folder is made again in each pass.
    for (const char* folder : {"", ".", "second/.."}) {
        SCOPED_TRACE(folder);
        fs::remove_all(root_ / "second");
        fs::remove(root_ / "a_2.tif");
        fs::create_directories(root_ / "second");
        ASSERT_EQ(Shell("/usr/bin/convert -size 16x16 xc:navy -depth 8 '" + (root_ / "second/a.tif").string() + "'"), "");
        // Read anew in each pass, because the previous pass ended by converting a.tif in place of
        // itself.
        const std::string unread = Contents(root_ / "a.tif");
        auto operation = Converter({"second/a.tif", "a.tif"});
        operation->OutputMode = CBatchIccProfile::kOutputToFolder;
        operation->OverwriteMode = CBatchIccProfile::kOverwriteReplace;
        operation->OutputFolder = W(root_ / folder);
        ASSERT_TRUE(operation->ProcessItem(0, {}, nullptr));
        EXPECT_TRUE(Contents(root_ / "a.tif") == unread) << "the source not read yet";
        // Navy has no red and a blue of 128/255, about 0.5, while the gradient's red averages near
        // one half. The wide limits leave room for the shift caused by the conversion, and still
        // show which picture went into a_2.tif.
        EXPECT_EQ(Shell("identify -format '%[fx:mean.r<0.2&&mean.b>0.2]' '" + (root_ / "a_2.tif").string() + "'"), "1")
            << "the navy picture";
        ASSERT_EQ(operation->GetLog().size(), 1u);
        EXPECT_EQ(operation->GetLog()[0].rfind(L"a.tif : -> a_2.tif: ", 0), 0u);
        // Now a.tif is read in its own turn and its output may take its own name. That is no
        // collision to report, so the log stays at one line.
        ASSERT_TRUE(operation->ProcessItem(1, {}, nullptr));
        EXPECT_FALSE(Contents(root_ / "a.tif") == unread) << "converted in its own turn";
        EXPECT_EQ(operation->GetLog().size(), 1u);
    }
}

TEST_F(BatchIccConversionTest, ACancelledOrFailedItemLeavesTheSourceAsItWas) {
    const std::string before = Contents(root_ / "a.tif");
    struct Case {
        const char* name;
        bool cancel;
        const char* profile;
    };
    // A profile file Little CMS cannot open is outside data like any other.
    std::ofstream(root_ / "broken.icc") << "not a profile";
    const Case cases[] = {{"cancelled", true, "wide.icc"}, {"unreadable profile", false, "broken.icc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto operation = Converter({"a.tif"});
        operation->OutputMode = CBatchIccProfile::kOutputInPlace;
        operation->TargetProfile = W(root_ / c.profile);
        IccProgress progress;
        // A false return from pump asks for cancellation. The second case always returns true, so
        // its failure can come only from the profile.
        progress.pump = [&] { return !c.cancel; };
        EXPECT_FALSE(operation->ProcessItem(0, progress, nullptr));
        EXPECT_EQ(Contents(root_ / "a.tif"), before);
        // Cancelling is the user's choice and leaves no line, while a failure leaves one.
        // ProgressCallback turns the answer of pump into 0 for stop and 1 for go on.
        EXPECT_EQ(operation->GetLog().size(), c.cancel ? 0u : 1u);
        EXPECT_EQ(CBatchIccProfile::ProgressCallback(progress, 1, 2), c.cancel ? 0 : 1);
    }
    // After both cases no file whose name begins with "vyk" may be left beside the source.
    for (const fs::directory_entry& entry : fs::directory_iterator(root_))
        EXPECT_NE(entry.path().filename().string().rfind("vyk", 0), 0u) << entry.path();
}

}  // namespace

namespace {

// The standard encoder's JPEG block: its size, flags, quality, subsampling, progressive, reserved.
struct JpegBlock {
    // Six fields of four bytes each, 24 in all without padding. The size comes first and is what
    // the test falsifies: 20 instead of 24.
    uint32_t size, flags;
    int32_t quality, subsampling, progressive, reserved;
};

TEST_F(BatchIccConversionTest, AJpegSourceUsesTheStoredEncoderBlockOfTheRightSizeOnly) {
    ASSERT_EQ(Shell("/usr/bin/convert -size 16x16 gradient:red-cyan -quality 95 '" + (root_ / "a.jpg").string() + "'"),
              "");
    struct Case {
        const char* name;
        uint32_t storedSize;
        bool storedQuality;
    };
    const Case cases[] = {{"right size", sizeof(JpegBlock), true}, {"wrong size", sizeof(JpegBlock) - 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Quality 37 is far from the 95 of the source, so finding it in the output shows that the
        // stored block was used.
        const JpegBlock block{c.storedSize, 0, 37, 0, 0, 0};
        ASSERT_EQ(SaveEncoderSettings(kKey, L"BatchIccEncoderParams", PI_FORMAT_ID('J', 'P', 'G', 0), &block,
                                      HKEY_CURRENT_USER),
                  1);
        fs::remove_all(root_ / "out");
        fs::create_directories(root_ / "out");
        // Both pictures go through one run, so the JPEG block would also show up if it were handed
        // on to the TIFF encoder.
        auto operation = Converter({"a.jpg", "a.tif"});
        operation->OutputMode = CBatchIccProfile::kOutputToFolder;
        operation->OutputFolder = W(root_ / "out");
        ASSERT_TRUE(operation->ProcessItem(0, {}, nullptr));
        ASSERT_TRUE(operation->ProcessItem(1, {}, nullptr));
        const std::string quality = Shell("identify -format %Q '" + (root_ / "out/a.jpg").string() + "'");
        EXPECT_EQ(quality == "37", c.storedQuality) << quality;
        // The TIFF takes the encoder's defaults: no JPEG compression inside it.
        EXPECT_EQ(Shell("identify -format %C '" + (root_ / "out/a.tif").string() + "'").find("JPEG"), std::string::npos);
    }
}

TEST_F(BatchIccConversionTest, KeepLastModifiedKeepsTheNanoseconds) {
    // The two entries are the access and the modification time. The fraction is not a multiple of
    // 100, so a path through 100-nanosecond units would give 123456700 and fail the check.
    const timespec times[2] = {{1'500'000'000, 123456789}, {1'500'000'000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (root_ / "a.tif").c_str(), times, 0), 0);
    auto operation = Converter({"a.tif"});
    operation->OutputMode = CBatchIccProfile::kOutputBesideSource;
    operation->KeepLastModified = 1;
    ASSERT_TRUE(operation->ProcessItem(0, {}, nullptr));
    struct stat facts {};
    ASSERT_EQ(::stat(win::WideToUtf8(operation->OutputPaths.at(0)).c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mtim.tv_sec, 1'500'000'000);
    EXPECT_EQ(facts.st_mtim.tv_nsec, 123456789);
}

TEST_F(BatchIccConversionTest, AProcessThatDiesMidWriteLeavesTheSourceByteIdentical) {
    const std::string before = Contents(root_ / "a.tif");
    auto operation = Converter({"a.tif"});
    operation->OutputMode = CBatchIccProfile::kOutputInPlace;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child gets a copy of the operation and works on the same files on disk, so the parent
    // can look at what a sudden death leaves behind.
    if (child == 0) {
        // Dies once the page is written, before the new file takes the source's name.
        IccProgress progress;
        progress.setPosition = [](int position, int) {
            if (position == 100) ::abort();
        };
        // Reached past only if position 100 was never reported. The child then leaves by _exit,
        // which skips the rest of the test and its TearDown, and the parent fails on WIFSIGNALED.
        operation->ProcessItem(0, progress, nullptr);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(Contents(root_ / "a.tif"), before);
}

// Two runs at once, on two threads, share the process's profile cache: their pictures carry the
// same embedded profile, whose cache file both look for and write, and each run converts its
// pictures as it would alone.
TEST_F(BatchIccConversionTest, TwoRunsOnTwoThreadsShareTheProfileCache) {
    // Copied into a string because setenv may invalidate the pointer from getenv. An unset
    // variable and an empty one are treated alike and end up unset.
    const std::string cacheBefore = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
    // Changed before the threads start and restored after they have joined, since setenv must not
    // run while another thread reads the environment. The new cache folder starts empty, so
    // neither run finds the profile there beforehand.
    setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    constexpr int kPictures = 3;
    // Each run has its own tables, operation and counter, so the threads share none of these. The
    // items are added on the main thread before the threads start.
    struct Run {
        std::string folder;
        CDirRefTable items, changed, added, removed;
        std::unique_ptr<CBatchIccProfile> operation;
        int converted = 0;
    };
    Run runs[2];
    runs[0].folder = "one";
    runs[1].folder = "two";
    for (Run& run : runs) {
        fs::create_directories(root_ / run.folder / "out");
        for (int i = 0; i < kPictures; ++i) {
            const fs::path picture = root_ / run.folder / ("p" + std::to_string(i) + ".tif");
            // a.tif carries no profile, so a single -profile only attaches wide.icc and leaves the
            // samples as they are. For the reference below, the same option on a picture that has
            // a profile converts it instead.
            ASSERT_EQ(Shell("/usr/bin/convert '" + (root_ / "a.tif").string() + "' -profile '" +
                            (root_ / "wide.icc").string() + "' '" + picture.string() + "'"),
                      "");
            run.items.Add(manager_.GetDirEntry(W(picture)));
        }
        run.operation = std::make_unique<CBatchIccProfile>(nullptr, &run.changed, &run.added, &run.removed, L"");
        run.operation->LoadSettings(kKey, W(root_ / run.folder / "out"), &run.items);
        run.operation->TargetProfile = W(root_ / "srgb.icc");
        run.operation->ReadEmbeddedProfile = 1;
        run.operation->OutputMode = CBatchIccProfile::kOutputToFolder;
    }
    {
        std::vector<std::thread> threads;
        for (Run& run : runs)
            threads.emplace_back([&run] {
                for (int i = 0; i < kPictures; ++i) run.converted += run.operation->ProcessItem(i, {}, nullptr);
            });
        // Joining here lets the counters and logs be read afterwards without a lock, and keeps
        // `runs` alive for as long as the threads refer to it.
        for (std::thread& thread : threads) thread.join();
    }
    if (cacheBefore.empty()) unsetenv("XDG_CACHE_HOME");
    else setenv("XDG_CACHE_HOME", cacheBefore.c_str(), 1);

    // Converted from the embedded profile to sRGB as ImageMagick converts them.
    const fs::path reference = root_ / "ref.tif";
    Shell("/usr/bin/convert '" + (root_ / "one/p0.tif").string() + "' -intent Perceptual -profile '" +
          (root_ / "srgb.icc").string() + "' '" + reference.string() + "'");
    const std::string theirs = Pixels(reference);
    // Shows that this conversion changes the pixels, so an unconverted copy could not pass as a
    // match.
    ASSERT_NE(theirs, Pixels(root_ / "a.tif"));
    for (Run& run : runs) {
        SCOPED_TRACE(run.folder);
        EXPECT_EQ(run.converted, kPictures);
        EXPECT_TRUE(run.operation->GetLog().empty());
        for (int i = 0; i < kPictures; ++i) {
            const std::string ours = Pixels(root_ / run.folder / "out" / ("p" + std::to_string(i) + ".tif"));
            ASSERT_EQ(ours.size(), theirs.size());
            int worst = 0;
            for (size_t b = 0; b < ours.size(); ++b)
                worst = std::max(worst, std::abs(int(uint8_t(ours[b])) - int(uint8_t(theirs[b]))));
            EXPECT_LE(worst, 1) << i;
        }
    }
    // All six pictures were made from a.tif in the same way, so outputs of different runs must
    // agree exactly, not just within one level.
    EXPECT_EQ(Pixels(root_ / "one/out/p0.tif"), Pixels(root_ / "two/out/p2.tif"));
}

}  // namespace
}  // namespace
}  // namespace BatchIccProfileTest_cpp
