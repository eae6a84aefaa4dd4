/*
 * Packs a fixed set of sample files into archives and reads them back, to show that content,
 * sizes, times and flags survive. Expected bytes are never stored: they are made again from a
 * file's size and its index in the sample table, so both must match between writing and checking.
 * Decoding is tried into memory, into files, step by step, cancelled, and from several threads
 * during a change. Where Info-ZIP's unzip can read the archive, it serves as a second opinion.
 */
#include "ZipTestSupport.h"

#include <atomic>
#include <cstdio>
#include <sys/stat.h>
#include <thread>

namespace ZipRoundTripTest_cpp {
namespace {

using namespace zipt;

namespace {

struct SourceFile {
    std::string member;  // as the host names it
    size_t size;
};

// The order matters: the index goes into Bytes together with the size, and the tests of
// "sub\\big.bin" have its index 2 written out. The table covers an empty file, nested folders and
// a name with a two-byte UTF-8 character.
const SourceFile kFiles[] = {
    {"a.txt", 1000},
    {"empty.bin", 0},
    {"sub\\big.bin", 300 * 1024},
    {"sub\\deeper\\caf\xC3\xA9.jpg", 5000},
};

// "sub\\big.bin" becomes "sub/big.bin". Going byte by byte is fine for UTF-8, where a backslash
// byte is never part of a longer character.
std::string OnDisk(const std::string& member) {
    std::string s = member;
    for (char& c : s) {
        if (c == '\\') c = '/';
    }
    return s;
}

// Makes the sources and an archive of them with the given parameters.
void MakeArchive(const fs::path& dir, const fs::path& archive, const AMP_AddParams& params) {
    std::vector<std::pair<fs::path, std::string>> files;
    for (size_t i = 0; i < std::size(kFiles); ++i) {
        const fs::path source = dir / "src" / OnDisk(kFiles[i].member);
        WriteFile(source, Bytes(kFiles[i].size, static_cast<uint32_t>(i)));
        files.emplace_back(source, kFiles[i].member);
    }
    Handle handle;
    ASSERT_EQ(Create(archive, handle), AMP_OK);
    ASSERT_EQ(Add(handle, files, params), AMP_OK);
    ASSERT_EQ(handle.Close(), AMP_OK);
}

// What an independent reader (Info-ZIP's unzip) gives for a member.
std::vector<uint8_t> Unzip(const fs::path& archive, const std::string& member,
                           const std::string& password) {
    // With -p unzip writes only the member's bytes to its output. Paths, names and password stand
    // in single quotes and must hold none themselves.
    std::string command = "unzip -p ";
    if (!password.empty()) command += "-P '" + password + "' ";
    command += "'" + archive.string() + "' '" + OnDisk(member) + "' 2>/dev/null";
    std::vector<uint8_t> out;
    // A pipe that does not open, a failing unzip and an empty member all give an empty result, so
    // only members with content can be compared usefully.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.insert(out.end(), buffer, buffer + n);
        pclose(pipe);
    }
    return out;
}

class ZipRoundTrip : public ScratchTest {
protected:
    // Opens an archive of the sample files and answers the record of one member.
    const AMP_FileInfo& OpenSample(const char* member) {
        const fs::path archive = dir_ / "sample.zip";
        MakeArchive(dir_, archive, DefaultParams());
        EXPECT_EQ(Open(archive, handle_), AMP_OK);
        // The record answered below lies in members_, so it is valid only until this list is
        // assigned again.
        members_ = List(handle_);
        const AMP_FileInfo* m = Find(members_, member);
        EXPECT_NE(m, nullptr);
        // A failed search has been reported by now; empty_ gives the reference something to refer
        // to.
        return m != nullptr ? *m : empty_;
    }

    Handle handle_;
    std::vector<AMP_FileInfo> members_;
    AMP_FileInfo empty_{};
};

TEST_F(ZipRoundTrip, PlainAndEncryptedArchivesReadBackByteForByte) {
    const struct {
        const char* name;
        uint32_t method;
        uint32_t encryption;
        bool unzipReads;  // Info-ZIP reads no AES
    } cases[] = {
        {"deflate", AMP_METHOD_DEFLATE, AMP_ENCRYPT_NONE, true},
        {"store", AMP_METHOD_STORE, AMP_ENCRYPT_NONE, true},
        {"traditional", AMP_METHOD_DEFLATE, AMP_ENCRYPT_TRADITIONAL, true},
        {"aes128 stored", AMP_METHOD_STORE, AMP_ENCRYPT_AES128, false},
        {"aes256", AMP_METHOD_DEFLATE, AMP_ENCRYPT_AES256, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool encrypted = c.encryption != AMP_ENCRYPT_NONE;
        const fs::path archive = dir_ / (std::string(c.name) + ".zip");
        AMP_AddParams params = DefaultParams();
        params.method = c.method;
        params.level = 9;  // also given with "store", where it means nothing
        params.encryption = c.encryption;
        if (encrypted) std::snprintf(params.password, sizeof params.password, "s3cret");
        MakeArchive(dir_, archive, params);
        EXPECT_EQ(TemporaryFiles(dir_), std::vector<std::string>{});

        PasswordScript script{{"s3cret"}, {}};
        Handle handle;
        ASSERT_EQ(Open(archive, handle, &script), AMP_OK);
        // An encrypted archive must ask for its password exactly once while it is opened, and for
        // the archive as a whole. A plain one must not ask.
        EXPECT_EQ(script.flags, encrypted ? std::vector<uint32_t>{AMP_PASSWORD_ARCHIVE}
                                          : std::vector<uint32_t>{});
        const auto members = List(handle);
        ASSERT_EQ(members.size(), std::size(kFiles));
        for (size_t i = 0; i < std::size(kFiles); ++i) {
            SCOPED_TRACE(kFiles[i].member);
            const AMP_FileInfo* m = Find(members, kFiles[i].member);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->size, kFiles[i].size);
            EXPECT_EQ((m->flags & AMP_FILE_ENCRYPTED) != 0, encrypted);
            EXPECT_EQ(m->flags & (AMP_FILE_FOLDER | AMP_FILE_LARGE | AMP_FILE_RENAMED), 0u);
            const auto expected = Bytes(kFiles[i].size, static_cast<uint32_t>(i));
            std::vector<uint8_t> bytes;
            EXPECT_EQ(DecodeToMemory(handle, *m, bytes), AMP_OK);
            EXPECT_EQ(bytes, expected);
            const fs::path out = dir_ / "out.bin";
            // Each member is written over the out.bin of the one before. The last has 5000 bytes
            // and follows one of 307200, so leftovers of a longer file would show.
            EXPECT_EQ(DecodeToFile(handle, *m, out), AMP_OK);
            EXPECT_EQ(ReadFile(out), expected);
            if (c.unzipReads && !expected.empty()) {
                EXPECT_EQ(Unzip(archive, kFiles[i].member, encrypted ? "s3cret" : ""), expected);
            }
        }
        fs::remove(dir_ / "out.bin");
    }
}

TEST_F(ZipRoundTrip, MemberTimeIsTheSourceTimeInUtc) {
    const AMP_FileInfo& m = OpenSample("a.txt");
    struct stat st {};
    ASSERT_EQ(::stat((dir_ / "src" / "a.txt").c_str(), &st), 0);
    const uint64_t ticks = (static_cast<uint64_t>(m.time.high) << 32) | m.time.low;
    // The time counts steps of 100 ns from 1601, so 10000000 make a second, and 11644473600
    // seconds lie between 1601 and 1970. 116444736000000000 ticks therefore give 0, the start of
    // Unix time.
    const int64_t unix = static_cast<int64_t>(ticks / 10000000ull) - 11644473600ll;
    EXPECT_LE(std::llabs(unix - static_cast<int64_t>(st.st_mtime)), 2);  // DOS times count 2 s
}

TEST_F(ZipRoundTrip, StepwiseDecodeFillsTheBufferInOrder) {
    const AMP_FileInfo* m = &OpenSample("sub\\big.bin");
    std::vector<uint8_t> bytes(m->size);
    AMP_DecodeInfo info{0, nullptr, bytes.data(), nullptr, nullptr};
    int32_t decode = 0;
    // Start hands out the id that Step and Stop work with. The buffer is given only here, so it
    // has to live through all the steps.
    ASSERT_EQ(Plugin().FileDecodeStart(handle_.id, &decode, m, &info), AMP_OK);
    AMP_DecodeProgress progress{};
    uint32_t last = 0;
    int steps = 0;
    // The limit of 1000 ends the loop if a step makes no progress, because the EXPECT on growth
    // reports that but does not leave the test.
    while (progress.done < m->size && steps < 1000) {
        ASSERT_EQ(Plugin().FileDecodeStep(decode, &progress), AMP_OK);
        EXPECT_EQ(progress.total, m->size);
        EXPECT_GT(progress.done, last);
        last = progress.done;
        ++steps;
    }
    // More than one step shows that the 307200 bytes really come in portions.
    EXPECT_GT(steps, 1);
    EXPECT_EQ(bytes, Bytes(m->size, 2));
    // Asking past the end answers the same count.
    EXPECT_EQ(Plugin().FileDecodeStep(decode, &progress), AMP_OK);
    EXPECT_EQ(progress.done, m->size);
    EXPECT_EQ(Plugin().FileDecodeStop(decode), AMP_OK);
    // The first Stop ends the id, so a second Stop and a further Step must both be refused.
    EXPECT_EQ(Plugin().FileDecodeStop(decode), AMP_E_BAD_ARGUMENT);
    EXPECT_EQ(Plugin().FileDecodeStep(decode, &progress), AMP_E_BAD_ARGUMENT);
}

TEST_F(ZipRoundTrip, CancelledDecodeLeavesNoFile) {
    const AMP_FileInfo* m = &OpenSample("sub\\big.bin");
    // The target gets a folder of its own, so the check for emptiness catches a partial file under
    // any name.
    const fs::path out = dir_ / "out" / "big.bin";
    fs::create_directories(out.parent_path());
    const std::string target = out.string();
    // Returning 0 on the first report asks for the decode to stop at once.
    auto stop = [](void*, int64_t, int64_t) -> int32_t { return 0; };
    AMP_DecodeInfo info{0, target.c_str(), nullptr, stop, nullptr};
    EXPECT_EQ(Plugin().FileDecode(handle_.id, m, &info), AMP_E_CANCELLED);
    EXPECT_TRUE(fs::is_empty(out.parent_path()));
}

// Decodes share one handle with other threads and with a change of the archive (the image
// loader threads decode while the user works on the archive).
TEST_F(ZipRoundTrip, ConcurrentDecodesSurviveAChange) {
    // This record is taken before the change and used by the threads during and after it. The add
    // leaves this member alone, so the record must stay good, unlike that of a deleted member.
    const AMP_FileInfo big = OpenSample("sub\\big.bin");
    const Handle& handle = handle_;
    const auto expected = Bytes(big.size, 2);

    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 5; ++i) {
                std::vector<uint8_t> bytes;
                // The threads only count failures, 20 decodes in all; the test's own thread checks
                // the count.
                if (DecodeToMemory(handle, big, bytes) != AMP_OK || bytes != expected) ++failures;
            }
        });
    }
    const fs::path extra = dir_ / "extra.txt";
    WriteText(extra, "added while others read");
    EXPECT_EQ(Add(handle, {{extra, "extra.txt"}}, DefaultParams()), AMP_OK);
    // The joins come before the count is read, and also before the locals that the threads use by
    // reference go away.
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_NE(Find(List(handle), "extra.txt"), nullptr);
}

}  // namespace
}  // namespace
}  // namespace ZipRoundTripTest_cpp
