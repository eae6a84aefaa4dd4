// Saving over a file replaces it only with a complete, durable new file: the encoders write
// through the atomic writer's descriptor, which is synced before the rename, and the folder after.
#include <cerrno>
#include <chrono>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "PlugIn.h"
#include "WinTesting/FileProbes.h"

namespace SaveDurabilityTests_cpp {
namespace {
namespace {

struct SaveCase {
    const char* name;
    uint32_t format;
    int32_t bpp;
    uint32_t colours;
    bool metadata;  // with the page's metadata (TIFF reworks its own output for it)
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

CMetadataList* CommentList() {
    auto* list = new CMetadataList;
    auto* item = new CStringMetadataItem(md::kXmp, "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"/>");
    list->AddItem(item);
    item->Release();
    return list;
}

int32_t Save(const SaveCase& c, const std::wstring& path, Dib& dib) {
    CMetadataList* list = c.metadata ? CommentList() : nullptr;
    const int32_t r = Encode(c.format, path, dib, nullptr, list);
    if (list) list->Release();
    return r;
}

class SaveDurability : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveDurability, TheNewFileAndItsFolderAreSyncedAroundTheRename) {
    const SaveCase& c = GetParam();
    TempDir dir;
    const std::string target = dir.Narrow(c.name);
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteBytes(target, old);
    ::chmod(target.c_str(), 0640);
    Dib dib = MakeDib(64, 48, c.bpp, 0, c.colours);
    FillPattern(dib);
    PlugIn::Get();  // loaded before the probe's child starts

    const wintest::SyncProbe probe = wintest::ProbeSyncs(target, [&] { return Save(c, dir.File(c.name), dib); });
    ASSERT_TRUE(probe.ran) << "the sync probe needs seccomp on x86-64";
    ASSERT_EQ(probe.result, 0);
    EXPECT_TRUE(probe.DurablyReplaced()) << probe.calls.size() << " syncs";
    EXPECT_EQ(Decode(target).decode, 0);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "a replaced file keeps its permissions";

    // A sync that fails fails the save and leaves the old file.
    WriteBytes(target, old);
    const wintest::SyncProbe failing =
        wintest::ProbeSyncs(target, [&] { return Save(c, dir.File(c.name), dib); }, EIO);
    EXPECT_EQ(failing.result, PI_E_IO);
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(wintest::FolderEntries(dir.path), std::vector<std::string>{c.name});
}

const SaveCase kSaves[] = {
    {"photo.jpg", kJPG, 24, 0, false},   {"photo.png", kPNG, 24, 0, false},
    {"photo.tif", kTIFF, 24, 0, true},   {"photo.gif", kGIF, 8, 256, false},
    {"photo.bmp", kBMP, 24, 0, false},   {"photo.webp", kWEBP, 24, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Formats, SaveDurability, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return TestName(info.param.name); });

// Rewriting the metadata of an existing file goes the same way.
TEST(SaveDurability, MetadataRewriteIsDurable) {
    TempDir dir;
    const std::string target = dir.Narrow("photo.jpg");
    Dib dib = MakeDib(64, 48, 24);
    FillPattern(dib);
    ASSERT_EQ(Encode(kJPG, dir.File("photo.jpg"), dib), 0);
    CMetadataList* list = CommentList();
    const wintest::SyncProbe probe = wintest::ProbeSyncs(target, [&] {
        return PlugIn::Get().IEP_SetMetadataListW(dir.File("photo.jpg").c_str(), 0, list, nullptr);
    });
    list->Release();
    ASSERT_TRUE(probe.ran);
    EXPECT_EQ(probe.result, 0);
    EXPECT_TRUE(probe.DurablyReplaced());
}

// A JPEG whose file cannot be written past its first part (the file-size limit stands in for a
// full disk) fails the save, at a buffer's refill or at the end, and leaves the old file alone.
TEST(SaveDurability, AJpegWriteThatStopsPartWayFailsAndKeepsTheOldFile) {
    TempDir dir;
    const std::string target = dir.Narrow("photo.jpg");
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    Dib dib = MakeDib(1024, 768, 24);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 3 * 1024; ++x) dib.Row(y)[x] = uint8_t((x * 131 + y * 71) ^ (x * y));
    PlugIn::Get();
    for (const rlim_t limit : {rlim_t(100000), rlim_t(300000)}) {
        SCOPED_TRACE(limit);
        WriteBytes(target, old);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            const rlimit cap{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &cap);
            ::_exit(Encode(kJPG, dir.File("photo.jpg"), dib) == PI_E_IO ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not fail with PI_E_IO";
        EXPECT_EQ(ReadBytes(target), old);
        EXPECT_EQ(wintest::FolderEntries(dir.path), std::vector<std::string>{"photo.jpg"});
    }
    ASSERT_EQ(Encode(kJPG, dir.File("photo.jpg"), dib), 0);
    EXPECT_GT(ReadBytes(target).size(), size_t(300000)) << "the limits above cut the file";
}

// A save killed at any moment leaves the old file or the whole new one, never a part of it.
TEST(SaveDurability, KilledSaveLeavesTheOldOrTheNewFile) {
    TempDir dir;
    const std::string target = dir.Narrow("photo.png");
    Dib dib = MakeDib(900, 600, 24);
    FillPattern(dib);
    ASSERT_EQ(Encode(kPNG, dir.File("expected.png"), dib), 0);
    const std::vector<uint8_t> expected = ReadBytes(dir.Narrow("expected.png"));
    const std::vector<uint8_t> old(100000, 0x5A);
    auto save = [&] { Encode(kPNG, dir.File("photo.png"), dib); };

    WriteBytes(target, old);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(wintest::KillDuring(save, std::chrono::seconds(60)));
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(ReadBytes(target), expected) << "the encoder writes the same bytes every time";

    for (auto delay : wintest::KillPoints(span, 30)) {
        WriteBytes(target, old);
        wintest::KillDuring(save, delay);
        const std::vector<uint8_t> found = ReadBytes(target);
        EXPECT_TRUE(found == old || found == expected)
            << "killed after " << delay.count() << " us of " << span.count() << ": " << found.size() << " bytes";
    }
}

}  // namespace
}  // namespace
}  // namespace SaveDurabilityTests_cpp
