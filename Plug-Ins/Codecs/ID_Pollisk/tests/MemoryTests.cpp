// Running out of memory inside LibRaw: every entry point answers -1003 (or succeeds), and the
// process lives. Each attempt runs in a child process under an address-space limit.
#include <string>

#include <omp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DngWriter.h"
#include "RawTestSupport.h"

namespace MemoryTests_cpp {
namespace {
namespace {

#if defined(LUMVUE_ADDRESS_SANITIZER) || defined(LUMVUE_THREAD_SANITIZER)
constexpr bool kSanitized = true;  // the sanitizers reserve more address space than any limit here
#else
constexpr bool kSanitized = false;
#endif

// Bytes of address space the process holds now.
uint64_t AddressSpace() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (f) {
        if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return uint64_t(pages) * uint64_t(sysconf(_SC_PAGESIZE));
}

// Opens and decodes through the entry points alone (the test allocates nothing meanwhile).
int32_t OpenAndDecode(const std::vector<uint8_t>& bytes, const std::wstring& name, uint32_t flags) {
    RawPlugIn& p = RawPlugIn::Get();
    IDP_SourceDescriptorW source{0, name.c_str(), bytes.data(), uint32_t(bytes.size()), nullptr, nullptr};
    IDP_Handle h = nullptr;
    if (int32_t r = p.IDP_OpenImageW(&source, &h)) return r;
    IDP_DecodeRequest request{};
    request.flags = flags;
    request.decodeMode = 5;
    IDP_DecodeResult result{};
    const int32_t r = p.IDP_PageDecode(h, &request, &result);
    std::free(result.dib);
    p.IDP_CloseImage(h);
    return r;
}

// The child: a fresh run of this program (so that no earlier test's heap gives it room) that
// decodes the file named in its environment under the address-space limit named there, and
// exits with a note of the answer.
TEST(OutOfMemoryChild, Decode) {
    const char* job = std::getenv("POLLISK_OOM_CHILD");
    if (!job) GTEST_SKIP() << "run by OutOfMemory.AnswersItsCodeAndTheProcessLives";
    unsigned flags = 0, mb = 0;
    char path[4096] = "";
    ASSERT_EQ(std::sscanf(job, "%u %u %4095[^\n]", &flags, &mb, path), 3);
    const std::vector<uint8_t> bytes = ReadBytes(path);
    const std::wstring name = std::filesystem::path(path).wstring();
    RawPlugIn::Get();
    // LibRaw's parallel loops would need new threads, whose stacks do not fit: the runtime ends
    // the process when it cannot start them. One thread keeps this about allocations.
    omp_set_num_threads(1);
    const rlimit limit{AddressSpace() + (uint64_t(mb) << 20), AddressSpace() + (uint64_t(mb) << 20)};
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
    const int32_t r = OpenAndDecode(bytes, name, flags);
    std::fflush(nullptr);
    _exit(r == PI_OK ? 0 : r == PI_E_OUT_OF_MEMORY ? 3 : r == PI_E_CORRUPT ? 4 : r > -256 ? -r : 1);
}

std::string InChild(unsigned mb, uint32_t flags, const std::string& path) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string job = std::to_string(flags) + " " + std::to_string(mb) + " " + path;
        setenv("POLLISK_OOM_CHILD", job.c_str(), 1);
        char self[] = "/proc/self/exe", filter[] = "--gtest_filter=OutOfMemoryChild.Decode";
        char* argv[] = {self, filter, nullptr};
        execv(self, argv);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
    switch (WEXITSTATUS(status)) {
        case 0: return "ok";
        case 3: return "-1003";
        case 4: return "-1000";
        default: return "other " + std::to_string(WEXITSTATUS(status));
    }
}

TEST(OutOfMemory, AnswersItsCodeAndTheProcessLives) {
    if (kSanitized) GTEST_SKIP() << "address-space limits do not mix with the sanitizers";
    TempDir dir;
    SyntheticDngDescription s;
    s.width = 3000;
    s.height = 2000;
    ASSERT_TRUE(WriteBayerDng(dir / "big.dng", s));
    for (const uint32_t flags : {uint32_t(IDP_REQ_HIGH_BIT_DEPTH), uint32_t(IDP_REQ_SENSOR_DATA)}) {
        SCOPED_TRACE(flags);
        bool refused = false;
        for (const uint64_t mb : {2, 8, 32, 64, 128, 256, 512}) {
            const std::string outcome = InChild(unsigned(mb), flags, dir / "big.dng");
            SCOPED_TRACE(std::to_string(mb) + " MB");
            EXPECT_TRUE(outcome == "ok" || outcome == "-1003") << outcome;
            refused |= outcome == "-1003";
        }
        EXPECT_TRUE(refused) << "no limit made LibRaw run out of memory";
    }
}

}  // namespace
}  // namespace
}  // namespace MemoryTests_cpp
