// The output of an image operation written over a file, checked with tools we did not write.
#include "Browser/IBrowser.h"
#include "Browser/ImageOperationHelper.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "ImageWriteSupport.h"
#include "PlugIns/PlugInManager.h"
#include "Win/FileFaults.h"

namespace OutputFileTest_cpp {
namespace {
namespace {

// A test shares this with DecodePage and CountProgress through their context pointer. Save points
// image at its own local Image, so that pointer is good only until Save returns. The counters are
// not cleared between saves: two saves with one Calls add up.
struct Calls {
    Image* image = nullptr;
    int pages = 0;
    int progress = 0;
};

// Decodes on the same Image that Save handed to the helper, so the current page of that object
// moves with each call. The page is counted before decoding, so a failed decode, which returns an
// empty pointer, counts too.
CDIBPtr DecodePage(void* context, int index) {
    auto* calls = static_cast<Calls*>(context);
    ++calls->pages;
    calls->image->SetCurrentPage(index);
    ImageLoadOptions options;
    if (!calls->image->Decode(options)) return {};
    return calls->image->GetPageDIB(-1);
}

// Counts only the report of 100 out of 100 and ignores those in between, so three finished pages
// give 3 however finely the progress is reported.
void CountProgress(void*, void* context, int done, int total) {
    if (done == 100 && total == 100) ++static_cast<Calls*>(context)->progress;
}

// The hook is a bare function pointer with no context, so each value needs a function of its own.
int32_t SettingOn() { return 1; }
int32_t SettingOff() { return 0; }

class OutputFileTest : public ::testing::Test {
protected:
    // Puts back the hooks taken when the fixture was built, so a setting made by one test does not
    // reach the next.
    void TearDown() override { SetDataManagerHooks(saved_); }
    void SetExifRotate(int32_t (*setting)()) {
        // Starts from the saved hooks, not the current ones, so repeated calls change ReadSetting
        // alone. A null setting removes that hook.
        DataManagerHooks hooks = saved_;
        hooks.ReadSetting = setting;
        SetDataManagerHooks(hooks);
    }
    // Runs a whole save with the fixture's tables and result fields. Source and output may be the
    // same path, which is how replacing in place is tested. If the page information cannot be read
    // it returns before the helper runs, and error_, finalPath_ and existed_ keep their earlier
    // values.
    bool Save(const fs::path& source, const fs::path& output, Calls& calls, bool keepTime = false,
              bool keepOriginal = false) {
        Image image(W(source).c_str());
        calls.image = &image;
        if (image.ReadAllPageInfo() != 0) return false;
        CImageOperationHelper helper;
        return helper.SaveImageToFile(manager_.GetDirEntry(W(source)), W(source), W(output), &image,
                                      image.GetPageCount(), keepTime, true, nullptr, &newItems_, &replacedItems_,
                                      nullptr, DecodePage, &calls, CountProgress, nullptr, error_, finalPath_,
                                      existed_, keepOriginal);
    }
    CDataManager manager_;
    DataManagerHooks saved_ = GetDataManagerHooks();
    CDirRefTable newItems_, replacedItems_;
    std::wstring error_, finalPath_;
    // Starts at -1, so a test that expects 0 or 1 also proves that the save set it.
    int existed_ = -1;
};

TEST_F(OutputFileTest, ThreePagesCallBackThreeTimes) {
    const fs::path folder = FreshFolder("output-pages");
    Shell("convert -size 40x30 xc:red xc:green xc:blue " + Q(folder / "pages.tif"));
    Calls calls;
    ASSERT_TRUE(Save(folder / "pages.tif", folder / "out.tif", calls)) << win::WideToUtf8(error_);
    EXPECT_EQ(calls.pages, 3);
    EXPECT_EQ(calls.progress, 3);
    EXPECT_EQ(existed_, 0);
    EXPECT_EQ(newItems_.GetCount(), 1);
    EXPECT_EQ(replacedItems_.GetCount(), 0);
    EXPECT_EQ(finalPath_, W(folder / "out.tif"));
    // Counts the directories in the written file with tiffinfo, so three callbacks that all wrote
    // over one page would not pass.
    EXPECT_EQ(Shell("tiffinfo " + Q(folder / "out.tif") + " 2>/dev/null | grep -c 'TIFF Directory'"), "3");
}

// With "ExifRotate" on the decoder has turned the pictures upright, so the written orientation
// is 1 whatever the source said; with it off the source's orientation stays.
TEST_F(OutputFileTest, ExifRotateDecidesTheWrittenOrientation) {
    // The null setting must act like the one that is on: the source carries orientation 6, and
    // only SettingOff lets the 6 through.
    struct Case {
        int32_t (*setting)();
        const char* expected;
    } cases[] = {{SettingOn, "1"}, {nullptr, "1"}, {SettingOff, "6"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        SetExifRotate(c.setting);
        const fs::path folder = FreshFolder("output-orientation");
        MakeCameraJpeg(folder / "source.jpg", 6);
        Calls calls;
        ASSERT_TRUE(Save(folder / "source.jpg", folder / "out.jpg", calls)) << win::WideToUtf8(error_);
        EXPECT_EQ(Tag(folder / "out.jpg", "Orientation"), c.expected);
        EXPECT_EQ(Tag(folder / "out.jpg", "Software"), "Camera") << "the metadata goes along";
    }
}

// A failing encoder: its own text, and the file that was there is as it was.
TEST_F(OutputFileTest, EncoderFailureGivesThePlugInsText) {
    auto failing = Env().MakeManager(true, LUMVUE_SAVE_PLUGINS);
    // The failing manager is now the one in use and is owned by this test. The checks below are
    // EXPECT, not ASSERT, because an early return would skip the last line and leave a pointer to
    // a destroyed manager.
    SetImagePlugInManager(failing.get());
    const fs::path folder = FreshFolder("output-failure");
    Shell("convert -size 13x9 xc:red " + Q(folder / "narrow.png"));
    Shell("convert -size 20x20 xc:blue " + Q(folder / "out.png"));
    const std::vector<uint8_t> before = BytesOf(folder / "out.png");
    Calls calls;
    EXPECT_FALSE(Save(folder / "narrow.png", folder / "out.png", calls));
    wchar_t expected[501] = {};
    // Asks the plug-in for its text directly, so error_ is held both to the literal and to what
    // the encoder itself says for -1001.
    failing->GetEncoderErrorText(nullptr, failing->FindEncoderByFormat(PI_FORMAT_ID('P', 'N', 'G', 0)), -1001,
                                 expected, 501);
    EXPECT_EQ(error_, L"The picture was left half-written (-1001).");
    EXPECT_EQ(error_, expected);
    EXPECT_EQ(BytesOf(folder / "out.png"), before);
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"narrow.png", "out.png"}));
    // Must run before the failing manager goes out of scope.
    SetImagePlugInManager(Env().manager.get());
}

TEST_F(OutputFileTest, ReadOnlySourceReplacedInPlaceKeepsModeAndTime) {
    const fs::path folder = FreshFolder("output-readonly");
    const fs::path source = MakeCameraJpeg(folder / "photo.jpg", 1);
    // Access and modification time get the same old value, so a file stamped with the present time
    // cannot pass by chance.
    const timespec times[2] = {{1100000000, 0}, {1100000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    ASSERT_EQ(::chmod(source.c_str(), 0444), 0);
    Calls calls;
    // Source and output are one path, with keepTime and keepOriginal both on.
    ASSERT_TRUE(Save(source, source, calls, true, true)) << win::WideToUtf8(error_);
    EXPECT_EQ(existed_, 1);
    EXPECT_EQ(replacedItems_.GetCount(), 1);
    struct stat st {};
    ASSERT_EQ(::stat(source.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1100000000);
    // The data layer records the edit beside the file (its originals folder); no temporary file.
    for (const std::string& name : Names(folder)) EXPECT_NE(name[0], '.') << name;
}

TEST_F(OutputFileTest, NoPageImageFailsWithoutText) {
    const fs::path folder = FreshFolder("output-nopage");
    MakeCameraJpeg(folder / "photo.jpg", 1);
    Image image(W(folder / "photo.jpg").c_str());
    CImageOperationHelper helper;
    // Hands back an empty page image. Having no captures, the lambda converts to the plain
    // function pointer the helper takes.
    auto none = [](void*, int) { return CDIBPtr(); };
    EXPECT_FALSE(helper.SaveImageToFile({}, W(folder / "photo.jpg"), W(folder / "out.jpg"), &image, 1, false, true,
                                        nullptr, nullptr, nullptr, nullptr, none, nullptr, nullptr, nullptr, error_,
                                        finalPath_, existed_, false));
    EXPECT_TRUE(error_.empty());
    EXPECT_EQ(Names(folder), std::vector<std::string>{"photo.jpg"});
}

// The frame hears of the output's item; a missing output or frame does nothing.
TEST_F(OutputFileTest, RefreshTellsTheFrameAboutTheOutput) {
    // Records the paths it is told about, so the three refresh calls below can be judged together:
    // only the first may add one.
    struct Frame : IBrowser {
        void RefreshItems(const CDirRefTable& items) override {
            for (int i = 0; i < items.GetCount(); ++i) paths.push_back(items.GetAt(i)->GetPath());
        }
        std::vector<std::wstring> paths;
    } frame;
    const fs::path folder = FreshFolder("output-refresh");
    MakeCameraJpeg(folder / "out.jpg", 1);
    CImageOperationHelper::RefreshOutputFolder(W(folder / "out.jpg"), &manager_, &frame);
    CImageOperationHelper::RefreshOutputFolder(W(folder / "missing.jpg"), &manager_, &frame);
    CImageOperationHelper::RefreshOutputFolder(W(folder / "out.jpg"), &manager_, nullptr);
    EXPECT_EQ(frame.paths, std::vector<std::wstring>{W(folder / "out.jpg")});
    EXPECT_FALSE(CImageOperationHelper::UpdateCatalogForOutput({}, W(folder / "out.jpg"), true, &manager_));
    EXPECT_FALSE(CImageOperationHelper::UpdateCatalogForOutput(manager_.GetDirEntry(W(folder / "out.jpg")),
                                                               W(folder / "missing.jpg"), true, &manager_));
}

// A failure at any file-system call leaves the output as it was or wholly written, and no
// temporary file behind.
TEST_F(OutputFileTest, FaultAtEveryFileCallLeavesOldOrNewOutput) {
    const fs::path folder = FreshFolder("output-faults");
    MakeCameraJpeg(folder / "source.jpg", 1);
    Shell("convert -size 20x20 xc:blue " + Q(folder / "out.jpg"));
    const std::vector<uint8_t> before = BytesOf(folder / "out.jpg");
    Calls calls;
    // 1 << 30 is 1073741824, far beyond the calls of one save.
    win::InjectFileFault(win::FileCall::Any, 1 << 30, EIO);  // counts, never fires
    ASSERT_TRUE(Save(folder / "source.jpg", folder / "out.jpg", calls));
    // Read before the injection is switched off on the next line.
    const int count = win::CountedFileCalls();
    win::InjectFileFault(win::FileCall::Any, 0, 0);
    // Hashes the decoded pixels, not the file's bytes, so later saves are compared by picture.
    const std::string written = Shell("convert " + Q(folder / "out.jpg") + " rgb:- | md5sum");
    // Without this a count of zero would let the loop below pass without trying a single fault.
    ASSERT_GT(count, 2);
    for (int nth = 1; nth <= count; ++nth) {
        SCOPED_TRACE(nth);
        // Each round starts from the old output. The temporary stream closes at the end of the
        // statement, before the fault is armed.
        std::ofstream(folder / "out.jpg", std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(before.data()), std::streamsize(before.size()));
        win::InjectFileFault(win::FileCall::Any, nth, EIO);
        const bool saved = Save(folder / "source.jpg", folder / "out.jpg", calls);
        win::InjectFileFault(win::FileCall::Any, 0, 0);
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"out.jpg", "source.jpg"}));
        // An unchanged output is accepted whether or not the save reported success; a changed one
        // must be reported as saved and decode to the expected pixels.
        if (BytesOf(folder / "out.jpg") == before) continue;
        EXPECT_TRUE(saved) << "changed output reported as a failure";
        EXPECT_EQ(Shell("convert " + Q(folder / "out.jpg") + " rgb:- | md5sum"), written);
    }
}

}  // namespace
}  // namespace
}  // namespace OutputFileTest_cpp
