// Archives and extracted files are replaced only by complete, durable files with the permissions
// the system asks for: synced before the rename, the folder after it.
#include "ZipTestSupport.h"

#include "WinTesting/FileProbes.h"

#include <cerrno>
#include <chrono>
#include <functional>
#include <sys/stat.h>

namespace ZipDurabilityTest_cpp {
namespace {

using namespace zipt;

namespace {

// A path that cannot be read gives 0, which no test here expects, so a missing file fails the
// comparison. The mask drops the file type: 0100600 becomes 0600.
mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The umask belongs to the whole process, so it is put back even when an ASSERT leaves the test
// early.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : old_(::umask(mask)) {}
    ~UmaskScope() { ::umask(old_); }

private:
    mode_t old_;
};

class ZipDurability : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        archive_ = dir_ / "x.zip";
        WriteText(dir_ / "a.txt", "first member");
        WriteText(dir_ / "b.txt", "second member");
        Handle handle;
        ASSERT_EQ(Create(archive_, handle), AMP_OK);
        ASSERT_EQ(Add(handle, {{dir_ / "a.txt", "a.txt"}}, DefaultParams()), AMP_OK);
        ASSERT_EQ(handle.Close(), AMP_OK);
    }

    // Runs one change on an open handle in a child process with its syncs recorded.
    wintest::SyncProbe Probe(const fs::path& target, const std::function<int32_t(Handle&)>& change,
                             int failWith = 0) {
        // The archive is opened outside the recorded function, so the probe covers the change
        // alone. The change happens in the child, and this handle does not learn of it; that is
        // why each probe opens its own. With failWith at 0 no failure is asked for, while an errno
        // value makes the syncs fail with it.
        Handle handle;
        EXPECT_EQ(Open(archive_, handle), AMP_OK);
        return wintest::ProbeSyncs(target, [&] { return change(handle); }, failWith);
    }

    fs::path archive_;
};

TEST_F(ZipDurability, ChangesReplaceTheArchiveDurably) {
    const std::pair<const char*, std::function<int32_t(Handle&)>> changes[] = {
        {"add", [&](Handle& h) { return Add(h, {{dir_ / "b.txt", "b.txt"}}, DefaultParams()); }},
        {"rename", [&](Handle& h) {
             // The zero byte is added as a character, because std::string stops copying a literal
             // at the first zero and would lose it.
             std::string names = std::string("c.txt") + '\0';
             auto members = List(h);
             const AMP_FileInfo* records[] = {&members[0]};
             AMP_RenameInfo info{0, 1, records, names.data(), nullptr, nullptr};
             return Plugin().RenameFiles(h.id, &info);
         }},
        {"delete the last member", [&](Handle& h) {
             auto members = List(h);
             const AMP_FileInfo* records[] = {&members[0]};
             AMP_DeleteInfo info{0, 1, records, nullptr, nullptr};
             return Plugin().DeleteFiles(h.id, &info);
         }},
    };
    for (const auto& [name, change] : changes) {
        // Each round starts from the same archive with one member, since the old bytes are written
        // back after the good run and the failing run must not alter them. So members[0] is a.txt
        // in each change.
        const auto before = ReadFile(archive_);
        const wintest::SyncProbe probe = Probe(archive_, change);
        ASSERT_TRUE(probe.ran) << "the sync probe needs seccomp on x86-64";
        EXPECT_EQ(probe.result, AMP_OK) << name;
        EXPECT_TRUE(probe.DurablyReplaced()) << name;

        // A sync that fails fails the change and leaves the archive as it was.
        WriteFile(archive_, before);
        const wintest::SyncProbe failing = Probe(archive_, change, EIO);
        EXPECT_EQ(failing.result, AMP_E_IO) << name;
        EXPECT_EQ(ReadFile(archive_), before) << name;
        EXPECT_EQ(TemporaryFiles(dir_), std::vector<std::string>{}) << name;
    }
}

TEST_F(ZipDurability, ExtractedFilesAreDurable) {
    const fs::path target = dir_ / "out.txt";
    WriteText(target, "old");
    auto extract = [&](Handle& h) { return DecodeToFile(h, List(h)[0], target); };
    const wintest::SyncProbe probe = Probe(target, extract);
    ASSERT_TRUE(probe.ran);
    EXPECT_EQ(probe.result, AMP_OK);
    EXPECT_TRUE(probe.DurablyReplaced());

    // The first probe really replaced the target, as the child works on the same files, so the old
    // text is needed again.
    WriteText(target, "old");
    const wintest::SyncProbe failing = Probe(target, extract, EIO);
    EXPECT_EQ(failing.result, AMP_E_IO);
    EXPECT_EQ(ReadFile(target), std::vector<uint8_t>({'o', 'l', 'd'}));
}

// New files get 0666 less the umask; a replaced file keeps its permissions.
TEST_F(ZipDurability, PermissionsFollowTheUmaskOrTheReplacedFile) {
    // 0666 less 077 is 0600. The fixture's archive was made before this mask took effect.
    UmaskScope mask(077);
    Handle handle;
    ASSERT_EQ(Open(archive_, handle), AMP_OK);
    ASSERT_EQ(DecodeToFile(handle, List(handle)[0], dir_ / "new.txt"), AMP_OK);
    EXPECT_EQ(ModeOf(dir_ / "new.txt"), 0600u);
    WriteText(dir_ / "kept.txt", "old");
    // Treated as a new file it would end up as 0600, so finding 0640 shows that the old mode was
    // carried over. The 0604 of the archive below works the same way.
    fs::permissions(dir_ / "kept.txt", fs::perms(0640));
    ASSERT_EQ(DecodeToFile(handle, List(handle)[0], dir_ / "kept.txt"), AMP_OK);
    EXPECT_EQ(ModeOf(dir_ / "kept.txt"), 0640u);

    fs::permissions(archive_, fs::perms(0604));
    ASSERT_EQ(Add(handle, {{dir_ / "b.txt", "b.txt"}}, DefaultParams()), AMP_OK);
    EXPECT_EQ(ModeOf(archive_), 0604u);

    // A new archive can appear in two ways, and both must follow the umask: through an Add while
    // the handle is still open, and through the Close of an archive that got no members.
    Handle fresh;
    ASSERT_EQ(Create(dir_ / "new.zip", fresh), AMP_OK);
    ASSERT_EQ(Add(fresh, {{dir_ / "b.txt", "b.txt"}}, DefaultParams()), AMP_OK);
    EXPECT_EQ(ModeOf(dir_ / "new.zip"), 0600u);
    Handle empty;
    ASSERT_EQ(Create(dir_ / "empty.zip", empty), AMP_OK);
    ASSERT_EQ(empty.Close(), AMP_OK);
    EXPECT_EQ(ModeOf(dir_ / "empty.zip"), 0600u);
}

// A change killed at any moment leaves the old archive or the whole new one.
TEST_F(ZipDurability, KilledChangeLeavesTheOldOrTheNewArchive) {
    WriteFile(dir_ / "big.bin", Bytes(6 << 20, 11));
    const auto before = ReadFile(archive_);
    // The results are dropped because this runs in a process that may be killed; the parent judges
    // by the archive alone.
    auto add = [&] {
        Handle handle;
        if (Open(archive_, handle) == AMP_OK) Add(handle, {{dir_ / "big.bin", "big.bin"}}, DefaultParams());
    };
    const auto start = std::chrono::steady_clock::now();
    // The first run is given 60 seconds so that it can finish. It yields the time a whole add
    // takes and the bytes of the finished archive.
    ASSERT_TRUE(wintest::KillDuring(add, std::chrono::seconds(60)));
    const auto span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    const auto after = ReadFile(archive_);
    // If both states were equal, the either-or check below would prove nothing.
    ASSERT_NE(after, before);

    for (auto delay : wintest::KillPoints(span, 25)) {
        WriteFile(archive_, before);
        // The answer is not checked, as an add may finish before a late kill; then the new archive
        // is found.
        wintest::KillDuring(add, delay);
        const auto found = ReadFile(archive_);
        // Comparing with the first run's result relies on the same add giving the same bytes each
        // time.
        EXPECT_TRUE(found == before || found == after)
            << "killed after " << delay.count() << " us of " << span.count() << ": " << found.size() << " bytes";
    }
}

}  // namespace
}  // namespace
}  // namespace ZipDurabilityTest_cpp
