// The base's decisions over real files in a folder of the test: which files the metadata-loss
// check lets through and asks about, the log lines, and the output-folder checks.
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BatchClassic/BatchOperation.h"
#include "BatchTestTools.h"
#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "ImageDocument/Image.h"
#include "PlugInABI/PlugInCommon.h"
#include "FakeCatalog.h"
#include "Win/TextCodec.h"
#include "WinTesting/FileProbes.h"

namespace BatchOperationTest_cpp {
namespace {

namespace fs = std::filesystem;

namespace {

// These tests drive a batch operation through scripted questions, so that no user has to answer.
// The fixture puts three small files in a temporary folder, lists them as items 0 to 2 and hands
// the operation a scripted answerer; the metadata-loss check then returns whether a file may be
// written, and a refusal leaves a line in the log. Answers given "to all" are remembered inside an
// operation, so table-driven cases of that check build a new one each time. The remaining tests
// cover log lines, item access, the output folder, the help path and the question box texts.
std::wstring W(const fs::path& p) { return win::Utf8ToWide(p.string()); }

// Answers from a script, and what was asked.
struct ScriptedQuestions : IBatchQuestions {
    void ShowQuestionBox(QuestionBoxParams& params, void*) override {
        // Recording comes before the lookup because the count picks the answer: the nth question
        // gets the nth answer, and the last answer repeats once the script runs out. With the
        // single answer Yes, a third question takes index min(3, 1) - 1 = 0. An empty script
        // answers No.
        asked.push_back(params.message);
        params.answer = answers.empty() ? kAnswerNo : answers[std::min(asked.size(), answers.size()) - 1];
    }
    bool AskOkCancel(const std::wstring& text, void*) override {
        okCancel.push_back(text);
        return ok;
    }
    void ShowMessage(const std::wstring& text, void*) override { messages.push_back(text); }
    bool CreateFolder(const std::wstring& path, void*) override {
        // With createWorks off the disk is not touched. create_directories also makes missing
        // parents, and returns true only if it made something, so a folder that is already there
        // counts as a failure here.
        return createWorks && fs::create_directories(win::WideToUtf8(path));
    }
    // Acts like a dialog that was cancelled: the output string stays as it came.
    bool BrowseForFolder(const std::wstring&, std::wstring&, void*) override { return false; }

    std::vector<QuestionAnswer> answers;
    std::vector<std::wstring> asked, okCancel, messages;
    bool ok = true, createWorks = true;
};

class BatchOperationTest : public testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::current_path() / "batchop-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so root_ can only be set from t
        // after the call.
        ASSERT_NE(::mkdtemp(t.data()), nullptr);
        root_ = t;
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
            // Each file holds just its own name as text. That is enough where a test passes the
            // metadata flags in directly and needs only an entry with a name.
            std::ofstream(root_ / name) << name;
            items_.Add(manager_.GetDirEntry(W(root_ / name)));
        }
        operation_.SetItems(&items_);
        operation_.SetQuestions(&questions_);
    }
    void TearDown() override {
        // Deleting entries needs write permission on the folder that holds them, so the owner's
        // rights are restored before the removal.
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root_);
    }
    std::vector<std::string> Entries(const fs::path& folder) const { return wintest::FolderEntries(folder); }

    fs::path root_;
    FakeCatalog catalog_;
    // Members are destroyed in reverse order of declaration: operation_ goes before the tables it
    // was given pointers to, and manager_ before catalog_. Keep this order when adding members.
    CDataManager manager_{&catalog_};
    CDirRefTable items_, changed_, added_, removed_;
    CBatchOperation operation_{nullptr, &changed_, &added_, &removed_, L"LumvuePro3.chm"};
    ScriptedQuestions questions_;
};

// Builds the log line expected for a skipped file, in the "name : text" form that AddLogLine
// produces.
std::wstring Line(const char* file, int32_t kind) {
    return win::Utf8ToWide(file) + L" : " + MetadataSkipText(kind);
}

}  // namespace

TEST_F(BatchOperationTest, MetadataLossOverThreeFiles) {
    using P = ImageMetadataPresence;
    // The flags are positional: audio, colour profile, EXIF, IPTC. exifOnly sets the third, as
    // exif does below, so a file loses a kind where its own flag is set and the encoder's is not.
    const EncoderMetadataSupport none{}, exifOnly{false, false, true, false}, all{true, true, true, true};
    const P exif{false, false, true, false}, iptc{false, false, false, true}, audio{true, false, false, false},
        icc{false, true, false, false}, audioExif{true, false, true, false}, plain{};
    struct Case {
        const char* name;
        EncoderMetadataSupport encoder;
        std::vector<P> files;
        std::vector<QuestionAnswer> answers;
        // One expected return value for each of the three files; asked counts the questions over
        // all three together.
        std::vector<bool> written;
        size_t asked;
        std::vector<std::wstring> log;
    };
    // EXIF and IPTC count as one kind, so in "yes to all asks once" the answer for a.jpg's EXIF
    // also covers b.jpg's IPTC. A file with audio and EXIF asks twice if the first answer is Yes,
    // but a No on audio ends it after one question and one log line. A refusal to all still logs
    // each file it skips.
    const std::vector<Case> cases = {
        {"keeps everything", all, {audioExif, icc, iptc}, {}, {true, true, true}, 0, {}},
        {"nothing carried", none, {plain, plain, plain}, {}, {true, true, true}, 0, {}},
        {"yes each time", none, {exif, exif, exif}, {kAnswerYes}, {true, true, true}, 3, {}},
        {"yes to all asks once", none, {exif, iptc, exif}, {kAnswerYesToAll}, {true, true, true}, 1, {}},
        {"no skips one", none, {exif, exif, exif}, {kAnswerNo, kAnswerYes, kAnswerYes}, {false, true, true}, 3,
         {Line("a.jpg", kBatchKindExifIptc)}},
        {"no to all skips the rest unasked", none, {audio, audio, plain}, {kAnswerNoToAll},
         {false, false, true}, 1, {Line("a.jpg", kBatchKindAudio), Line("b.jpg", kBatchKindAudio)}},
        {"colour profile no to all", none, {icc, plain, icc}, {kAnswerNoToAll}, {false, true, false}, 1,
         {Line("a.jpg", kBatchKindColorProfile), Line("c.jpg", kBatchKindColorProfile)}},
        {"EXIF kept, IPTC lost", exifOnly, {exif, iptc, exif}, {kAnswerNo}, {true, false, true}, 1,
         {Line("b.jpg", kBatchKindExifIptc)}},
        // A refusal for good skips only files that would lose the kind.
        {"no to all spares kept EXIF", exifOnly, {iptc, exif, iptc}, {kAnswerNoToAll}, {false, true, false}, 1,
         {Line("a.jpg", kBatchKindExifIptc), Line("c.jpg", kBatchKindExifIptc)}},
        {"every kind asked", none, {audioExif, plain, plain}, {kAnswerYes, kAnswerYes}, {true, true, true}, 2, {}},
        {"first no ends the file", none, {audioExif, plain, plain}, {kAnswerNo}, {false, true, true}, 1,
         {Line("a.jpg", kBatchKindAudio)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new operation starts with an empty log and no remembered answer; a "to all" from one
        // case would otherwise decide the next.
        CBatchOperation operation(nullptr, &changed_, &added_, &removed_, L"LumvuePro3.chm");
        ScriptedQuestions questions;
        questions.answers = c.answers;
        operation.SetItems(&items_);
        operation.SetQuestions(&questions);
        std::vector<bool> written;
        // The files go through in item order, since a "to all" answer affects only those after it.
        // The index also selects the name that appears in the log line.
        for (int i = 0; i < 3; ++i) written.push_back(operation.ConfirmMetadataLoss(c.files[i], c.encoder, i, nullptr));
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(questions.asked.size(), c.asked);
        EXPECT_EQ(operation.GetLog(), c.log);
    }
}

// Pictures ImageMagick and exiftool made with EXIF, IPTC and a colour profile, alone and
// together: the check reads from each decoded picture what it carries, and asks for exactly the
// kinds the chosen encoder would drop (JPEG keeps them all; a format no encoder writes, every one).
TEST_F(BatchOperationTest, MadePicturesAreAskedAboutWhatTheirEncoderWouldDrop) {
    CodecPlugIns();
    const fs::path profile = root_ / "wide.icc";
    // The description given here is the text exiftool must read back from the pictures that carry
    // the profile.
    ASSERT_TRUE(MakeWideGamutProfile(profile, "Wide test"));
    // Returns nothing because gtest's ASSERT macros need a void function; a failing one leaves the
    // lambda, not the test.
    const auto make = [&](const char* name, bool exif, bool iptc, bool icc) {
        const fs::path file = root_ / name;
        // -strip has to stand before -profile, or it would remove the profile just added. The
        // expected empty string means that convert printed nothing.
        ASSERT_EQ(Shell("convert -size 16x12 xc:gray -strip " + (icc ? "-profile '" + profile.string() + "' " : std::string()) +
                        "'" + file.string() + "'"),
                  "");
        std::string tags;
        if (exif) tags += " -EXIF:DateTimeOriginal='2020:01:02 03:04:05'";
        if (iptc) tags += " -IPTC:Caption-Abstract=Dunes";
        if (!tags.empty()) {
            // -overwrite_original keeps exiftool from leaving a backup copy beside the picture.
            ASSERT_EQ(Shell("exiftool -q -overwrite_original" + tags + " '" + file.string() + "'"), "");
        }
    };
    struct Case {
        const char* name;
        bool exif, iptc, icc;
        // Questions expected for each target format. all.jpg gives 2 without an encoder, not 3,
        // because EXIF and IPTC share one question and the colour profile has its own.
        size_t askedByJpeg, askedWithoutEncoder;
    };
    const std::vector<Case> cases = {
        {"plain.jpg", false, false, false, 0, 0}, {"exif.jpg", true, false, false, 0, 1},
        {"iptc.jpg", false, true, false, 0, 1},   {"icc.jpg", false, false, true, 0, 1},
        {"all.jpg", true, true, true, 0, 2},
    };
    constexpr uint32_t kJpeg = PI_FORMAT_ID('J', 'P', 'G', 0), kNoEncoder = PI_FORMAT_ID('N', 'O', 'N', 'E');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make(c.name, c.exif, c.iptc, c.icc);
        // exiftool reads back what was made, so that the case is the picture it says.
        EXPECT_EQ(Shell("exiftool -s3 -EXIF:DateTimeOriginal -IPTC:Caption-Abstract -ICC_Profile:ProfileDescription '" +
                        (root_ / c.name).string() + "'"),
                  std::string(c.exif ? "2020:01:02 03:04:05\n" : "") + (c.iptc ? "Dunes\n" : "") + (c.icc ? "Wide test\n" : ""));
        Image image(W(root_ / c.name).c_str());
        ImageLoadOptions options;
        ASSERT_EQ(image.ReadAllPageInfo(), 0);
        ASSERT_TRUE(image.Decode(options));
        // Taken only after the decode has succeeded, so a false flag means that the picture lacks
        // the kind and not that it was never read.
        const ImageMetadataPresence presence = ImageMetadataPresence::Of(image);
        EXPECT_EQ(presence.exif, c.exif);
        EXPECT_EQ(presence.iptc, c.iptc);
        EXPECT_EQ(presence.colorProfile, c.icc);
        EXPECT_FALSE(presence.audio);
        for (const auto& [format, asked] : {std::pair{kJpeg, c.askedByJpeg}, std::pair{kNoEncoder, c.askedWithoutEncoder}}) {
            CBatchOperation operation(nullptr, &changed_, &added_, &removed_, L"LumvuePro3.chm");
            ScriptedQuestions questions;
            questions.answers = {kAnswerYes};
            operation.SetItems(&items_);
            operation.SetQuestions(&questions);
            // This overload gets the picture and a format instead of ready-made flags. items_
            // still lists the fixture's text files, so what is asked about has to come from image.
            // Every answer is Yes, hence the true result and the empty log.
            EXPECT_TRUE(operation.ConfirmMetadataLoss(image, 0, 0, nullptr, format));
            EXPECT_EQ(questions.asked.size(), asked) << (format == kJpeg ? "JPEG" : "no encoder");
            EXPECT_EQ(operation.GetLog(), std::vector<std::wstring>{});
        }
    }
}

TEST_F(BatchOperationTest, QuestionNamesTheFileAndFitsTheBox) {
    questions_.answers = {kAnswerYes};
    // Only audio is present and the empty encoder support keeps nothing, which makes exactly one
    // question; index 1 is b.jpg.
    operation_.ConfirmMetadataLoss(ImageMetadataPresence{true, false, false, false}, {}, 1, nullptr);
    ASSERT_EQ(questions_.asked.size(), 1u);
    // rfind with position 0 matches only at the start, so this is a "starts with" test. The prefix
    // is 6 characters long, which is why the next check wants more than 6.
    EXPECT_EQ(questions_.asked[0].rfind(L"b.jpg\n", 0), 0u) << win::WideToUtf8(questions_.asked[0]);
    EXPECT_GT(questions_.asked[0].size(), 6u) << "the question itself";
    EXPECT_LE(questions_.asked[0].size(), QuestionBoxParams::kMessageLimit);
}

TEST_F(BatchOperationTest, LogLines) {
    operation_.AddLogLine(L"/some/folder/photo.jpg", L"failed");
    operation_.AddLogLine(L"name-only.tif", L"x");
    // The name, the separator and 600 characters make 611, more than the limit. The cut falls at
    // the end of the line, so the file name survives.
    operation_.AddLogLine(L"/f/long.jpg", std::wstring(600, L'e'));
    ASSERT_EQ(operation_.GetLog().size(), 3u);
    EXPECT_EQ(operation_.GetLog()[0], L"photo.jpg : failed");
    EXPECT_EQ(operation_.GetLog()[1], L"name-only.tif : x");
    EXPECT_EQ(operation_.GetLog()[2].size(), CBatchOperation::kLogLineLimit);
    EXPECT_EQ(operation_.GetLog()[2].rfind(L"long.jpg : eee", 0), 0u);
}

TEST_F(BatchOperationTest, ItemsOutOfRangeAreEmpty) {
    EXPECT_EQ(operation_.GetItemCount(), 3);
    EXPECT_FALSE(operation_.GetItem(2).IsNull());
    // Index 3 is the first one past the end; it and a negative index yield a null entry instead of
    // failing.
    EXPECT_TRUE(operation_.GetItem(3).IsNull());
    EXPECT_TRUE(operation_.GetItem(-1).IsNull());
}

TEST_F(BatchOperationTest, ValidateOutputFolder) {
    struct Case {
        const char* name;
        std::string folder;  // below the test's folder; "" for none at all
        bool ok, createWorks;
        bool valid, exists;
        std::vector<std::wstring> messages;
        size_t askedToCreate;
    };
    // An empty path gives a message and no question. A missing folder is asked about once;
    // cancelling and a failed creation both make it invalid without a further message. Each case
    // uses its own folder, so none sees what another created.
    const std::vector<Case> cases = {
        {"empty", "", true, true, false, false, {BatchText(kTextNoOutputFolder, L"Please choose an output folder.")}, 0},
        {"existing", "out", true, true, true, true, {}, 0},
        {"missing, created", "new/deeper", true, true, true, true, {}, 1},
        {"missing, cancelled", "cancelled", false, true, false, false, {}, 1},
        {"missing, creation fails", "fails", true, false, false, false, {}, 1},
    };
    fs::create_directories(root_ / "out");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedQuestions questions;
        questions.ok = c.ok;
        questions.createWorks = c.createWorks;
        // Set again in every round, because the answerer lives only as long as its case.
        operation_.SetQuestions(&questions);
        const fs::path folder = root_ / c.folder;
        // The empty path is passed as such: root_ / "" would name the test's own folder, which
        // exists.
        EXPECT_EQ(operation_.ValidateOutputFolder(c.folder.empty() ? L"" : W(folder)), c.valid);
        EXPECT_EQ(questions.messages, c.messages);
        EXPECT_EQ(questions.okCancel.size(), c.askedToCreate);
        if (!c.folder.empty()) {
            EXPECT_EQ(fs::exists(folder), c.exists);
            if (c.exists) {
                // The writability check may leave nothing behind, neither in a folder that was
                // there nor in one just created.
                EXPECT_TRUE(Entries(folder).empty()) << "the probe stayed behind";
            }
        }
    }
}

// The refusal holds for a user without root's privileges, which CI lacks: the check runs in a
// child that drops to "nobody".
TEST_F(BatchOperationTest, ReadOnlyFolderIsRefused) {
    const fs::path folder = root_ / "locked";
    fs::create_directories(folder);
    // mkdtemp makes the folder accessible to its owner only. Without this, "nobody" could not even
    // reach the locked folder, and the refusal would not come from that folder's own permissions.
    fs::permissions(root_, fs::perms::all);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Dropping privileges cannot be undone, so it happens in a child and the test process keeps
    // its own. The child works on a copy of the fixture, and its exit status is what reports back.
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            // The group goes first: after setuid the process no longer has the right to change it.
            // Exit status 10 means the drop failed, 11 that the folder check decided wrongly or
            // gave another message.
            if (!nobody || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0) ::_exit(10);
        }
        ScriptedQuestions questions;
        operation_.SetQuestions(&questions);
        const bool valid = operation_.ValidateOutputFolder(W(folder));
        const bool told = questions.messages ==
                          std::vector<std::wstring>{BatchText(kTextOutputFolderNotWritable,
                                                              L"No files can be written to the output folder.")};
        ::_exit(!valid && told ? 0 : 11);
    }
    // WIFEXITED does not take -1 for a normal exit, so a status that was never filled in fails the
    // check below.
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(Entries(folder).empty());
}

TEST_F(BatchOperationTest, HelpFileBesideTheProgram) {
    // The link leads to the running test binary, so the expected path does not depend on the
    // current directory.
    const fs::path self = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(operation_.HelpFile, W(self.parent_path() / "LumvuePro3.chm"));
}

TEST(QuestionBoxParamsTest, TextsKeepTheBoxLimitsAndTheAnswerStartsAtNo) {
    QuestionBoxParams params;
    EXPECT_EQ(params.answer, kAnswerNo);
    // Both texts are longer than their limits, so the sizes below show the cut. LoadTexts then
    // replaces them with texts short enough to come through whole.
    params.SetTexts(std::wstring(300, L'm'), std::wstring(100, L'c'));
    EXPECT_EQ(params.message.size(), QuestionBoxParams::kMessageLimit);
    EXPECT_EQ(params.caption.size(), QuestionBoxParams::kCaptionLimit);
    params.LoadTexts(kTextAskAudio, kTextMetadataLossCaption);
    EXPECT_EQ(params.message, BatchText(kTextAskAudio));
    EXPECT_EQ(params.caption, BatchText(kTextMetadataLossCaption));
}

// Without an answerer nothing is written that would lose metadata.
TEST_F(BatchOperationTest, NoAnswererSkips) {
    // Replaces the answerer that SetUp installed. The file is then refused and logged just as if
    // the user had said No.
    operation_.SetQuestions(nullptr);
    EXPECT_FALSE(operation_.ConfirmMetadataLoss(ImageMetadataPresence{false, false, true, false}, {}, 0, nullptr));
    EXPECT_EQ(operation_.GetLog(), std::vector<std::wstring>{Line("a.jpg", kBatchKindExifIptc)});
}

}  // namespace
}  // namespace BatchOperationTest_cpp
