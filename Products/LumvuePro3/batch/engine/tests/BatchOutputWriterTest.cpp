// The output writer of batch runs: output paths, existing-file answers, collisions within a run,
// failures at every file-system call and a killed writer, checked with exiftool, ImageMagick and
// the folder listings rather than through our own reader.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "BatchEngine/BatchEngine.h"
#include "BatchProfileSet/BatchProfile.h"
#include "Browser/FileCommands.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "DngWriter.h"
#include "EngineTesting.h"
#include "Foundation/ResourceModule.h"
#include "ImageDocument/Image.h"
#include "PlugInABI/PlugInCommon.h"
#include "ProfileSetFixture.h"
#include "Win/FileFaults.h"
#include "Win/TextCodec.h"

namespace BatchOutputWriterTest_cpp {
namespace {

namespace fs = std::filesystem;
using profiletest::Quote;
using profiletest::ReadBytes;
using namespace enginetest;

namespace {

std::string Tag(const fs::path& path, const std::string& tag) { return Shell("exiftool -n -s3 -" + tag + " " + Quote(path)); }

// Two pictures that differ by no more than a JPEG encoder's loss (ImageMagick's normalised RMSE).
bool Alike(const fs::path& a, const fs::path& b) {
    const std::string rmse = Shell("compare -metric RMSE " + Quote(a) + " " + Quote(b) + " null: 2>&1");
    const size_t open = rmse.find('(');
    return open != std::string::npos && std::stod(rmse.substr(open + 1)) < 0.02;
}

// A JPEG with camera EXIF, an IPTC caption and an sRGB colour profile.
fs::path MakePhoto(const fs::path& path, int orientation = 1, const std::string& size = "64x48") {
    Shell("convert -size " + size + " gradient:red-blue -quality 90 " + Quote(path));
    Shell("exiftool -q -overwrite_original -n -Orientation=" + std::to_string(orientation) +
        " -Software=Camera -IPTC:Caption-Abstract=Dunes '-ICC_Profile<=/usr/share/color/icc/ghostscript/srgb.icc' " +
        Quote(path));
    return path;
}

// Answers the existing-file question from a list, counting the questions.
class ScriptedPrompt : public IBatchPrompt {
public:
    ScriptedPrompt(int answer, bool stopAsking) : m_answer(answer), m_stop(stopAsking) {}
    int AskOutputExists(const std::wstring& title, bool& stopAsking) override {
        ++asked;
        lastTitle = title;
        stopAsking = m_stop;
        return m_answer;
    }
    std::atomic<int> asked{0};
    std::wstring lastTitle;

private:
    int m_answer;
    bool m_stop;
};

class BatchOutputWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        profiletest::UseProgramResources();
        Reset();
    }
    // A fresh operation set and writer (a writer remembers "don't ask again" for its life).
    void Reset() {
        profile_ = std::make_unique<CBatchProfile>();
        writer_ = std::make_unique<CBatchOutputWriter>(&data_, nullptr);
        writer_->SetProfile(profile_.get());
        writer_->SetResults(&results_);
    }
    CBatchOutputOption& Option() { return profile_->GetOutputOption(); }

    // Reads the input as the engine would and writes its output; the record starts at status 0.
    int Write(const fs::path& input, int index = 0) {
        Option().AddRecord(W(input));
        Option().SetRecordStatus(W(input), 0);
        Image image(W(input).c_str());
        if (image.ReadAllPageInfo() != 0) return -1;
        ImageLoadOptions options;
        CDIBPtr picture = image.Decode(options) ? image.GetPageDIB(-1) : CDIBPtr();
        return writer_->WriteOutput(picture, &image, W(input), index);
    }
    int32_t Status(const fs::path& input) {
        int32_t status = -1;
        Option().GetRecordStatus(W(input), status);
        return status;
    }
    // The messages of the log, in order.
    std::vector<std::wstring> Messages() {
        std::vector<std::wstring> messages;
        for (const auto& item : Option().GetLogItems()) messages.push_back(item.message);
        return messages;
    }
    static std::wstring Message(unsigned id) { return LoadResourceString(nullptr, id); }

    CDataManager data_;
    FileOperationResults results_;
    std::unique_ptr<CBatchOutputWriter> writer_;
    std::unique_ptr<CBatchProfile> profile_;
};

constexpr uint32_t kPng = PI_FORMAT_ID('P', 'N', 'G', 0);

TEST_F(BatchOutputWriterTest, PathsFollowTheOutputOption) {
    const Folder scratch("paths");
    const fs::path in = scratch.path;
    const std::string e300(300, 'x');
    const struct Case {
        const char* what;
        int destination;
        const char* subFolder;  // null: none
        const char* specific;   // relative to the scratch folder
        const char* templ;      // null: the input's name
        uint32_t format;        // 0: JPEG
        const char* input;
        int index;
        std::string expected;   // relative to the scratch folder; "" fails
    } cases[] = {
        {"beside the input, other format", 2, nullptr, nullptr, nullptr, 0, "a.png", 0, "a.jpg"},
        {"beside the input, same format keeps the spelling", 2, nullptr, nullptr, nullptr, 0, "p.JPG", 0, "p.JPG"},
        {"another spelling of the same format", 2, nullptr, nullptr, nullptr, 0, "p.jpeg", 0, "p.jpeg"},
        {"to PNG", 2, nullptr, nullptr, nullptr, kPng, "p.JPG", 0, "p.png"},
        {"a sub-folder, created", 2, "out", nullptr, nullptr, 0, "a.png", 0, "out/a.jpg"},
        {"an emptied sub-folder name is the input's folder", 2, "", nullptr, nullptr, 0, "a.png", 0, "a.jpg"},
        {"a sub-folder may not climb", 2, "..", nullptr, nullptr, 0, "a.png", 0, ""},
        {"a sub-folder is one component", 2, "a/b", nullptr, nullptr, 0, "a.png", 0, ""},
        {"a missing specific folder is created", 3, "ignored", "made/deep", nullptr, 0, "a.png", 0, "made/deep/a.jpg"},
        {"numbers from the start number", 2, nullptr, nullptr, "holiday_#", 0, "a.png", 2, "holiday_3.jpg"},
        {"the source name and a number run", 2, nullptr, nullptr, "*-###", 0, "beach.day.png", 0, "beach.day-001.jpg"},
        {"a template naming a parent folder", 2, nullptr, nullptr, "../x", 0, "a.png", 0, "_.-x.jpg"},
        {"a template naming a sub-folder", 2, nullptr, nullptr, "a/b", 0, "a.png", 0, "a-b.jpg"},
        // No hidden outputs: an empty name is the input's stem, a leading dot a "_".
        {"an empty template", 2, nullptr, nullptr, "", 0, "a.png", 0, "a.jpg"},
        {"a template of a leading dot", 2, nullptr, nullptr, ".hidden", 0, "a.png", 0, "_hidden.jpg"},
        {"a long name keeps its extension", 2, nullptr, nullptr, e300.c_str(), 0, "a.png", 0,
         std::string(NAME_MAX - 4, 'x') + ".jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Option().SetDestinationOption(c.destination);
        if (c.subFolder) {
            Option().SetCreateSubFolder(1);
            Option().SetSubFolder(win::Utf8ToWide(c.subFolder));
        }
        if (c.specific) Option().SetSpecificFolder(W(in / c.specific));
        if (c.templ) {
            Option().SetFileNameOption(CBatchOutputOption::kTemplateNames);
            Option().SetTemplate(win::Utf8ToWide(c.templ));
        }
        if (c.format) Option().SetFormat(c.format);
        std::wstring output;
        const bool made = writer_->GetOutputPath(c.index, W(in / c.input), output);
        EXPECT_EQ(made, !c.expected.empty());
        if (!made) continue;
        EXPECT_EQ(output, W(in / c.expected));
        EXPECT_TRUE(fs::is_directory(fs::path(win::WideToUtf8(output)).parent_path()));
    }
}

// Each existing-file answer, the remembered "don't ask again", and outputs of one run that would
// land on each other or on an input not read yet.
TEST_F(BatchOutputWriterTest, ExistingFilesGetTheirAnswer) {
    constexpr int kAsk = 6, kSkip = 7, kReplace = 8, kNewName = 9;
    const struct Case {
        const char* what;
        int option;
        int answer;       // the prompt's, for option 6
        bool stopAsking;
        int writes;       // the same input written this many times
        int asked;        // questions expected
        std::vector<std::string> names;  // the folder afterwards
        int state;        // of the last write
        int32_t status;
        unsigned message;  // of the last log entry; 0 the success entry
        bool oldKept;     // out.jpg still holds the old file
    } cases[] = {
        {"asked, replace", kAsk, IBatchPrompt::kReplace, false, 1, 1, {"in.png", "out.jpg"},
         CBatchOutputWriter::kReplaced, 4, CBatchOutputWriter::kReplacedID, false},
        {"asked, new name", kAsk, IBatchPrompt::kNewName, false, 1, 1, {"in.png", "out.jpg", "out_2.jpg"},
         CBatchOutputWriter::kUniqueName, 4, CBatchOutputWriter::kNewNameID, true},
        {"asked, skip", kAsk, IBatchPrompt::kSkip, false, 1, 1, {"in.png", "out.jpg"},
         CBatchOutputWriter::kSkipped, 4, CBatchOutputWriter::kSkippedID, true},
        {"asked twice unless told not to", kAsk, IBatchPrompt::kSkip, false, 2, 2, {"in.png", "out.jpg"},
         CBatchOutputWriter::kSkipped, 4, CBatchOutputWriter::kSkippedID, true},
        {"don't ask again", kAsk, IBatchPrompt::kNewName, true, 2, 1,
         {"in.png", "out.jpg", "out_2.jpg", "out_3.jpg"}, CBatchOutputWriter::kUniqueName, 4,
         CBatchOutputWriter::kNewNameID, true},
        {"skip", kSkip, 0, false, 1, 0, {"in.png", "out.jpg"}, CBatchOutputWriter::kSkipped, 4,
         CBatchOutputWriter::kSkippedID, true},
        {"replace", kReplace, 0, false, 1, 0, {"in.png", "out.jpg"}, CBatchOutputWriter::kReplaced, 4,
         CBatchOutputWriter::kReplacedID, false},
        {"new name twice", kNewName, 0, false, 2, 0, {"in.png", "out.jpg", "out_2.jpg", "out_3.jpg"},
         CBatchOutputWriter::kUniqueName, 4, CBatchOutputWriter::kNewNameID, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Folder scratch("clash");
        const fs::path input = scratch.path / "in.png", out = scratch.path / "out.jpg";
        Shell("convert -size 30x20 xc:green " + Quote(input));
        Shell("convert -size 30x20 xc:red " + Quote(out));
        const std::string old = ReadBytes(out);
        Reset();
        ScriptedPrompt prompt(c.answer, c.stopAsking);
        writer_->SetPrompt(&prompt);
        Option().SetFileNameOption(CBatchOutputOption::kTemplateNames);
        Option().SetTemplate(L"out");
        Option().SetOutputExistOption(c.option);
        int state = -1;
        for (int i = 0; i < c.writes; ++i) {
            writer_->BeginRun({W(input)});
            state = Write(input);
        }
        EXPECT_EQ(prompt.asked, c.asked);
        if (c.asked) {
            EXPECT_EQ(prompt.lastTitle, L"out.jpg\n");
        }
        EXPECT_EQ(Names(scratch.path), c.names);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(Status(input), c.status);
        ASSERT_FALSE(Messages().empty());
        std::wstring expected = Message(c.message);
        if (c.message == CBatchOutputWriter::kNewNameID) expected.replace(expected.find(L"%s"), 2, W(out));
        EXPECT_EQ(Messages().back(), expected);
        EXPECT_EQ(ReadBytes(out) == old, c.oldKept);
        if (!c.oldKept) {
            EXPECT_TRUE(Alike(out, input)) << "the new picture";
        }
        if (c.state == CBatchOutputWriter::kUniqueName) {
            const fs::path last = scratch.path / c.names.back();
            EXPECT_EQ(Option().GetRecordText(W(input)), W(last));
            EXPECT_EQ(Shell("identify -format %m " + Quote(last)), "JPEG");
        }
    }
}

TEST_F(BatchOutputWriterTest, OutputsOfOneRunNeverLandOnEachOtherOrOnUnreadInputs) {
    const Folder scratch("collide");
    const fs::path png = scratch.path / "a.png", jpg = scratch.path / "a.jpg";
    Shell("convert -size 30x20 xc:green " + Quote(png));
    Shell("convert -size 30x20 xc:navy " + Quote(jpg));
    const std::string jpgBytes = ReadBytes(jpg);
    Option().SetOutputExistOption(CBatchOutputOption::kExistReplace);
    writer_->BeginRun({W(png), W(jpg)});
    // a.png's output would be a.jpg, an input not read yet: it goes elsewhere.
    EXPECT_EQ(Write(png), CBatchOutputWriter::kUniqueName);
    EXPECT_EQ(ReadBytes(jpg), jpgBytes);
    EXPECT_EQ(Option().GetRecordText(W(png)), W(scratch.path / "a_2.jpg"));
    // a.jpg replaces itself, as the answer says.
    EXPECT_EQ(Write(jpg), CBatchOutputWriter::kReplaced);
    EXPECT_TRUE(Alike(scratch.path / "a_2.jpg", png));
    EXPECT_EQ(Status(png), 4);
    EXPECT_EQ(Status(jpg), 4);
    EXPECT_EQ(results_.added.GetCount(), 1);
    EXPECT_EQ(results_.replaced.GetCount(), 1);

    // A template without a number gives every output one name: the later ones get new names.
    const Folder other("holiday");
    std::vector<std::wstring> inputs;
    for (const char* name : {"x.png", "y.png", "z.png"}) {
        Shell("convert -size 10x10 xc:white " + Quote(other.path / name));
        inputs.push_back(W(other.path / name));
    }
    Option().SetFileNameOption(CBatchOutputOption::kTemplateNames);
    Option().SetTemplate(L"holiday");
    writer_->BeginRun(inputs);
    for (const char* name : {"x.png", "y.png", "z.png"}) Write(other.path / name);
    EXPECT_EQ(Names(other.path), (std::vector<std::string>{"holiday.jpg", "holiday_2.jpg", "holiday_3.jpg", "x.png",
                                                           "y.png", "z.png"}));
    const std::vector<std::wstring> log = Messages();
    EXPECT_EQ(log.back(), [&] {
        std::wstring m = Message(CBatchOutputWriter::kNewNameID);
        return m.replace(m.find(L"%s"), 2, W(other.path / "holiday.jpg"));
    }());
}

// The output folder, or the inputs, spelt another way than the other: "/.", a way through a
// sub-folder and back, a symbolic link. a.png's output is still not written over the unread
// a.jpg, whatever the answer; a.jpg then replaces itself.
TEST_F(BatchOutputWriterTest, AnotherSpellingOfTheFolderReplacesNoUnreadInput) {
    const struct Case {
        const char* what;
        std::string outputFolder;  // under the scratch folder, "" for the scratch folder itself
        std::string inputFolder;
    } cases[] = {
        {"typed with /.", "pictures/.", "pictures"},
        {"through a sub-folder and back", "pictures/sub/..", "pictures"},
        {"through a link", "link", "pictures"},
        {"inputs through a link", "pictures", "link"},
        {"both through links", "link/.", "other"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Folder scratch("spelling");
        const fs::path real = scratch.path / "pictures";
        fs::create_directories(real / "sub");
        fs::create_directory_symlink(real, scratch.path / "link");
        fs::create_directory_symlink(real, scratch.path / "other");
        Shell("convert -size 30x20 xc:green " + Quote(real / "a.png"));
        Shell("convert -size 30x20 xc:navy " + Quote(real / "a.jpg"));
        const std::string jpgBytes = ReadBytes(real / "a.jpg");
        const fs::path png = scratch.path / c.inputFolder / "a.png", jpg = scratch.path / c.inputFolder / "a.jpg";
        Reset();
        Option().SetDestinationOption(CBatchOutputOption::kSpecificFolder);
        Option().SetSpecificFolder(W(scratch.path / c.outputFolder));
        Option().SetOutputExistOption(CBatchOutputOption::kExistReplace);
        writer_->BeginRun({W(png), W(jpg)});
        EXPECT_EQ(Write(png), CBatchOutputWriter::kUniqueName);
        EXPECT_TRUE(ReadBytes(real / "a.jpg") == jpgBytes) << "the unread input";
        std::wstring moved = Message(CBatchOutputWriter::kNewNameID);
        moved.replace(moved.find(L"%s"), 2, W(scratch.path / c.outputFolder / "a.jpg"));
        EXPECT_EQ(Messages().back(), moved);
        EXPECT_EQ(Write(jpg), CBatchOutputWriter::kReplaced);
        // The replaced a.jpg's original is kept, as the catalog keeps originals.
        EXPECT_EQ(Names(real), (std::vector<std::string>{"[Originals]", "a.jpg", "a.png", "a_2.jpg", "sub"}));
        EXPECT_TRUE(Alike(real / "a_2.jpg", real / "a.png"));
    }

    // An input that is a link to another file: while it is unread, that file takes no output.
    const Folder scratch("linked");
    Shell("convert -size 30x20 xc:green " + Quote(scratch.path / "a.png"));
    Shell("convert -size 30x20 xc:navy " + Quote(scratch.path / "a.jpg"));
    fs::create_symlink("a.jpg", scratch.path / "b.jpg");
    const std::string linked = ReadBytes(scratch.path / "a.jpg");
    Reset();
    Option().SetOutputExistOption(CBatchOutputOption::kExistReplace);
    writer_->BeginRun({W(scratch.path / "a.png"), W(scratch.path / "b.jpg")});
    EXPECT_EQ(Write(scratch.path / "a.png"), CBatchOutputWriter::kUniqueName);
    EXPECT_TRUE(ReadBytes(scratch.path / "b.jpg") == linked) << "what the unread link leads to";
    EXPECT_EQ(Option().GetRecordText(W(scratch.path / "a.png")), W(scratch.path / "a_2.jpg"));
}

TEST_F(BatchOutputWriterTest, MissingImageOrProfileFailsTheFile) {
    const Folder scratch("missing");
    const fs::path input = MakePhoto(scratch.path / "p.jpg");
    Option().AddRecord(W(input));
    Image image(W(input).c_str());
    EXPECT_EQ(writer_->WriteOutput({}, &image, W(input), 0), CBatchOutputWriter::kFailed);
    EXPECT_EQ(Status(input), 5);
    EXPECT_EQ(Messages(), std::vector<std::wstring>{Message(CBatchOutputWriter::kNoImageID)});
    EXPECT_EQ(Option().GetLogItems().front().kind, Message(CBatchOutputWriter::kErrorKindID));
    EXPECT_EQ(Option().GetLogItems().front().title, Message(CBatchOutputWriter::kTitleID));
    // A sub-folder that cannot be made.
    Option().SetCreateSubFolder(1);
    Option().SetSubFolder(L"..");
    EXPECT_EQ(Write(input), CBatchOutputWriter::kFailed);
    EXPECT_EQ(Messages().back(), Message(CBatchOutputWriter::kNotWrittenID));
    EXPECT_EQ(Names(scratch.path), std::vector<std::string>{"p.jpg"});
}

// Metadata by the option's bits, the upright orientation, the print resolution and the kept date,
// as exiftool reads them.
TEST_F(BatchOutputWriterTest, MetadataAndDateAsTheOptionSays) {
    const Folder scratch("metadata");
    const fs::path input = MakePhoto(scratch.path / "p.jpg", 6);
    const timespec times[2] = {{1200000000, 123456789}, {1200000000, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, input.c_str(), times, 0), 0);
    Option().SetFileNameOption(CBatchOutputOption::kTemplateNames);
    Option().SetPreserveModifiedDate(1);

    Option().SetTemplate(L"all");
    Option().SetMetadata(CBatchOutputOption::kMetadata1 | CBatchOutputOption::kColourProfile);
    profile_->GetResize().SetEnabled(1);
    profile_->GetResize().SetType(CBatchProResize::kPrintDimensions);
    profile_->GetResize().SetPrintResolution(300);
    ASSERT_EQ(Write(input), CBatchOutputWriter::kNewFile);
    const fs::path all = scratch.path / "all.jpg";
    EXPECT_EQ(Tag(all, "Orientation"), "1") << "the decoder turned the picture upright";
    EXPECT_EQ(Tag(all, "Software"), "Camera");
    EXPECT_EQ(Tag(all, "EXIF:ResolutionUnit"), "2");
    EXPECT_EQ(Shell("exiftool -s3 -EXIF:XResolution " + Quote(all)), "300");
    EXPECT_EQ(Tag(all, "IPTC:Caption-Abstract"), "Dunes");
    EXPECT_FALSE(Tag(all, "ICC_Profile:ProfileDescription").empty());
    struct stat in {}, out {};
    ASSERT_EQ(::stat(input.c_str(), &in), 0);
    ASSERT_EQ(::stat(all.c_str(), &out), 0);
    EXPECT_EQ(out.st_mtim.tv_sec, in.st_mtim.tv_sec);
    EXPECT_EQ(out.st_mtim.tv_nsec, in.st_mtim.tv_nsec);

    Option().SetTemplate(L"none");
    Option().SetMetadata(CBatchOutputOption::kMetadata4);
    Option().SetPreserveModifiedDate(0);
    ASSERT_EQ(Write(input), CBatchOutputWriter::kNewFile);
    const fs::path none = scratch.path / "none.jpg";
    EXPECT_EQ(Shell("exiftool -s -IPTC:all -ICC_Profile:all -EXIF:Software " + Quote(none)), "");
    ASSERT_EQ(::stat(none.c_str(), &out), 0);
    EXPECT_NE(out.st_mtim.tv_sec, in.st_mtim.tv_sec);
}

// A RAW source comes out of develop mode upright, so its output says orientation 1 also when
// the standard decoder does not turn pictures by their orientation.
TEST_F(BatchOutputWriterTest, RawSourcesAreWrittenUpright) {
    const DataManagerHooks saved = GetDataManagerHooks();
    DataManagerHooks exifRotateOff = saved;
    exifRotateOff.ReadSetting = [] { return int32_t(0); };
    SetDataManagerHooks(exifRotateOff);
    const Folder scratch("raw");
    SyntheticDngDescription raw;
    raw.orientation = 6;
    ASSERT_TRUE(WriteBayerDng((scratch.path / "camera.dng").string(), raw));
    ASSERT_EQ(Tag(scratch.path / "camera.dng", "Orientation"), "6");
    EXPECT_EQ(Write(scratch.path / "camera.dng"), CBatchOutputWriter::kNewFile);
    EXPECT_EQ(Tag(scratch.path / "camera.jpg", "Orientation"), "1");
    EXPECT_EQ(Tag(scratch.path / "camera.jpg", "Model"), "Test Bayer");
    // A JPEG whose pixels were not turned keeps what its camera said.
    MakePhoto(scratch.path / "turned.png.jpg", 6);
    Option().SetFormat(kPng);
    EXPECT_EQ(Write(scratch.path / "turned.png.jpg"), CBatchOutputWriter::kNewFile);
    SetDataManagerHooks(saved);
    EXPECT_EQ(Tag(scratch.path / "turned.png.png", "Orientation"), "6");
}

// A failure at any file-system call of an in-place replacement leaves the photo as it was (and
// no temporary file), or wholly the new one with its original kept.
TEST_F(BatchOutputWriterTest, FaultAtEveryFileCallLeavesTheOldOrTheNewFile) {
    const Folder scratch("faults");
    const fs::path photo = scratch.path / "photo.jpg";
    MakePhoto(photo);
    const std::string before = ReadBytes(photo);
    Option().SetOutputExistOption(CBatchOutputOption::kExistReplace);
    Option().SetFormat(kPng);
    Option().SetFileNameOption(CBatchOutputOption::kKeepNames);
    // PNG output of a JPEG input: photo.png, new, then the replacing run writes it again.
    win::InjectFileFault(win::FileCall::Any, 1 << 30, EIO);  // counts, never fires
    ASSERT_EQ(Write(photo), CBatchOutputWriter::kNewFile);
    const int count = win::CountedFileCalls();
    win::InjectFileFault(win::FileCall::Any, 0, 0);
    ASSERT_GT(count, 2);
    const fs::path out = scratch.path / "photo.png";
    const std::string written = Pixels(out);
    Shell("convert -size 20x20 xc:yellow " + Quote(out));
    const std::string old = ReadBytes(out);
    for (int nth = 1; nth <= count + 2; ++nth) {
        SCOPED_TRACE(nth);
        profiletest::WriteBytes(out, old);
        Option().ClearLog();
        writer_->BeginRun({W(photo)});
        win::InjectFileFault(win::FileCall::Any, nth, EIO);
        const int state = Write(photo);
        win::InjectFileFault(win::FileCall::Any, 0, 0);
        EXPECT_TRUE(ReadBytes(photo) == before) << "the source";
        EXPECT_EQ(Names(scratch.path), (std::vector<std::string>{"photo.jpg", "photo.png"}));
        if (ReadBytes(out) == old) {
            EXPECT_EQ(state, CBatchOutputWriter::kFailed);
            EXPECT_EQ(Status(photo), 5);
            continue;
        }
        EXPECT_EQ(state, CBatchOutputWriter::kReplaced) << "changed output reported as a failure";
        EXPECT_EQ(Pixels(out), written);
    }

    // The photo replaced by its own output keeps its original in the catalog's originals folder,
    // as the file-operation option says; an original that cannot be kept stops the write.
    const DataManagerHooks saved = GetDataManagerHooks();
    DataManagerHooks keepOriginals = saved;
    keepOriginals.GetFileOperationValue = [] { return int32_t(1); };
    SetDataManagerHooks(keepOriginals);
    Option().SetFormat(BatchJpegFormat());
    for (int nth = 1; nth <= count + 2; ++nth) {
        SCOPED_TRACE(nth);
        fs::remove_all(scratch.path / "[Originals]");
        profiletest::WriteBytes(photo, before);
        writer_->BeginRun({W(photo)});
        win::InjectFileFault(win::FileCall::Any, nth, EIO);
        const int state = Write(photo);
        win::InjectFileFault(win::FileCall::Any, 0, 0);
        for (const std::string& name : Names(scratch.path)) EXPECT_NE(name[0], '.') << name;
        if (ReadBytes(photo) == before) {
            EXPECT_EQ(state, CBatchOutputWriter::kFailed);
            EXPECT_TRUE(Messages().back() == Message(CBatchOutputWriter::kNotWrittenID) ||
                        Messages().back() == Message(CBatchOutputWriter::kOriginalRefusedID));
            continue;
        }
        EXPECT_EQ(state, CBatchOutputWriter::kReplaced);
        EXPECT_EQ(Shell("identify -format %wx%h " + Quote(photo)), "64x48");
        EXPECT_TRUE(ReadBytes(scratch.path / "[Originals]" / "photo.jpg") == before)
            << "the kept original";
    }
    SetDataManagerHooks(saved);
}

// A folder that refuses the file, a full disk and an encoder whose page breaks off part way each
// fail the file (status 5) and leave the output folder as it was: an older output byte for byte,
// and no new or temporary file. Each write runs in a child that meets the failure for real (the
// refused folder as "nobody" when the tests run as root, who may write anywhere; a file size
// limit far below the JPEG's, which the encoder's writes meet) or, for the full disk, through the
// file-operations seam at the sync, where a disk that ran full reports it.
TEST_F(BatchOutputWriterTest, ARefusedFolderAFullDiskAndABrokenPageFailTheFileAndLeaveNothing) {
    const Folder scratch("refused");
    fs::permissions(scratch.path, fs::perms::all, fs::perm_options::add);
    const fs::path source = scratch.path / "photo.png", folder = scratch.path / "out", out = folder / "photo.jpg";
    // Noise compresses badly: its JPEG is some hundreds of KiB, written in many pieces.
    Shell("convert -size 800x600 xc: +noise Random " + Quote(source));
    fs::create_directory(folder);
    Shell("convert -size 20x20 xc:gray " + Quote(out));
    const std::string old = ReadBytes(out);
    Option().SetDestinationOption(CBatchOutputOption::kSpecificFolder);
    Option().SetSpecificFolder(W(folder));
    Option().SetOutputExistOption(CBatchOutputOption::kExistReplace);
    // A failure while the page is written is "not written" (21015); one at the commit of a
    // replacement is "not replaced" (21057), and the older output is still there.
    constexpr unsigned kNotWritten = CBatchOutputWriter::kNotWrittenID, kNotReplaced = CBatchOutputWriter::kNotReplacedID;
    const struct {
        const char* what;
        std::function<bool()> meet;
        unsigned replacing;  // the message when an older output is there
    } rows[] = {
        {"a write-protected folder",
         [&] {
             if (::geteuid() != 0) return true;
             const passwd* nobody = ::getpwnam("nobody");
             return nobody && ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0;
         },
         kNotWritten},
        // The encoder writes to the descriptor itself; a full disk shows when the file is synced.
        {"a full disk", [] { return win::InjectFileFault(win::FileCall::Sync, 1, ENOSPC), true; }, kNotReplaced},
        {"an encoder that breaks off mid-page",
         [] {
             ::signal(SIGXFSZ, SIG_IGN);
             const rlimit small{16 * 1024, 16 * 1024};
             return ::setrlimit(RLIMIT_FSIZE, &small) == 0;
         },
         kNotWritten},
    };
    for (const bool existing : {true, false}) {
        if (!existing) fs::remove(out);
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (existing ? ", replacing" : ", a new file"));
            const bool locked = std::string(row.what) == "a write-protected folder";
            if (locked) fs::permissions(folder, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                        fs::perm_options::remove);
            const pid_t child = ::fork();
            if (child == 0) {
                if (!row.meet()) ::_exit(10);
                writer_->BeginRun({W(source)});
                if (Write(source) != CBatchOutputWriter::kFailed) ::_exit(11);
                if (Status(source) != 5) ::_exit(12);
                ::_exit(Messages().back() == Message(existing ? row.replacing : kNotWritten) ? 0 : 13);
            }
            int status = -1;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            if (locked) fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            EXPECT_EQ(Names(folder), existing ? std::vector<std::string>{"photo.jpg"} : std::vector<std::string>{});
            if (existing) {
                EXPECT_TRUE(ReadBytes(out) == old);
            }
        }
    }
    // Unhindered, the same write goes through.
    writer_->BeginRun({W(source)});
    EXPECT_EQ(Write(source), CBatchOutputWriter::kNewFile);
    EXPECT_EQ(Shell("identify -format %wx%h " + Quote(out)), "800x600");
}

// A writer killed at any moment while it replaces a 24-megapixel JPEG leaves the old file or the
// complete new one.
TEST_F(BatchOutputWriterTest, KilledWriterLeavesTheOldOrTheNewFile) {
    const Folder scratch("killed");
    const fs::path source = scratch.path / "big.png", out = scratch.path / "big.jpg";
    Shell("convert -size 6000x4000 gradient:navy-orange " + Quote(source));
    Shell("convert -size 6000x4000 xc:gray " + Quote(out));
    const std::string old = ReadBytes(out);
    Option().SetOutputExistOption(CBatchOutputOption::kExistReplace);
    // One complete write first, to know the new file; then one by a child left alone, to know how
    // long a child's write takes.
    writer_->BeginRun({W(source)});
    ASSERT_EQ(Write(source), CBatchOutputWriter::kReplaced);
    const std::string written = ReadBytes(out);
    auto writeInChild = [&] {
        const pid_t child = ::fork();
        if (child == 0) {
            writer_->BeginRun({W(source)});
            ::_exit(Write(source) == CBatchOutputWriter::kReplaced ? 0 : 1);
        }
        return child;
    };
    profiletest::WriteBytes(out, old);
    const auto start = std::chrono::steady_clock::now();
    const pid_t whole = writeInChild();
    ASSERT_GT(whole, 0);
    int status = -1;
    ::waitpid(whole, &status, 0);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(ReadBytes(out) == written);
    // The kills fall anywhere from the start to a little past the measured write; a busy machine
    // makes later writes slower than the measured one, so the range follows what the kills find:
    // it grows after a kill that left the old file and shrinks after one that found the new.
    std::mt19937 random(253);
    int oldSeen = 0, newSeen = 0;
    double reach = double(took.count()) * 6 / 5;
    for (int round = 0; round < 400 && (round < 50 || !oldSeen || !newSeen); ++round) {
        SCOPED_TRACE(round);
        profiletest::WriteBytes(out, old);
        const pid_t child = writeInChild();
        ASSERT_GT(child, 0);
        std::uniform_int_distribution<long> at(0, long(reach));
        ::usleep(useconds_t(at(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        const std::string now = ReadBytes(out);
        ASSERT_TRUE(now == old || now == written) << "a partial file";
        (now == old ? oldSeen : newSeen)++;
        reach *= now == old ? 1.1 : 0.97;
        for (const auto& entry : fs::directory_iterator(scratch.path))
            if (entry.path().filename().string()[0] == '.') fs::remove(entry.path());  // a killed writer's leftover
    }
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
}

// Four workers writing outputs that clash with existing files share one question: it is asked
// once, and its "don't ask again" answer holds for every later clash.
TEST_F(BatchOutputWriterTest, WorkersShareOneQuestion) {
    const Folder scratch("workers");
    std::vector<std::wstring> inputs;
    for (int i = 0; i < 16; ++i) {
        const fs::path input = scratch.path / ("in" + std::to_string(i) + ".png");
        Shell("convert -size 16x16 xc:white " + Quote(input));
        Shell("convert -size 4x4 xc:black " + Quote(scratch.path / ("in" + std::to_string(i) + ".jpg")));
        inputs.push_back(W(input));
        Option().AddRecord(inputs.back());
    }
    ScriptedPrompt prompt(IBatchPrompt::kNewName, true);
    writer_->SetPrompt(&prompt);
    writer_->BeginRun(inputs);
    std::vector<std::thread> workers;
    std::atomic<int> next{0};
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (int i; (i = next++) < int(inputs.size());) {
                Image image(inputs[size_t(i)].c_str());
                image.ReadAllPageInfo();
                ImageLoadOptions options;
                CDIBPtr picture = image.Decode(options) ? image.GetPageDIB(-1) : CDIBPtr();
                writer_->WriteOutput(picture, &image, inputs[size_t(i)], i);
            }
        });
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(prompt.asked, 1);
    for (int i = 0; i < 16; ++i) {
        const fs::path made = scratch.path / ("in" + std::to_string(i) + "_2.jpg");
        EXPECT_EQ(Shell("identify -format %wx%h " + Quote(made)), "16x16");
        EXPECT_EQ(Status(scratch.path / ("in" + std::to_string(i) + ".png")), 4);
    }
    EXPECT_EQ(results_.added.GetCount(), 16);
}

}  // namespace
}  // namespace
}  // namespace BatchOutputWriterTest_cpp
