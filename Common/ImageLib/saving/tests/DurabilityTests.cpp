// Saves, one-call encodes and metadata writes reach the disk through the one atomic writer: one
// sync of the new file while the old one still stands and one of the folder once the new file has
// the name; a save killed at any moment leaves the old file or the new one, and nothing the browser
// would list (hidden names start with a dot). The encoders run in this process and in workers.
#include <chrono>
#include <cstring>

#include "ImageSaving/ImageSaver.h"
#include "ImageSaving/MetadataWriter.h"
#include "Metadata/MetadataList.h"
#include "SaveFixture.h"
#include "WinTesting/FileProbes.h"

namespace DurabilityTests_cpp {
namespace {
namespace {

int SaveBySaver(const fs::path& target) {
    const CDIBPtr picture = TestPicture(1200, 900, 24, 2);
    IEP_PageW page{};
    page.header = picture->GetBitmapInfo();
    page.bits = picture->GetBits();
    page.pixelFormat = picture->GetPixelFormat();
    CImageSaver saver;
    if (int r = saver.Open(kJPG, W(target).c_str()); r) return r;
    if (int r = saver.WritePage(0, 1, &page, nullptr, nullptr, nullptr); r) return r;
    return saver.Close(nullptr, nullptr, 0, nullptr, 0);
}

int SaveByEncoder(const fs::path& target) {
    return EncodeDIB(TestPicture(1200, 900, 24, 3), kJPG, nullptr, W(target).c_str(), nullptr, nullptr);
}

int WriteArtist(const fs::path& target) {
    const char artist[] = "Durable Artist";
    auto* item = new CExifMetadataItem(md::NewExifEntry(0x013B, md::kAscii, artist, sizeof artist));
    const int r = WriteMetadataItem(W(target).c_str(), 0, item, nullptr, nullptr);
    item->Release();
    return r;
}

struct Way {
    const char* name;
    int (*save)(const fs::path& target);
};
const Way kWays[] = {{"saver", SaveBySaver}, {"one-call encoder", SaveByEncoder}, {"metadata write", WriteArtist}};

struct Case {
    Way way;
    bool workers;  // the encoder runs in a worker process
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.way.name << (c.workers ? " in a worker" : ""); }

// Runs the save with the manager the case names; a worker manager is made in the process that
// saves (a killed child must not leave a worker that the test program would talk to).
int Save(const Case& c, const fs::path& target) {
    if (!c.workers) return c.way.save(target);
    std::unique_ptr<CPlugInManager> manager = Env().MakeManager(true, LUMVUE_DOC_PLUGINS, true);
    SetImagePlugInManager(manager.get());
    const int r = c.way.save(target);
    SetImagePlugInManager(Env().manager.get());
    return r;
}

// Names beside the target that the browser would list.
std::vector<std::string> VisibleBeside(const fs::path& target) {
    std::vector<std::string> visible;
    for (const std::string& name : wintest::FolderEntries(target.parent_path()))
        if (name != target.filename().string() && name[0] != '.') visible.push_back(name);
    return visible;
}

class SaveDurability : public ::testing::TestWithParam<Case> {};

TEST_P(SaveDurability, OneSyncOfTheFileAndOneOfTheFolder) {
    const Case& c = GetParam();
    const fs::path target = Folder("durable") / "photo.jpg";
    ASSERT_EQ(EncodeDIB(TestPicture(1200, 900, 24, 1), kJPG, nullptr, W(target).c_str(), nullptr, nullptr), 0);
    const std::vector<uint8_t> old = Bytes(target);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

    const wintest::SyncProbe probe = wintest::ProbeSyncs(target, [&] { return Save(c, target); });
    ASSERT_TRUE(probe.ran) << "the sync probe needs seccomp on x86-64";
    ASSERT_EQ(probe.result, 0);
    EXPECT_TRUE(probe.DurablyReplaced());
    // A worker inherits the trap without its handler, so a sync there would end it: the plug-in
    // syncs nothing itself.
    size_t files = 0, folders = 0;
    for (const wintest::SyncCall& call : probe.calls) ++(call.folder ? folders : files);
    EXPECT_EQ(files, 1u) << "syncs of a file";
    EXPECT_EQ(folders, 1u) << "syncs of the folder";
    EXPECT_NE(Bytes(target), old);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(FilesIn(target.parent_path()), std::vector<std::string>{"photo.jpg"});
}

TEST_P(SaveDurability, KilledSaveLeavesTheOldOrTheNewFileAndNothingListed) {
    const Case& c = GetParam();
    const fs::path target = Folder("killed") / "photo.jpg";
    ASSERT_EQ(EncodeDIB(TestPicture(1200, 900, 24, 1), kJPG, nullptr, W(target).c_str(), nullptr, nullptr), 0);
    const std::vector<uint8_t> old = Bytes(target);
    const auto save = [&] { Save(c, target); };

    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(wintest::KillDuring(save, std::chrono::seconds(60)));
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const std::vector<uint8_t> complete = Bytes(target);
    ASSERT_NE(complete, old);

    int kept = 0, replaced = 0;
    for (const auto delay : wintest::KillPoints(span, 24)) {
        std::ofstream(target, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(old.data()), std::streamsize(old.size()));
        wintest::KillDuring(save, delay);
        const std::vector<uint8_t> found = Bytes(target);
        if (found == old) ++kept;
        else if (found == complete) ++replaced;
        else ADD_FAILURE() << "killed after " << delay.count() << " us of " << span.count() << ": " << found.size() << " bytes";
        EXPECT_EQ(VisibleBeside(target), std::vector<std::string>{}) << "killed after " << delay.count() << " us";
    }
    EXPECT_EQ(kept + replaced, 24);
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const Way& way : kWays)
        for (const bool workers : {false, true}) cases.push_back({way, workers});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Ways, SaveDurability, ::testing::ValuesIn(Cases()), [](const auto& info) {
    std::string name = std::string(info.param.way.name) + (info.param.workers ? "_in_a_worker" : "");
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

}  // namespace
}  // namespace
}  // namespace DurabilityTests_cpp
