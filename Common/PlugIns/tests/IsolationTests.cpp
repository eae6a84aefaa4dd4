// Calls that read file bytes run in worker processes: their results equal the direct path's, and a
// plug-in that crashes, hangs or runs out of memory there is killed, reaped and quarantined for
// the file while the program lives.
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "Metadata/MetadataList.h"
#include "PlugInFixture.h"
#include "ReplyMessages.h"
#include "PlugIns/MetadataWire.h"
#include "PlugIns/WorkerPool.h"
#include "Registry/Registry.h"
#include "Registry/RegistryStore.h"

namespace IsolationTests_cpp {
namespace {
namespace {

// Children of this process that ended and were not reaped.
int Zombies() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        if (!std::getline(in, stat)) continue;
        const size_t paren = stat.rfind(')');
        if (paren == std::string::npos) continue;
        std::istringstream rest(stat.substr(paren + 2));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        if (parent == ::getpid() && state == 'Z') ++count;
    }
    return count;
}

// Kills a worker and waits until it is a zombie of ours (not reaped here: the program does that).
void KillAndWait(pid_t pid) {
    ASSERT_EQ(::kill(pid, SIGKILL), 0);
    for (int i = 0; i < 2000; ++i) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat;
        std::getline(in, stat);
        if (stat.size() > stat.rfind(')') + 2 && stat[stat.rfind(')') + 2] == 'Z') return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Decoded {
    std::wstring decoder;
    int32_t open = 0, info = 0, page = 0, decode = 0, thumb = 0;
    IDP_ImageInfo image{};
    IDP_PageInfo pageInfo{};
    std::string dib, thumbDib;
    bool isolated = false;
    // Progressive: the start's code and header, each strip's record and bytes, the code that ended it.
    int32_t start = 0, stepEnd = 0;
    IDP_StripHeader header{};
    std::string strips;
    // The page's metadata list (and its bytes, to compare) and the colour profile written out.
    int32_t metadata = 0, profile = 0;
    plugin_worker::MetadataListPtr list;
    std::string metadataBytes, profileBytes;
    // The metadata kinds the image and its first page list when asked for them, as bytes.
    std::string kinds, pageKinds;
};

template <class Info>
std::string KindsOf(Info& info, uint32_t flag) {
    std::string out;
    if ((info.flags & flag) && info.kinds)
        out.assign(reinterpret_cast<const char*>(info.kinds), size_t(info.kindCount) * sizeof(PI_GUID));
    std::free(info.kinds);
    return out;
}

std::string TakeDib(IDP_DecodeResult& r) {
    std::string out;
    if (r.dib) {
        const auto* header = static_cast<const uint8_t*>(r.dib);
        out.assign(reinterpret_cast<const char*>(header), size_t(plugin_worker::PackedDibSize({header, 1 << 30})));
        std::free(r.dib);
    }
    return out;
}

}  // namespace

// A row whose plug-in loops for ever is ended by the time-out, so it gets a short one.
static uint32_t TimeoutFor(const std::string& fault) {
    return fault == "loop" ? 3000 : 30000;
}

class IsolationTest : public PlugInTest {
protected:
    // The time-out sits far above any real call, also for a sanitizer's worker on a busy machine;
    // only rows whose plug-in loops for ever wait for a short one.
    CPlugInManager& Start(uint32_t callTimeoutMs = 30000) {
        CPlugInManager& m = Manager();
        m.SetCallTimeout(callTimeoutMs);
        m.SetWorkerMemoryLimit(uint64_t(2048) << 20);
        m.LoadPlugIns();
        return m;
    }
    void Reset() {
        manager_.reset();
        faults_.clear();
    }
    struct File {
        fs::path path;
        std::wstring name;
        std::string bytes;
        IDP_SourceDescriptorW source{};
    };
    std::unique_ptr<File> Make(const std::string& name, const std::string& bytes) {
        auto f = std::make_unique<File>();
        f->path = dir_ / name;
        std::ofstream(f->path, std::ios::binary) << bytes;
        f->name = W(f->path);
        f->bytes = bytes;
        f->source.name = f->name.c_str();
        f->source.data = reinterpret_cast<const uint8_t*>(f->bytes.data());
        f->source.totalSize = uint32_t(f->bytes.size());
        return f;
    }
    // Opens, reads the information and decodes whole and as a 160-pixel thumbnail. The first
    // information calls follow the open as a document makes them, so a worker answers them with it.
    Decoded Decode(const File& f) {
        Decoded out;
        IDP_Handle h = nullptr;
        ID_PlugIn* d = Manager().FindAndOpenDecoder(&f.source, nullptr, &h, true, ID_PlugIn::InfoNext::ImageAndFirstPage);
        if (!d) {
            out.open = -1;
            return out;
        }
        out.decoder = d->GetFileName();
        out.isolated = d->WorkerPidOf(h) != 0;
        out.info = d->GetImageInfo(h, &out.image);
        std::free(out.image.kinds);
        out.image.kinds = nullptr;
        out.page = d->GetPageInfo(h, 0, &out.pageInfo);
        std::free(out.pageInfo.kinds);
        out.pageInfo.kinds = nullptr;
        IDP_ImageInfo image{};
        image.flags = IDP_IMAGE_KINDS;
        if (d->GetImageInfo(h, &image) == 0) out.kinds = KindsOf(image, IDP_IMAGE_KINDS);
        IDP_PageInfo page{};
        page.flags = IDP_PAGE_KINDS;
        if (d->GetPageInfo(h, 0, &page) == 0) out.pageKinds = KindsOf(page, IDP_PAGE_KINDS);
        out.list.reset(new CMetadataList);
        out.metadata = d->GetMetadataList(h, 0, out.list.get());
        const std::vector<uint8_t> wire = plugin_worker::WriteMetadataList(out.list.get());
        out.metadataBytes.assign(wire.begin(), wire.end());
        const fs::path profile = dir_ / "profile.icc";
        fs::remove(profile);
        const std::wstring profilePath = W(profile);
        const IDP_ColorProfileRequestW profileRequest{0, profilePath.c_str(), 0};
        out.profile = d->GetColorProfileW(h, &profileRequest);
        out.profileBytes = fs::exists(profile) ? ReadFile(profile) : std::string();
        IDP_DecodeRequest request{};
        IDP_DecodeResult result{};
        out.decode = d->PageDecode(h, &request, &result);
        out.dib = TakeDib(result);
        request.targetWidth = request.targetHeight = 160;
        result = {};
        out.thumb = d->PageDecode(h, &request, &result);
        out.thumbDib = TakeDib(result);
        IDP_DecodeRequest whole{};
        out.start = d->PageDecodeStart(h, &whole, &out.header);
        for (int step = 0; out.start == 0 && step < 100000; ++step) {
            IDP_Strip strip{};
            out.stepEnd = d->PageDecodeStep(h, &strip);
            if (out.stepEnd != 0) break;
            const uint64_t bytes =
                (uint64_t(strip.right - strip.left) * uint64_t(out.header.bitsPerPixel) + 7) / 8 * uint64_t(strip.bottom - strip.top);
            const uint8_t* data = strip.data;
            strip.data = nullptr;
            out.strips.append(reinterpret_cast<const char*>(&strip), sizeof strip);
            if (data) out.strips.append(reinterpret_cast<const char*>(data), size_t(bytes));
        }
        if (out.start == 0) {
            EXPECT_EQ(d->PageDecodeStop(h), 0);
        }
        EXPECT_EQ(d->CloseImage(h), 0);
        return out;
    }
    ID_PlugIn* Faulty() {
        ID_PlugIn* d = Manager().GetDecoder(0);
        EXPECT_EQ(d->GetFileName(), L"ID_AFaulty.apl");
        return d;
    }
    // Opens and closes a file with the faulty plug-in, so that its worker has loaded it.
    void WarmFaulty() {
        auto warm = Make("warm.tst", "FLT");
        IDP_Handle h = nullptr;
        ASSERT_EQ(Faulty()->OpenImage(&warm->source, &h), 0);
        EXPECT_EQ(Faulty()->CloseImage(h), 0);
    }
};

TEST_F(IsolationTest, ResultsEqualTheDirectPathForTheCodecFixtures) {
    Manager().AddPlugInFolder(W(fs::path(LUMVUE_CODEC_PLUGINS)).c_str());
    Start();
    const fs::path codecs = fs::path(LUMVUE_SOURCE_DIR) / "Plug-Ins/Codecs";
    int files = 0, progressive = 0, metadata = 0, withKinds = 0;
    for (const char* folder : {"IDE_VykStd/fuzz/corpus", "ID_Pollisk/fuzz/corpus", "ID_Pollisk/tests/data"}) {
        for (const auto& entry : fs::directory_iterator(codecs / folder)) {
            const std::string bytes = ReadFile(entry.path());
            // Whole files, and cut ones for the error codes.
            for (size_t length : {bytes.size(), bytes.size() / 2}) {
                auto f = Make(entry.path().filename().string(), bytes.substr(0, length));
                SCOPED_TRACE(entry.path().string() + " " + std::to_string(length));
                Manager().SetHandleExceptions(true);
                const Decoded isolated = Decode(*f);
                Manager().SetHandleExceptions(false);
                const Decoded direct = Decode(*f);
                EXPECT_TRUE(isolated.isolated || isolated.open != 0);
                EXPECT_FALSE(direct.isolated);
                EXPECT_EQ(isolated.decoder, direct.decoder);
                EXPECT_EQ(std::tie(isolated.open, isolated.info, isolated.page, isolated.decode, isolated.thumb),
                          std::tie(direct.open, direct.info, direct.page, direct.decode, direct.thumb));
                EXPECT_EQ(std::memcmp(&isolated.image, &direct.image, sizeof direct.image), 0);
                // Every field before the kinds pointer (nulled): the padding after kindCount holds
                // whatever the worker's copy held, which carries nothing.
                constexpr size_t kPageInfoFields = offsetof(IDP_PageInfo, kindCount) + sizeof(int32_t);
                EXPECT_EQ(std::memcmp(&isolated.pageInfo, &direct.pageInfo, kPageInfoFields), 0);
                EXPECT_TRUE(isolated.dib == direct.dib) << isolated.dib.size() << " " << direct.dib.size();
                EXPECT_TRUE(isolated.thumbDib == direct.thumbDib);
                EXPECT_EQ(std::tie(isolated.start, isolated.stepEnd), std::tie(direct.start, direct.stepEnd));
                EXPECT_EQ(std::memcmp(&isolated.header, &direct.header, sizeof direct.header), 0);
                EXPECT_TRUE(isolated.strips == direct.strips) << isolated.strips.size() << " " << direct.strips.size();
                EXPECT_EQ(std::tie(isolated.metadata, isolated.profile), std::tie(direct.metadata, direct.profile));
                EXPECT_TRUE(isolated.metadataBytes == direct.metadataBytes);
                EXPECT_TRUE(isolated.profileBytes == direct.profileBytes);
                EXPECT_TRUE(isolated.kinds == direct.kinds) << isolated.kinds.size() << " " << direct.kinds.size();
                EXPECT_TRUE(isolated.pageKinds == direct.pageKinds);
                withKinds += !isolated.kinds.empty();
                metadata += isolated.list && isolated.metadata == 0 && isolated.list->GetCount() > 0;
                progressive += isolated.start == 0 && !isolated.strips.empty();
                files += isolated.decode == 0 && !isolated.dib.empty();
            }
        }
    }
    EXPECT_GE(files, 10) << "most fixtures decode";
    EXPECT_GE(progressive, 3) << "JPEG, PNG and TIFF step";
    EXPECT_GE(metadata, 1) << "some fixtures carry metadata";
    EXPECT_GE(withKinds, 1) << "and list its kinds";
    EXPECT_TRUE(faults_.empty());
}

// How long a worker's call on a file may go without answer or progress: a few seconds, one more
// per MiB of the file or megapixel of its picture, whichever is more, up to the CallTimeout
// setting; sanitizer builds several times as long.
TEST(SourceTimeLimit, GrowsWithTheFileUpToTheSetting) {
    constexpr uint64_t MiB = uint64_t(1) << 20;
    const struct {
        const char* what;
        uint64_t bytes, pixels;
        int setting, unscaled;  // the limit before the setting caps it
    } rows[] = {
        {"no bytes", 0, 0, 30000, 5000},
        {"a cut Phase One file", 3000, 0, 30000, 5000},
        {"just under a MiB", MiB - 1, 0, 30000, 5000},
        {"a MiB", MiB, 0, 30000, 6000},
        {"a 10 MiB file", 10 * MiB, 0, 30000, 15000},
        {"a 16 MiB JPEG of 24 megapixels, by its pixels", 16 * MiB, 24000000, 30000, 29000},
        {"a small PNG of 20 megapixels, by its pixels", 300000, 20000000, 30000, 25000},
        {"a 48 MiB RAW file", 48 * MiB, 24000000, 30000, 53000},
        {"a 150 MiB file under a longer setting", 150 * MiB, 0, 120000, 155000},
        {"a setting below the base", 3000, 0, 1000, 5000},
        {"everything", UINT64_MAX, UINT64_MAX, 30000, INT32_MAX},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const int64_t scaled = int64_t(r.unscaled) * kSanitizerSlowdown;
        EXPECT_EQ(SourceTimeLimit(r.bytes, r.pixels, r.setting), int(std::min<int64_t>(scaled, r.setting)));
    }
    CPlugInManager manager;
    manager.SetCallTimeout(30000);
    EXPECT_EQ(manager.GetCallTimeoutFor(3000, 0), SourceTimeLimit(3000, 0, 30000));
}

// A cut Phase One file is damaged at once in a worker, well within the small file's limit, and
// nothing is quarantined: the RAW plug-in refuses the header before LibRaw parses it.
TEST_F(IsolationTest, ACutPhaseOneFileIsDamagedAtOnce) {
    Manager().AddPlugInFolder(W(fs::path(LUMVUE_CODEC_PLUGINS)).c_str());
    CPlugInManager& m = Start();
    // "IIII", the "Raw" mark and a directory offset far past the file's 3,000 bytes.
    std::string bytes(3000, '\0');
    std::memcpy(bytes.data(), "IIII\x01waR\0\0\x01\0", 12);
    auto f = Make("CF000001.IIQ", bytes);
    ID_PlugIn* raw = nullptr;
    for (int i = 0; i < m.GetDecoderCount(); ++i)
        if (m.GetDecoder(i)->GetFileName() == L"ID_Pollisk.apl") raw = m.GetDecoder(i);
    ASSERT_NE(raw, nullptr);
    IDP_Handle h = nullptr;
    EXPECT_EQ(raw->OpenImage(&f->source, &h), PI_E_CORRUPT);
    EXPECT_TRUE(faults_.empty());
    EXPECT_TRUE(m.GetQuarantinedFiles().empty());
    EXPECT_LE(m.GetCallTimeoutFor(f->bytes.size(), 0), 5000 * kSanitizerSlowdown);
}

// A small file's call that never answers is ended at the small file's limit, not at the
// setting's: the endless decode of a few bytes holds its worker for seconds.
TEST_F(IsolationTest, ASmallFilesEndlessCallEndsAtItsOwnLimit) {
    Install("faulty", "ID_AFaulty.apl");
    constexpr int kSetting = 300000;
    Start(kSetting);
    WarmFaulty();
    auto f = Make("endless.tst", "FLT page:loop");
    IDP_Handle h = nullptr;
    ASSERT_EQ(Faulty()->OpenImage(&f->source, &h), 0);
    IDP_DecodeRequest request{};
    IDP_DecodeResult result{};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Faulty()->PageDecode(h, &request, &result), -14);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::milliseconds(kSetting / 2)) << "the setting's limit, not the small file's";
    EXPECT_EQ(faults_.size(), 1u);
    EXPECT_EQ(Faulty()->CloseImage(h), -14);
}

// Each fault, in the open entry and in the page decode: the call answers -14, the program lives,
// the worker is reaped, the file goes to the next candidate decoder, the per-file entry outlives
// a restart, and releasing it lets the plug-in have the file again.
TEST_F(IsolationTest, FaultTable) {
    Install("faulty", "ID_AFaulty.apl");
    Install("decoder", "ID_Test.apl");
    for (const std::string where : {"open:", "page:", "step:"}) {
        for (const char* fault : {"segv", "abort", "div0", "loop", "alloc", "throw"}) {
            const std::string row = where + fault;
            SCOPED_TRACE(row);
            Reset();
            Start(TimeoutFor(fault));
            auto f = Make(where.substr(0, 1) + "-" + fault + ".tst", "TST FLT " + row);
            ID_PlugIn* faulty = Faulty();
            IDP_Handle h = nullptr;
            if (where == "open:") {
                EXPECT_EQ(faulty->OpenImage(&f->source, &h), -14);
            } else {
                ASSERT_EQ(faulty->OpenImage(&f->source, &h), 0);
                IDP_DecodeRequest request{};
                if (where == "page:") {
                    IDP_DecodeResult result{};
                    EXPECT_EQ(faulty->PageDecode(h, &request, &result), -14);
                    EXPECT_EQ(result.dib, nullptr);
                } else {
                    IDP_StripHeader header{};
                    ASSERT_EQ(faulty->PageDecodeStart(h, &request, &header), 0);
                    IDP_Strip strip{};
                    EXPECT_EQ(faulty->PageDecodeStep(h, &strip), -14);
                    EXPECT_EQ(faulty->PageDecodeStep(h, &strip), -14);
                }
                IDP_ImageInfo info{};
                EXPECT_EQ(faulty->GetImageInfo(h, &info), -14) << "the handle died with its worker";
                EXPECT_EQ(faulty->CloseImage(h), -14);
            }
            EXPECT_EQ(faults_.size(), 1u);
            EXPECT_EQ(Zombies(), 0);
            EXPECT_FALSE(faulty->IsQuarantined()) << "only for the file";

            ID_PlugIn* next = Manager().FindAndOpenDecoder(&f->source, nullptr, &h, true);
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->GetFileName(), L"ID_Test.apl");
            next->CloseImage(h);

            Reset();
            Start(TimeoutFor(fault));
            const uint64_t calls = Faulty()->CallCount();
            next = Manager().FindAndOpenDecoder(&f->source, nullptr, &h, true);
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(next->GetFileName(), L"ID_Test.apl");
            next->CloseImage(h);
            EXPECT_EQ(Faulty()->CallCount(), calls) << "the entry outlived the restart";
            const std::wstring entry = L"ID_AFaulty.apl|" + f->name;
            EXPECT_EQ(Manager().GetQuarantinedFiles(), std::vector<std::wstring>{entry});
            Manager().ClearQuarantine(entry.c_str());
            PlugInFileKey key;
            ASSERT_TRUE(MakePlugInFileKey(f->name.c_str(), key));
            EXPECT_FALSE(Manager().IsQuarantinedFor(Faulty(), key));
            EXPECT_TRUE(Manager().GetQuarantinedFiles().empty());
        }
    }
}

// The per-file entries are read once and kept while the store does not change: a file that
// another instance of the program quarantined meanwhile (seen only through the store's files) is
// kept from the plug-in at its next open, and one released here is given back at once.
TEST_F(IsolationTest, AFileQuarantinedByAnotherProcessIsKeptFromThePlugInAtTheNextOpen) {
    Install("faulty", "ID_AFaulty.apl");
    Install("decoder", "ID_Test.apl");
    Start();
    // The faulty decoder would crash on it: it must never get it.
    auto f = Make("elsewhere.tst", "TST FLT open:segv");
    PlugInFileKey key;
    ASSERT_TRUE(MakePlugInFileKey(f->name.c_str(), key));
    const std::wstring entry = L"ID_AFaulty.apl|" + f->name;
    EXPECT_FALSE(Manager().IsQuarantinedFor(Faulty(), key));
    // Kept from here on: nobody writes the store.
    const auto reads = registry::Counts().reads;
    EXPECT_FALSE(Manager().IsQuarantinedFor(Faulty(), key));
    EXPECT_EQ(registry::Counts().reads, reads) << "a kept answer reads nothing";

    const std::wstring path = Manager().GetRegistryPath() + L"\\QuarantinedFiles";
    // Another process (its own store connection) quarantines the file as a fault there would.
    const pid_t child = ::fork();
    if (child == 0) {
        HKEY k = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &k) != ERROR_SUCCESS) ::_exit(1);
        const struct {
            uint64_t size;
            int64_t modifiedNs;
        } stamp{key.size, key.modifiedNs};
        ::_exit(RegSetValueExW(k, entry.c_str(), 0, REG_BINARY, reinterpret_cast<const BYTE*>(&stamp), sizeof stamp) ==
                        ERROR_SUCCESS
                    ? 0
                    : 2);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    EXPECT_TRUE(Manager().IsQuarantinedFor(Faulty(), key));
    const uint64_t calls = Faulty()->CallCount();
    IDP_Handle h = nullptr;
    ID_PlugIn* next = Manager().FindAndOpenDecoder(&f->source, nullptr, &h, true);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetFileName(), L"ID_Test.apl");
    next->CloseImage(h);
    EXPECT_EQ(Faulty()->CallCount(), calls);
    EXPECT_TRUE(faults_.empty());

    Manager().ClearQuarantine(entry.c_str());
    EXPECT_FALSE(Manager().IsQuarantinedFor(Faulty(), key));
}

// The information calls that come with an open share its request: a fault in them (the worker
// killed mid-request) fails that open alone, and the file goes to the next decoder. Asked by
// calls of their own, the open stands and the information call is the one that fails.
TEST_F(IsolationTest, AFaultInTheInformationThatCameWithTheOpenFailsThatOpenAlone) {
    Install("faulty", "ID_AFaulty.apl");
    Install("decoder", "ID_Test.apl");
    for (const char* fault : {"segv", "throw"}) {
        SCOPED_TRACE(fault);
        Reset();
        Start(TimeoutFor(fault));
        auto withOpen = Make(std::string("o-") + fault + ".tst", std::string("TST FLT info:") + fault);
        IDP_Handle h = nullptr;
        EXPECT_EQ(Faulty()->OpenImage(&withOpen->source, &h, ID_PlugIn::InfoNext::ImageAndFirstPage), -14);
        EXPECT_EQ(faults_.size(), 1u);
        EXPECT_EQ(Zombies(), 0);
        ID_PlugIn* next =
            Manager().FindAndOpenDecoder(&withOpen->source, nullptr, &h, true, ID_PlugIn::InfoNext::ImageAndFirstPage);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->GetFileName(), L"ID_Test.apl");
        IDP_ImageInfo info{};
        EXPECT_EQ(next->GetImageInfo(h, &info), 0);
        EXPECT_EQ(next->CloseImage(h), 0);

        auto apart = Make(std::string("a-") + fault + ".tst", std::string("TST FLT info:") + fault);
        ASSERT_EQ(Faulty()->OpenImage(&apart->source, &h), 0);
        EXPECT_EQ(Faulty()->GetImageInfo(h, &info), -14);
        EXPECT_EQ(faults_.size(), 2u);
        EXPECT_EQ(Zombies(), 0);
    }
}

namespace {

using Next = ID_PlugIn::NextCall;
// What a document announces after a whole decode of the last page.
constexpr Next kAfterDecode[] = {{Next::Kind::PageInfo, 0}, {Next::Kind::IsAutoRotated}, {Next::Kind::Close}};

}  // namespace

// Calls a caller announces come with the request before them: the plug-in gets the same calls in
// the same order as when each is asked alone, and the caller the same answers, in fewer round
// trips. A page's information that fails stops them there (the caller's own calls go on asking);
// after an announced close the image is gone from the worker.
TEST_F(IsolationTest, AnnouncedCallsComeWithTheRequestBeforeThemAndThePlugInSeesTheSameCalls) {
    Install("faulty", "ID_AFaulty.apl");
    Start();
    const Next listAndClose[] = {{Next::Kind::Metadata, 0}, {Next::Kind::Close}};
    const std::span<const Next> afterDecode = kAfterDecode;
    struct Row {
        const char* what;
        const char* mark;
        bool decode;
        uint64_t alone, announced, withTheOpen;  // round trips
        const char* journal;
    };
    // `withTheOpen`: the decode is announced with the open too (the file is small).
    const Row rows[] = {
        {"a list read after the open", "", false, 3, 1, 1, "open\nimage info\npage info 0\nmetadata\nclose\n"},
        {"a decode and what follows it", "", true, 5, 2, 1,
         "open\nimage info\npage info 0\ndecode\npage info 0\nauto-rotated\nclose\n"},
        {"a page's information that fails", " pagerecord:fail", false, 3, 3, 3,
         "open\nimage info\npage info 0\npage info 0\nclose\n"},
    };
    // The worker loads the plug-in at its first call, a round trip of its own.
    WarmFaulty();
    int made = 0;
    // The calls a document makes, each answer written down; the round trips they took.
    ID_PlugIn::AnnouncedDecode decode;
    decode.then = afterDecode;
    const auto run = [&](const Row& row, bool announce, std::string& answers, std::string& journal,
                         bool withTheOpen = false) {
        const fs::path log = dir_ / ("journal-" + std::to_string(++made));
        auto f = Make("announced" + std::to_string(made) + ".tst", "FLT journal:" + log.string() + row.mark);
        ID_PlugIn* d = Faulty();
        const uint64_t before = PlugInWorker::RequestsSent();
        IDP_Handle h = nullptr;
        const std::span<const Next> none;
        EXPECT_EQ(d->OpenImage(&f->source, &h, ID_PlugIn::InfoNext::ImageAndFirstPage,
                               announce && !row.decode ? std::span<const Next>(listAndClose) : none,
                               withTheOpen && row.decode ? &decode : nullptr),
                  0);
        IDP_ImageInfo info{};
        answers += std::to_string(d->GetImageInfo(h, &info)) + " " + std::to_string(info.width) + "\n";
        IDP_PageInfo page{};
        const int32_t pageCode = d->GetPageInfo(h, 0, &page);
        answers += std::to_string(pageCode) + " " + std::to_string(page.height) + "\n";
        if (row.decode) {
            IDP_DecodeRequest request{};
            IDP_DecodeResult result{};
            answers += std::to_string(d->PageDecode(h, &request, &result, announce ? std::span<const Next>(afterDecode) : none));
            answers += TakeDib(result) + "\n";
            page = {};
            answers += std::to_string(d->GetPageInfo(h, 0, &page)) + " " + std::to_string(page.width) + "\n";
            answers += std::to_string(d->IsAutoRotated(h)) + "\n";
        } else if (pageCode != 0) {
            answers += std::to_string(d->GetPageInfo(h, 0, &page)) + "\n";  // as a document asks again
        } else {
            plugin_worker::MetadataListPtr list(new CMetadataList);
            answers += std::to_string(d->GetMetadataList(h, 0, list.get())) + "\n";
        }
        answers += std::to_string(d->CloseImage(h)) + "\n";
        journal = ReadFile(log);
        return PlugInWorker::RequestsSent() - before;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string aloneAnswers, aloneJournal, announcedAnswers, announcedJournal;
        EXPECT_EQ(run(row, false, aloneAnswers, aloneJournal), row.alone);
        EXPECT_EQ(run(row, true, announcedAnswers, announcedJournal), row.announced);
        EXPECT_EQ(aloneJournal, row.journal);
        EXPECT_EQ(announcedJournal, row.journal);
        EXPECT_EQ(announcedAnswers, aloneAnswers);
        std::string openAnswers, openJournal;
        EXPECT_EQ(run(row, true, openAnswers, openJournal, true), row.withTheOpen);
        EXPECT_EQ(openJournal, row.journal);
        EXPECT_EQ(openAnswers, aloneAnswers);
    }

    const fs::path log = dir_ / "journal-closed";
    auto f = Make("closed.tst", "FLT journal:" + log.string());
    IDP_Handle h = nullptr;
    ASSERT_EQ(Faulty()->OpenImage(&f->source, &h, ID_PlugIn::InfoNext::ImageAndFirstPage, listAndClose), 0);
    IDP_DecodeRequest request{};
    IDP_DecodeResult result{};
    EXPECT_EQ(Faulty()->PageDecode(h, &request, &result), PI_E_BAD_ARGUMENT);
    EXPECT_EQ(result.dib, nullptr);
    EXPECT_EQ(Faulty()->CloseImage(h), 0);
    EXPECT_EQ(ReadFile(log), "open\nimage info\npage info 0\nmetadata\nclose\n");
    EXPECT_TRUE(faults_.empty());
}

// A decode announced with the open is taken only by the decode announced: one into another size
// gets what it asks for from the worker again, unless the announced calls closed the image there,
// when it fails (and the close has its answer already). A target from the page is its size.
TEST_F(IsolationTest, ADecodeAnnouncedWithTheOpenAnswersOnlyTheDecodeAnnounced) {
    Install("faulty", "ID_AFaulty.apl");
    Start();
    const std::span<const Next> turnAndClose = kAfterDecode, turn = turnAndClose.first(2);
    int made = 0;
    // Opens a small file with the decode announced (none when `then` is empty) and decodes it to
    // `width` × `height`: the decode's code and picture, the close's code, the round trips.
    struct Outcome {
        int32_t decode = 0, close = 0;
        std::string dib;
        uint64_t trips = 0;
    };
    const auto run = [&](std::span<const Next> then, bool fromPage, int32_t width, int32_t height) {
        auto f = Make("sized" + std::to_string(++made) + ".tst", "FLT");
        ID_PlugIn* d = Faulty();
        ID_PlugIn::AnnouncedDecode decode;
        decode.targetFromPage = fromPage;
        decode.then = then;
        Outcome out;
        const uint64_t before = PlugInWorker::RequestsSent();
        IDP_Handle h = nullptr;
        EXPECT_EQ(d->OpenImage(&f->source, &h, ID_PlugIn::InfoNext::ImageAndFirstPage, {}, then.empty() ? nullptr : &decode), 0);
        IDP_ImageInfo info{};
        EXPECT_EQ(d->GetImageInfo(h, &info), 0);
        IDP_PageInfo page{};
        EXPECT_EQ(d->GetPageInfo(h, 0, &page), 0);
        IDP_DecodeRequest request{};
        request.targetWidth = width < 0 ? page.width : width;
        request.targetHeight = height < 0 ? page.height : height;
        IDP_DecodeResult result{};
        out.decode = d->PageDecode(h, &request, &result, then);
        out.dib = TakeDib(result);
        out.close = d->CloseImage(h);
        out.trips = PlugInWorker::RequestsSent() - before;
        return out;
    };
    // The worker loads the plug-in at its first call.
    WarmFaulty();
    const Outcome alone = run({}, false, 3, 2);
    ASSERT_EQ(alone.decode, 0);
    ASSERT_FALSE(alone.dib.empty());
    EXPECT_EQ(alone.trips, 3u);  // open, decode with its calls, close

    const Outcome other = run(turn, true, 3, 2);
    EXPECT_EQ(std::tie(other.decode, other.dib, other.close), std::tie(alone.decode, alone.dib, alone.close));
    EXPECT_EQ(other.trips, 3u) << "the worker asked again for the other size";

    const Outcome fromPage = run(turnAndClose, true, -1, -1);
    const Outcome fromPageAlone = run({}, false, -1, -1);
    EXPECT_EQ(std::tie(fromPage.decode, fromPage.dib, fromPage.close),
              std::tie(fromPageAlone.decode, fromPageAlone.dib, fromPageAlone.close));
    EXPECT_EQ(fromPage.trips, 1u);

    const Outcome closed = run(turnAndClose, true, 3, 2);
    EXPECT_EQ(closed.decode, PI_E_FAILED);
    EXPECT_TRUE(closed.dib.empty());
    EXPECT_EQ(closed.close, 0);
    EXPECT_EQ(closed.trips, 1u) << "the close was answered with the open";
    EXPECT_TRUE(faults_.empty());
}

// A decode made with the open is part of the open's request: a plug-in that crashes in it fails
// that open, is quarantined for the file, and the file goes to the next decoder.
TEST_F(IsolationTest, AFaultInADecodeMadeWithTheOpenFailsThatOpenAndTheFileGoesToTheNextDecoder) {
    Install("faulty", "ID_AFaulty.apl");
    Install("decoder", "ID_Test.apl");
    Start();
    ID_PlugIn::AnnouncedDecode decode;
    decode.targetFromPage = true;
    decode.then = kAfterDecode;
    int32_t fault = 0;
    decode.fault = &fault;
    auto f = Make("crash-in-decode.tst", "TST FLT page:segv");
    IDP_Handle h = nullptr;
    ID_PlugIn* d = Manager().FindAndOpenDecoder(&f->source, nullptr, &h, true, ID_PlugIn::InfoNext::ImageAndFirstPage,
                                                {}, &decode);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetFileName(), L"ID_Test.apl");
    EXPECT_EQ(d->CloseImage(h), 0);
    EXPECT_EQ(fault, Faulty()->FaultCode()) << "the caller is told the decoder faulted";
    EXPECT_EQ(faults_.size(), 1u);
    EXPECT_EQ(Zombies(), 0);
    EXPECT_EQ(Manager().GetQuarantinedFiles(), std::vector<std::wstring>{L"ID_AFaulty.apl|" + f->name});
}

// A worker whose own code a plug-in corrupted can send anything. Each row makes the faulty
// plug-in send one lying message (see Lie in tp_faulty.cpp) where the mark says; the program must
// refuse it before using it: the call answers the fault code, the worker is killed, the file is
// quarantined for the plug-in, and nothing of the caller's was written (AddressSanitizer watches
// the heap blocks below).
namespace {

using plugin_worker::Op;
using plugin_worker::Writer;

constexpr uint32_t kAllSeals = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;

// A packed DIB of 4 x 2 pixels at 24 bits (64 bytes) whose header declares `height` rows.
std::string Dib(int32_t height) { return reply_messages::DibHeader(4, height, 24) + std::string(24, '\0'); }

// The tail of a lying source: the message, the segment beside it and its seals, and a value the
// worker writes at an offset of the segment after the message went (0: none).
std::string LieTail(const Writer& message, const std::string& segment = {}, uint32_t seals = kAllSeals,
                    uint32_t rewriteAt = 0, uint32_t rewrite = 0) {
    std::string out = "\nLIE\n";
    auto u32 = [&](uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); };
    u32(uint32_t(message.bytes().size()));
    out.append(message.bytes().begin(), message.bytes().end());
    u32(uint32_t(segment.size()));
    out += segment;
    u32(seals), u32(rewriteAt), u32(rewrite);
    return out;
}

using reply_messages::DecodeAnswer;
using reply_messages::InlineDecodeAnswer;
using reply_messages::Ok;

// An image's information with `count` kinds announced and `sent` of them sent.
Writer InfoAnswer(uint32_t count, uint32_t sent) {
    Writer w = Ok();
    w.U32(0).U32(7).I32(4).I32(2).I32(8).I32(3).I32(1).U32(count);
    const PI_GUID kind{1, 2, 3, {4}};
    for (uint32_t i = 0; i < sent; ++i) w.Bytes(&kind, sizeof kind);
    return w;
}

// An open's answer with the image's information (`count` kinds announced, `sent` sent) and the
// first page's flag.
Writer OpenInfoAnswer(uint32_t count, uint32_t sent, uint32_t hasPage) {
    Writer w = Ok();
    w.U64(1).I32(0).U32(hasPage).U32(0).U32(7).I32(4).I32(2).I32(8).I32(3).I32(1).U32(count);
    const PI_GUID kind{1, 2, 3, {4}};
    for (uint32_t i = 0; i < sent; ++i) w.Bytes(&kind, sizeof kind);
    return w;
}

// One strip of a step's answer, its bytes at `offset` of a segment of `segment` bytes.
Writer StripAnswer(uint32_t count, int32_t top, int32_t bottom, uint64_t offset, uint64_t bytes, uint64_t segment) {
    Writer w = Ok();
    w.U32(count).U64(offset).U64(bytes);
    w.I32(0).I32(0).I32(top).I32(4).I32(bottom).I32(bottom).I32(2).I32(0).I32(0);
    w.U64(segment);
    return w;
}

}  // namespace

TEST_F(IsolationTest, AWorkerThatLiesIsKilledBeforeItsAnswerIsUsed) {
    Install("faulty", "ID_AFaulty.apl");
    IDP_StripHeader negativePalette{};
    negativePalette.width = 4, negativePalette.height = 2, negativePalette.bitsPerPixel = 24;
    negativePalette.paletteCount = -1;
    IDP_ExtraInfo extra{};
    const std::string twoMembers(2 * sizeof(AMP_FileInfo), '\0');
    // The call that meets the lie.
    enum Call { Open, OpenInfo, Info, Page, StepStart, Step, Metadata, ArchiveOpen, ArchiveInfo, MemberStep, ArchiveAdd };
    struct Row {
        const char* what;
        Call call;
        const char* mark;
        std::string tail;
    };
    const Row rows[] = {
        {"a fault text longer than its message", Open, "open:lie",
         LieTail(Writer(Op::Fault).U32(0xFFFFFFFF).Bytes("x", 1))},
        {"an open's information with more kinds than allowed", OpenInfo, "info:lie", LieTail(OpenInfoAnswer(65, 65, 0))},
        {"an open's information with a first page flag of 2", OpenInfo, "info:lie", LieTail(OpenInfoAnswer(0, 0, 2))},
        {"an open's first page announced and missing", OpenInfo, "info:lie", LieTail(OpenInfoAnswer(0, 0, 1))},
        {"a negative count of kinds", Info, "info:lie", LieTail(InfoAnswer(0xFFFFFFFF, 0))},
        {"more kinds than allowed", Info, "info:lie", LieTail(InfoAnswer(65, 65))},
        {"a picture header taller than its block", Page, "page:lie", LieTail(DecodeAnswer(64), Dib(200))},
        {"a picture size past its segment", Page, "page:lie", LieTail(DecodeAnswer(4096), Dib(2))},
        {"a huge picture size", Page, "page:lie", LieTail(DecodeAnswer(~uint64_t(0)), Dib(2))},
        {"a negative develop text length", Page, "page:lie",
         LieTail(Ok().U32(0).I32(0).I32(0).I32(0).I32(0).U64(0).U32(0).U32(1).Bytes(&extra, sizeof extra).U32(0xFFFFFFFF))},
        {"a picture in the message taller than its bytes", Page, "page:lie", LieTail(InlineDecodeAnswer(64, Dib(200)))},
        {"a picture in the message longer than the message", Page, "page:lie",
         LieTail(InlineDecodeAnswer(4096, Dib(2)))},
        {"a picture in the message with a segment beside it", Page, "page:lie",
         LieTail(InlineDecodeAnswer(64, Dib(2)), Dib(2))},
        {"a negative palette count", StepStart, "start:lie",
         LieTail(Ok().Bytes(&negativePalette, sizeof negativePalette))},
        {"a strip outside the picture", Step, "step:lie", LieTail(StripAnswer(1, 5, 6, 0, 12, 64), Dib(2))},
        // The picture is two rows tall: rows 0 and 1, bottom bound 2.
        {"a strip one row below the picture", Step, "step:lie", LieTail(StripAnswer(1, 2, 3, 0, 12, 64), Dib(2))},
        {"a strip reaching one row past the picture", Step, "step:lie",
         LieTail(StripAnswer(1, 1, 3, 0, 24, 64), Dib(2))},
        {"a strip shorter than its rows", Step, "step:lie", LieTail(StripAnswer(1, 0, 1, 0, 4, 64), Dib(2))},
        {"a strip past its segment", Step, "step:lie", LieTail(StripAnswer(1, 0, 1, 60, 12, 64), Dib(2))},
        {"a negative count of strips", Step, "step:lie", LieTail(StripAnswer(0xFFFFFFFF, 0, 1, 0, 12, 64), Dib(2))},
        {"metadata items past the list", Metadata, "meta:lie", LieTail(Ok().U64(4), std::string("\2\0\0\0", 4))},
        {"a metadata list size past its segment", Metadata, "meta:lie",
         LieTail(Ok().U64(4096), std::string("\0\0\0\0", 4))},
        {"a negative metadata list size", Metadata, "meta:lie", LieTail(Ok().U64(~uint64_t(0)))},
        {"a negative password buffer", ArchiveOpen, "open:lie",
         LieTail(Writer(Op::Password).U32(0).U32(0xFFFFFFFF).U32(0))},
        {"a password prompt longer than its message", ArchiveOpen, "open:lie",
         LieTail(Writer(Op::Password).U32(0).U32(40).U32(1000).Bytes("x", 1))},
        {"more members than their segment holds", ArchiveInfo, "info:lie", LieTail(Ok().U32(0).U32(3), twoMembers)},
        {"a negative count of members", ArchiveInfo, "info:lie", LieTail(Ok().U32(0).U32(0xFFFFFFFF), twoMembers)},
        {"a member decode done past its target", MemberStep, "member:lie", LieTail(Ok().U32(1u << 20).U32(1u << 20))},
        {"a member decode done past its total", MemberStep, "member:lie", LieTail(Ok().U32(2).U32(3))},
        // The member and the caller's target are 4 bytes: a total and done of 5 agree with each other
        // but pass the target by one byte.
        {"a member decode done one byte past its target", MemberStep, "member:lie", LieTail(Ok().U32(5).U32(5))},
        {"a negative count of added members", ArchiveAdd, "add:lie", LieTail(Ok().I32(-1))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Reset();
        // Short: a worker whose lie was taken answers nothing more.
        Start(5000);
        const bool archive = row.call >= ArchiveOpen;
        auto f = Make(std::string(archive ? "lie.fla" : "lie.tst"), std::string(archive ? "FLA " : "FLT ") + row.mark + row.tail);
        int32_t code = 0;
        // Heap blocks of the caller's exact sizes, which a taken lie would overrun.
        std::vector<char> buffer(4, 'x');
        if (!archive) {
            ID_PlugIn* faulty = Faulty();
            IDP_Handle h = nullptr;
            code = faulty->OpenImage(&f->source, &h,
                                     row.call == OpenInfo ? ID_PlugIn::InfoNext::ImageAndFirstPage : ID_PlugIn::InfoNext::Nothing);
            if (row.call != Open && row.call != OpenInfo) {
                ASSERT_EQ(code, 0);
                IDP_DecodeRequest request{};
                IDP_StripHeader header{};
                IDP_Strip strip{};
                if (row.call == Info) {
                    IDP_ImageInfo info{};
                    code = faulty->GetImageInfo(h, &info);
                    EXPECT_EQ(info.kinds, nullptr);
                } else if (row.call == Page) {
                    IDP_DecodeResult result{};
                    code = faulty->PageDecode(h, &request, &result);
                    EXPECT_EQ(result.dib, nullptr);
                } else if (row.call == StepStart) {
                    code = faulty->PageDecodeStart(h, &request, &header);
                } else if (row.call == Step) {
                    ASSERT_EQ(faulty->PageDecodeStart(h, &request, &header), 0);
                    code = faulty->PageDecodeStep(h, &strip);
                    EXPECT_EQ(strip.data, nullptr);
                } else {
                    plugin_worker::MetadataListPtr list(new CMetadataList);
                    code = faulty->GetMetadataList(h, 0, list.get());
                    EXPECT_EQ(list->GetCount(), 0);
                }
                EXPECT_EQ(faulty->CloseImage(h), -14) << "the image died with its worker";
            }
            EXPECT_EQ(code, -14);
        } else {
            AM_PlugIn* a = Manager().GetArchive(0);
            const std::string path = f->path.string();
            AMP_OpenInfo open{0, path.c_str(), nullptr, nullptr};
            int32_t handle = 0;
            code = a->OpenArchive(&open, &handle);
            if (row.call != ArchiveOpen) {
                ASSERT_EQ(code, 0);
                AMP_ArchiveInfo info{};
                if (row.call == ArchiveInfo) {
                    code = a->GetArchiveInfo(handle, &info);
                } else if (row.call == MemberStep) {
                    ASSERT_EQ(a->GetArchiveInfo(handle, &info), 0);
                    const AMP_FileInfo member = info.members[0];
                    AMP_DecodeInfo target{0, nullptr, buffer.data(), nullptr, nullptr};
                    int32_t decode = 0;
                    ASSERT_EQ(a->FileDecodeStart(handle, &decode, &member, &target), 0);
                    AMP_DecodeProgress progress{};
                    code = a->FileDecodeStep(decode, &progress);
                    EXPECT_EQ(progress.done, 0u);
                } else {
                    const std::string source = f->path.string();
                    const char* sources[] = {source.c_str(), nullptr};
                    const char* names[] = {"added", nullptr};
                    AMP_AddInfo add{0, sources, names, nullptr, nullptr};
                    int32_t added = 7;
                    code = a->AddFiles(handle, nullptr, &add, &added);
                    EXPECT_EQ(added, 7);
                }
                AMP_CloseInfo close{};
                EXPECT_EQ(a->CloseArchive(handle, &close), -12) << "the archive died with its worker";
            }
            EXPECT_EQ(code, -12);
        }
        EXPECT_EQ(std::string(buffer.data(), 4), "xxxx");
        EXPECT_TRUE(Manager().GetWorkerPool()->Pids().empty()) << "the worker was killed";
        EXPECT_EQ(Zombies(), 0);
        EXPECT_EQ(faults_.size(), 1u);
        EXPECT_EQ(Manager().GetQuarantinedFiles(), std::vector<std::wstring>{L"ID_AFaulty.apl|" + f->name});
        Manager().ClearQuarantine((L"ID_AFaulty.apl|" + f->name).c_str());
    }
}

// A worker's picture segment is sealed only against shrinking (it keeps one for every reply), so
// it may still write the header after answering: here it makes the picture 100,000 rows tall. What
// the program checked and hands on is its own copy, which no mapping of the segment reaches.
TEST_F(IsolationTest, AHeaderRewrittenAfterTheAnswerLeavesTheCheckedCopyAlone) {
    Install("faulty", "ID_AFaulty.apl");
    // Short: the lying worker answers nothing after its picture, so the close waits it out.
    Start(3000);
    auto f = Make("rewrite.tst",
                  "FLT page:lie" + LieTail(DecodeAnswer(64), Dib(2), F_SEAL_SHRINK | F_SEAL_GROW, 8, 100000));
    ID_PlugIn* faulty = Faulty();
    IDP_Handle h = nullptr;
    ASSERT_EQ(faulty->OpenImage(&f->source, &h, ID_PlugIn::InfoNext::Nothing), 0);
    IDP_DecodeRequest request{};
    IDP_DecodeResult result{};
    ASSERT_EQ(faulty->PageDecode(h, &request, &result), 0);
    ASSERT_NE(result.dib, nullptr);
    std::string maps;
    {
        std::ifstream in("/proc/self/maps");
        maps.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EXPECT_EQ(maps.find("memfd:lie"), std::string::npos) << "the program maps the worker's segment";
    const std::string picture = TakeDib(result);
    ASSERT_EQ(picture.size(), Dib(2).size());
    EXPECT_EQ(picture, Dib(2));
    faulty->CloseImage(h);
}

TEST_F(IsolationTest, APlugInsOwnOutOfMemoryAnswerIsNoFault) {
    Install("faulty", "ID_AFaulty.apl");
    Start();
    auto open = Make("nomem.tst", "FLT open:nomem");
    auto page = Make("nomem-page.tst", "FLT page:nomem");
    IDP_Handle h = nullptr;
    EXPECT_EQ(Faulty()->OpenImage(&open->source, &h), PI_E_OUT_OF_MEMORY);
    ASSERT_EQ(Faulty()->OpenImage(&page->source, &h), 0);
    IDP_DecodeRequest request{};
    IDP_DecodeResult result{};
    EXPECT_EQ(Faulty()->PageDecode(h, &request, &result), PI_E_OUT_OF_MEMORY);
    EXPECT_EQ(Faulty()->CloseImage(h), 0);
    EXPECT_TRUE(faults_.empty());
    EXPECT_TRUE(Manager().GetQuarantinedFiles().empty());
}

TEST_F(IsolationTest, ThreeFaultingFilesRestThePlugInForTheRunAndAChangedFileIsTriedAgain) {
    Install("faulty", "ID_AFaulty.apl");
    Start();
    std::vector<std::unique_ptr<File>> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back(Make("f" + std::to_string(i) + ".tst", "FLT open:segv"));
        IDP_Handle h = nullptr;
        EXPECT_EQ(Faulty()->IsQuarantined(), false);
        EXPECT_EQ(Faulty()->OpenImage(&files.back()->source, &h), -14);
    }
    EXPECT_TRUE(Faulty()->IsQuarantined());
    auto good = Make("good.tst", "FLT");
    IDP_Handle h = nullptr;
    EXPECT_EQ(Faulty()->OpenImage(&good->source, &h), -14);

    Reset();
    Start();
    EXPECT_FALSE(Faulty()->IsQuarantined()) << "for that run only";
    EXPECT_EQ(Faulty()->OpenImage(&files[0]->source, &h), -14) << "the file's entry holds";
    EXPECT_TRUE(faults_.empty());
    // The same file, rewritten with other content: the plug-in may read it now.
    auto changed = Make("f0.tst", "FLT and more");
    EXPECT_EQ(Faulty()->OpenImage(&changed->source, &h), 0);
    EXPECT_EQ(Faulty()->CloseImage(h), 0);
}

TEST_F(IsolationTest, ProgressCrossesToTheCallerAndItsAnswerGoesBack) {
    Install("faulty", "ID_AFaulty.apl");
    Start();
    auto f = Make("progress.tst", "FLT");
    IDP_Handle h = nullptr;
    ASSERT_EQ(Faulty()->OpenImage(&f->source, &h), 0);
    ASSERT_NE(Faulty()->WorkerPidOf(h), 0);
    struct Seen {
        int calls = 0, position = 0, range = 0, answer = 0;
    } seen;
    IDP_DecodeRequest request{};
    request.progressContext = &seen;
    request.progress = [](void* c, int32_t position, int32_t range) -> int32_t {
        auto* s = static_cast<Seen*>(c);
        ++s->calls, s->position = position, s->range = range;
        return s->answer;
    };
    IDP_DecodeResult result{};
    EXPECT_EQ(Faulty()->PageDecode(h, &request, &result), PI_E_CANCELLED);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.position, 1);
    EXPECT_EQ(seen.range, 2);
    seen.answer = 1;
    ASSERT_EQ(Faulty()->PageDecode(h, &request, &result), 0);
    EXPECT_EQ(TakeDib(result).size(), 64u);
    // A request too long for one message is refused without blaming the plug-in.
    const std::wstring settings(70000, L'x');
    request.developSettings = settings.c_str();
    EXPECT_EQ(Faulty()->PageDecode(h, &request, &result), PI_E_BAD_ARGUMENT);
    EXPECT_TRUE(faults_.empty());
    EXPECT_EQ(Faulty()->CloseImage(h), 0);
}

// A worker that died while idle (killed from outside) is dropped before use: the next call starts
// another and no plug-in is blamed.
TEST_F(IsolationTest, AWorkerThatDiedIdleIsReplacedWithoutAFault) {
    Install("faulty", "ID_AFaulty.apl");
    Start();
    auto f = Make("idle.tst", "FLT");
    IDP_Handle h = nullptr;
    ASSERT_EQ(Faulty()->OpenImage(&f->source, &h), 0);
    const pid_t idle = Faulty()->WorkerPidOf(h);
    ASSERT_EQ(Faulty()->CloseImage(h), 0);
    KillAndWait(idle);
    ASSERT_EQ(Faulty()->OpenImage(&f->source, &h), 0);
    EXPECT_NE(Faulty()->WorkerPidOf(h), idle);
    EXPECT_EQ(Faulty()->CloseImage(h), 0);
    EXPECT_TRUE(faults_.empty());
    EXPECT_EQ(Zombies(), 0);
}

// True while the process is in a sleep system call (the slow decode), read from
// /proc/<pid>/syscall; a worker waiting for a request sits in recvmsg instead.
static bool SleepingInCall(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long number = -1;
    in >> number;
    return number == SYS_nanosleep || number == SYS_clock_nanosleep;
}

// Fifteen threads decode through the pool while the worker of a slow decode is killed: only that
// call faults.
TEST_F(IsolationTest, ThreadsShareThePoolWhileAWorkerIsKilledMidCall) {
    Install("faulty", "ID_AFaulty.apl");
    Start();
    auto slow = Make("slow.tst", "FLT page:slow");
    IDP_Handle slowHandle = nullptr;
    ASSERT_EQ(Faulty()->OpenImage(&slow->source, &slowHandle), 0);
    const pid_t victim = Faulty()->WorkerPidOf(slowHandle);
    std::atomic<int32_t> slowResult{1};
    std::thread slowThread([&] {
        IDP_DecodeRequest request{};
        IDP_DecodeResult result{};
        slowResult = Faulty()->PageDecode(slowHandle, &request, &result);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<std::unique_ptr<File>> files;
    for (int t = 0; t < 14; ++t) files.push_back(Make("t" + std::to_string(t) + ".tst", "FLT " + std::to_string(t)));
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 14; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                IDP_Handle h = nullptr;
                IDP_DecodeRequest request{};
                IDP_DecodeResult result{};
                if (Faulty()->OpenImage(&files[size_t(t)]->source, &h) != 0) {
                    ++failures;
                    continue;
                }
                if (Faulty()->PageDecode(h, &request, &result) != 0 || TakeDib(result).size() != 64) ++failures;
                if (Faulty()->CloseImage(h) != 0) ++failures;
            }
        });
    // Kill the slow worker only once it sleeps inside the decode (not while it waits for the
    // request), so the call is surely in the middle however slowly the threads start.
    for (int i = 0; i < 5000 && !SleepingInCall(victim); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(SleepingInCall(victim));
    ::kill(victim, SIGKILL);
    for (auto& t : threads) t.join();
    slowThread.join();
    EXPECT_EQ(slowResult.load(), -14);
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(faults_.size(), 1u);
    EXPECT_EQ(Faulty()->CloseImage(slowHandle), -14);
    EXPECT_EQ(Zombies(), 0);
}

// A call that stays in the program (encoder parameters) crashes a child process; the next start
// finds the plug-in's name in the journal and quarantines the plug-in file.
TEST_F(IsolationTest, AnInProgramCrashIsQuarantinedAtTheNextInitThroughTheJournal) {
    Install("faulty", "ID_AFaulty.apl");
    const uint32_t crash = PI_FORMAT_ID('C', 'R', 'S', 'H');
    Start();
    uint32_t size = 0;
    EXPECT_EQ(Manager().FindEncoderByFormat(PI_FORMAT_ID('T', 'S', 'T', 0)), nullptr);
    ASSERT_NE(Manager().FindEncoderByFormat(crash), nullptr);
    Reset();
    registry::CloseHives();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Start();
        Manager().FindEncoderByFormat(crash)->GetDefaultEncodeParams(crash, &size, nullptr);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child crashed";
    registry::CloseHives();
    Start();
    EXPECT_EQ(Manager().GetQuarantinedFiles(), std::vector<std::wstring>{L"ID_AFaulty.apl"});
    EXPECT_TRUE(Faulty()->IsQuarantined());
    EXPECT_TRUE(fs::is_empty(dir_ / "journal") || std::distance(fs::directory_iterator(dir_ / "journal"), {}) == 1)
        << "the crashed program's journal is gone; this run's is there";
    // A plug-in whose calls end normally leaves nothing behind.
    Manager().ClearQuarantine(L"ID_AFaulty.apl");
    Reset();
    Start();
    ASSERT_NE(Manager().FindEncoderByFormat(crash), nullptr);
    EXPECT_EQ(Manager().FindEncoderByFormat(crash)->GetDefaultEncodeParams(0, &size, nullptr), PI_E_NOT_SUPPORTED);
    Reset();
    Start();
    EXPECT_TRUE(Manager().GetQuarantinedFiles().empty());
}

// Encodes of every decoded fixture and JPEG transforms write the same bytes through a worker as in
// the program, and answer the same codes.
// Pages and pictures too large for a message go in segments each side keeps and grows: a larger
// one after a smaller, and a smaller one after, must each arrive whole, with nothing of the last.
TEST_F(IsolationTest, PicturesLargerThanAMessageTravelInKeptSegmentsAndEqualTheDirectPath) {
    Manager().AddPlugInFolder(W(fs::path(LUMVUE_CODEC_PLUGINS)).c_str());
    Start();
    IE_PlugIn* e = Manager().FindEncoderByExtension(L"png");
    ASSERT_NE(e, nullptr);
    const int format = e->FindExtension("png");
    ASSERT_GE(format, 0);
    struct Size {
        int32_t width, height;
    };
    uint64_t largest = 0;
    for (const Size size : {Size{300, 200}, Size{1100, 700}, Size{200, 120}, Size{1100, 699}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        const uint32_t stride = (uint32_t(size.width) * 3 + 3) / 4 * 4;
        const std::string header = reply_messages::DibHeader(size.width, size.height, 24);
        std::string bits(size_t(stride) * size_t(size.height), '\0');
        for (size_t i = 0; i < bits.size(); ++i) bits[i] = char((i * 7 + i / stride * 13 + size.width) & 0xFF);
        ASSERT_GT(bits.size(), plugin_worker::kMaxMessage);
        largest = std::max<uint64_t>(largest, bits.size());
        std::string files[2];
        Decoded decoded[2];
        for (int isolated = 0; isolated < 2; ++isolated) {
            Manager().SetHandleExceptions(isolated != 0);
            const fs::path target = dir_ / ("kept" + std::to_string(isolated) + ".png");
            const std::wstring path = W(target);
            IEP_TargetW t{0, e->GetFormats()[size_t(format)].formatId, path.c_str()};
            IEP_EncodeInfo info{0, 1};
            IEP_PageW page{};
            page.header = header.data();
            page.bits = reinterpret_cast<const uint8_t*>(bits.data());
            page.reserved28 = -1;
            ASSERT_EQ(e->ImageEncode(&t, nullptr, &info, &page, nullptr), 0);
            files[isolated] = ReadFile(target);
            auto f = Make("kept" + std::to_string(isolated) + ".png", files[isolated]);
            decoded[isolated] = Decode(*f);
            EXPECT_EQ(decoded[isolated].isolated, isolated != 0);
        }
        EXPECT_TRUE(files[0] == files[1]) << files[0].size() << " " << files[1].size();
        ASSERT_EQ(decoded[1].decode, 0);
        EXPECT_TRUE(decoded[0].dib == decoded[1].dib) << decoded[0].dib.size() << " " << decoded[1].dib.size();
        // The decoded rows are the page's (a PNG keeps them exactly), whatever came before them.
        ASSERT_EQ(decoded[1].dib.compare(4, 8, reply_messages::DibHeader(size.width, -size.height, 24), 4, 8), 0);
        const auto parts = plugin_worker::PackedDibParts(
            {reinterpret_cast<const uint8_t*>(decoded[1].dib.data()), decoded[1].dib.size()});
        ASSERT_EQ(parts.bits, bits.size());
        // The decoder gives the rows top-down; the page's header put them bottom-up.
        std::string flipped;
        for (int32_t y = size.height - 1; y >= 0; --y) flipped.append(bits, size_t(y) * stride, stride);
        EXPECT_TRUE(decoded[1].dib.compare(size_t(parts.header), flipped.size(), flipped) == 0);
    }
    Manager().SetHandleExceptions(true);
    // One worker served it all, through one request segment as large as the largest page.
    WorkerPool* pool = Manager().GetWorkerPool();
    ASSERT_EQ(pool->Pids().size(), 1u);
    WorkerPool::Lease lease = pool->Acquire();
    ASSERT_TRUE(lease.worker);
    EXPECT_GE(lease.worker->RequestSegment().Capacity(), largest);
    // And the worker answered through a segment of its own that it keeps.
    const auto kept = [pid = lease.worker->Pid()] {
        int count = 0;
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
            std::error_code ec;
            count += fs::read_symlink(fd.path(), ec).string().find("memfd:lumvue-reused") != std::string::npos;
        }
        return count;
    };
    EXPECT_EQ(kept(), 1);
    lease = {};
    // A picture above what an idle worker keeps: its segment goes once the worker has waited a
    // while for the next request.
    const int32_t width = 2000, height = 1500;
    const std::string header = reply_messages::DibHeader(width, height, 24);
    std::string bits(size_t(width) * 3 * height, '\7');
    ASSERT_GT(bits.size(), plugin_worker::ReusedSegment::kIdleKept);
    const fs::path target = dir_ / "large.png";
    const std::wstring path = W(target);
    IEP_TargetW t{0, e->GetFormats()[size_t(format)].formatId, path.c_str()};
    IEP_EncodeInfo info{0, 1};
    IEP_PageW page{};
    page.header = header.data();
    page.bits = reinterpret_cast<const uint8_t*>(bits.data());
    page.reserved28 = -1;
    ASSERT_EQ(e->ImageEncode(&t, nullptr, &info, &page, nullptr), 0);
    auto f = Make("large.png", ReadFile(target));
    const Decoded large = Decode(*f);
    ASSERT_EQ(large.decode, 0);
    EXPECT_EQ(large.dib.size(), header.size() + bits.size());
    ASSERT_EQ(pool->Pids().size(), 1u);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (kept() != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(kept(), 0) << "the idle worker still holds a large segment";
    EXPECT_TRUE(faults_.empty());
}

// A page made in place in the request segment of a worker reserved before the encode is encoded
// by that worker into the same file as from the program's own memory; another thread's encode
// meanwhile takes another worker, and the reservation's end gives the worker back.
TEST_F(IsolationTest, APageMadeInAReservedWorkersSegmentIsEncodedThereAsFromMemory) {
    Manager().AddPlugInFolder(W(fs::path(LUMVUE_CODEC_PLUGINS)).c_str());
    Start();
    IE_PlugIn* e = Manager().FindEncoderByExtension(L"png");
    ASSERT_NE(e, nullptr);
    const int format = e->FindExtension("png");
    ASSERT_GE(format, 0);
    const int32_t width = 701, height = 500;
    const uint32_t stride = (uint32_t(width) * 3 + 3) / 4 * 4;
    const std::string header = reply_messages::DibHeader(width, height, 24);
    std::string bits(size_t(stride) * size_t(height), '\0');
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = char((i * 7 + i / stride * 13) & 0xFF);
    ASSERT_GT(bits.size(), plugin_worker::kMaxMessage);
    auto encode = [&](const std::string& name, const uint8_t* rows) {
        const std::wstring path = W(dir_ / name);
        IEP_TargetW t{0, e->GetFormats()[size_t(format)].formatId, path.c_str()};
        IEP_EncodeInfo info{0, 1};
        IEP_PageW page{};
        page.header = header.data();
        page.bits = rows;
        page.reserved28 = -1;
        return e->ImageEncode(&t, nullptr, &info, &page, nullptr);
    };
    const auto* own = reinterpret_cast<const uint8_t*>(bits.data());
    Manager().SetHandleExceptions(false);
    ASSERT_EQ(encode("direct.png", own), 0);
    Manager().SetHandleExceptions(true);
    WorkerPool* pool = Manager().GetWorkerPool();
    ASSERT_NE(pool, nullptr);
    const std::string module = win::WideToUtf8(e->GetFilePath()) + "#" + std::to_string(PI_KIND_ENCODER);
    {
        ReservedWorker reserved(pool, bits.size());
        ASSERT_NE(reserved.Buffer(), nullptr);
        const std::shared_ptr<PlugInWorker> held = ReservedWorker::HeldFor(pool);
        ASSERT_TRUE(held);
        std::memcpy(reserved.Buffer(), bits.data(), bits.size());
        ASSERT_EQ(encode("reserved.png", reserved.Buffer()), 0);
        EXPECT_GE(held->ModuleIndex(module), 0) << "the reserved worker encoded";
        EXPECT_EQ(pool->Pids(), std::vector<pid_t>{held->Pid()});
        // The reservation is this thread's: another thread's encode starts a worker of its own.
        int32_t other = -1;
        std::thread([&] {
            EXPECT_EQ(ReservedWorker::HeldFor(pool), nullptr);
            other = encode("other.png", own);
        }).join();
        EXPECT_EQ(other, 0);
        EXPECT_EQ(pool->Pids().size(), 2u);
    }
    EXPECT_EQ(ReservedWorker::HeldFor(pool), nullptr);
    // Given back: the next lease may take it at once.
    WorkerPool::Lease lease = pool->Acquire();
    EXPECT_TRUE(lease.worker);
    lease = {};
    const std::string direct = ReadFile(dir_ / "direct.png");
    ASSERT_FALSE(direct.empty());
    EXPECT_TRUE(ReadFile(dir_ / "reserved.png") == direct);
    EXPECT_TRUE(ReadFile(dir_ / "other.png") == direct);
    EXPECT_TRUE(faults_.empty());
}

// A session is started only for a format its plug-in lists as several pages a file: for any other
// the answer is the plug-in's own (not supported), given without a round trip to a worker.
TEST_F(IsolationTest, ASessionOfAOnePageFormatIsRefusedAsThePlugInWouldWithoutARoundTrip) {
    Manager().AddPlugInFolder(W(fs::path(LUMVUE_CODEC_PLUGINS)).c_str());
    Start();
    IE_PlugIn* e = Manager().FindEncoderByExtension(L"tif");
    ASSERT_NE(e, nullptr);
    struct Case {
        const char* extension;
        bool pages;
    };
    for (const Case c : {Case{"jpg", false}, Case{"tif", true}}) {
        SCOPED_TRACE(c.extension);
        const int format = e->FindExtension(c.extension);
        ASSERT_GE(format, 0);
        const IEP_FormatInfo& record = e->GetFormats()[size_t(format)];
        ASSERT_EQ((record.flags & IEP_FORMAT_PAGES) != 0, c.pages);
        int32_t codes[2];
        uint64_t trips[2];
        for (int isolated = 0; isolated < 2; ++isolated) {
            Manager().SetHandleExceptions(isolated != 0);
            const std::wstring path = W(dir_ / ("session" + std::to_string(isolated) + "." + c.extension));
            IEP_TargetW t{0, record.formatId, path.c_str()};
            IEP_EncodeInfo info{0, 1};
            IEP_Session session = nullptr;
            const uint64_t before = PlugInWorker::RequestsSent();
            codes[isolated] = e->ImageEncodeStartW(1, &t, &info, &session);
            trips[isolated] = PlugInWorker::RequestsSent() - before;
            EXPECT_EQ(session != nullptr, codes[isolated] == 0);
            if (session) e->ImageEncodeFinish(session, nullptr);
        }
        EXPECT_EQ(codes[0], codes[1]);
        EXPECT_EQ(codes[1], c.pages ? 0 : PI_E_NOT_SUPPORTED);
        EXPECT_EQ(trips[0], 0u);
        if (c.pages) EXPECT_GE(trips[1], 1u);
        else EXPECT_EQ(trips[1], 0u);
    }
    EXPECT_TRUE(faults_.empty());
}

TEST_F(IsolationTest, EncodesAndTransformsEqualTheDirectPath) {
    Manager().AddPlugInFolder(W(fs::path(LUMVUE_CODEC_PLUGINS)).c_str());
    Start();
    IE_PlugIn* e = Manager().FindEncoderByExtension(L"png");
    ASSERT_NE(e, nullptr);
    const fs::path codecs = fs::path(LUMVUE_SOURCE_DIR) / "Plug-Ins/Codecs";
    int written = 0, withMetadata = 0;
    std::vector<Decoded> pages;  // a few pictures for the multi-page files
    for (const auto& entry : fs::directory_iterator(codecs / "IDE_VykStd/fuzz/corpus")) {
        auto f = Make(entry.path().filename().string(), ReadFile(entry.path()));
        Decoded d = Decode(*f);
        if (d.dib.empty()) continue;
        for (const auto& format : e->GetFormats()) {
            SCOPED_TRACE(entry.path().filename().string() + " as " + format.shortName);
            uint32_t size = 0;
            std::vector<uint64_t> block;
            if (e->GetDefaultEncodeParams(format.formatId, &size, nullptr) == 0 && size >= 8 && size < 4096) {
                block.resize((size + 7) / 8);
                ASSERT_EQ(e->GetDefaultEncodeParams(format.formatId, &size, block.data()), 0);
            }
            std::string outputs[2];
            int32_t codes[2];
            for (int isolated = 0; isolated < 2; ++isolated) {
                Manager().SetHandleExceptions(isolated != 0);
                const fs::path target = dir_ / ("out" + std::to_string(isolated) + "." + format.extension);
                const std::wstring path = W(target);
                IEP_TargetW t{0, format.formatId, path.c_str()};
                IEP_EncodeInfo info{0, 1};
                IEP_PageW page{};
                page.header = d.dib.data();
                const auto parts = plugin_worker::PackedDibParts(
                    {reinterpret_cast<const uint8_t*>(d.dib.data()), d.dib.size()});
                page.bits = reinterpret_cast<const uint8_t*>(d.dib.data()) + parts.header;
                page.reserved28 = -1;
                if (d.list->GetCount() > 0) {
                    page.flags |= IEP_PAGE_METADATA;
                    page.metadata = d.list.get();
                }
                codes[isolated] = e->ImageEncode(&t, block.empty() ? nullptr : block.data(), &info, &page, nullptr);
                outputs[isolated] = fs::exists(target) ? ReadFile(target) : std::string();
                fs::remove(target);
            }
            EXPECT_EQ(codes[0], codes[1]);
            EXPECT_TRUE(outputs[0] == outputs[1]) << outputs[0].size() << " " << outputs[1].size();
            written += codes[1] == 0 && !outputs[1].empty();
            withMetadata += codes[1] == 0 && d.list->GetCount() > 0;
        }
        if (pages.size() < 3) pages.push_back(std::move(d));
    }
    EXPECT_GE(written, 5);
    EXPECT_GE(withMetadata, 1);

    // A multi-page TIFF session, its pages with metadata: the same file either way.
    ASSERT_EQ(pages.size(), 3u);
    {
        const char* extension = "tif";
        const int format = e->FindExtension(extension);
        ASSERT_GE(format, 0);
        std::string outputs[2];
        int32_t codes[2] = {};
        for (int isolated = 0; isolated < 2; ++isolated) {
            Manager().SetHandleExceptions(isolated != 0);
            const fs::path target = dir_ / ("pages" + std::to_string(isolated) + "." + extension);
            const std::wstring path = W(target);
            IEP_TargetW t{0, e->GetFormats()[size_t(format)].formatId, path.c_str()};
            IEP_Session session = nullptr;
            codes[isolated] = e->ImageEncodeStart(0, &t, nullptr, &session);
            for (size_t i = 0; codes[isolated] == 0 && i < pages.size(); ++i) {
                const Decoded& d = pages[i];
                IEP_PageW page{};
                page.header = d.dib.data();
                const auto parts = plugin_worker::PackedDibParts({reinterpret_cast<const uint8_t*>(d.dib.data()), d.dib.size()});
                page.bits = reinterpret_cast<const uint8_t*>(d.dib.data()) + parts.header;
                page.reserved28 = -1;
                if (d.list->GetCount() > 0) {
                    page.flags |= IEP_PAGE_METADATA;
                    page.metadata = d.list.get();
                }
                codes[isolated] = e->ImageEncodePage(session, int32_t(i), nullptr, &page, nullptr);
            }
            if (session) {
                const int32_t finished = e->ImageEncodeFinish(session, nullptr);
                if (codes[isolated] == 0) codes[isolated] = finished;
            }
            outputs[isolated] = fs::exists(target) ? ReadFile(target) : std::string();
        }
        EXPECT_EQ(codes[0], 0);
        EXPECT_EQ(codes[1], 0);
        EXPECT_FALSE(outputs[1].empty());
        EXPECT_TRUE(outputs[0] == outputs[1]) << outputs[0].size() << " " << outputs[1].size();
        auto written = Make(std::string("pages.") + extension, outputs[1]);
        IDP_Handle h = nullptr;
        ID_PlugIn* d = Manager().FindAndOpenDecoder(&written->source, nullptr, &h, true);
        ASSERT_NE(d, nullptr);
        IDP_ImageInfo info{};
        EXPECT_EQ(d->GetImageInfo(h, &info), 0);
        std::free(info.kinds);
        EXPECT_EQ(info.pageCount, 3);
        d->CloseImage(h);
    }

    // A JPEG's metadata rewritten with its own list and a new comment: the same file either way.
    const std::string camera = ReadFile(codecs / "ID_Pollisk/tests/data/camera.jpg");
    auto cameraFile = Make("camera.jpg", camera);
    const Decoded cameraDecoded = Decode(*cameraFile);
    ASSERT_EQ(cameraDecoded.metadata, 0);
    CMetadataItem* comment = new CStringMetadataItem(md::kText, "lumvue caption");
    cameraDecoded.list->AddItem(comment);
    comment->Release();
    std::string rewritten[2];
    for (int isolated = 0; isolated < 2; ++isolated) {
        Manager().SetHandleExceptions(isolated != 0);
        const fs::path target = dir_ / ("rewritten" + std::to_string(isolated) + ".jpg");
        std::ofstream(target, std::ios::binary) << camera;
        EXPECT_EQ(e->SetMetadataList(W(target).c_str(), 0, cameraDecoded.list.get(), nullptr), 0);
        rewritten[isolated] = ReadFile(target);
    }
    EXPECT_TRUE(rewritten[0] == rewritten[1]);
    EXPECT_NE(rewritten[1].find("lumvue caption"), std::string::npos);

    // Lossless rotation of a JPEG, and a transform of something that is no JPEG (its reason too).
    auto jpeg = Make("camera.jpg", ReadFile(codecs / "ID_Pollisk/tests/data/camera.jpg"));
    auto text = Make("text.jpg", "not a JPEG");
    for (const File* source : {jpeg.get(), text.get()}) {
        std::string outputs[2];
        int32_t codes[2];
        std::wstring reasons[2];
        for (int isolated = 0; isolated < 2; ++isolated) {
            Manager().SetHandleExceptions(isolated != 0);
            const fs::path target = dir_ / ("turned" + std::to_string(isolated) + ".jpg");
            wchar_t reason[IEP_JPEGTRANS_ERROR_UNITS] = {};
            codes[isolated] = e->JPEGTrans(source->name.c_str(), W(target).c_str(), IEP_JPEGTRANS_ROT90, nullptr,
                                           nullptr, reason);
            reasons[isolated] = reason;
            outputs[isolated] = fs::exists(target) ? ReadFile(target) : std::string();
        }
        EXPECT_EQ(codes[0], codes[1]);
        EXPECT_EQ(reasons[0], reasons[1]);
        EXPECT_TRUE(outputs[0] == outputs[1]);
    }
    EXPECT_TRUE(faults_.empty());
}

// The encoder's rows of the fault table, for the one-call encode and the rewrite of a file's
// metadata: the call answers -12, the program lives, the worker is reaped, the target's entry
// outlives a restart, and releasing it lets the plug-in write again.
TEST_F(IsolationTest, EncoderFaultTable) {
    Install("faulty", "ID_AFaulty.apl");
    const uint8_t rows[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t header[40] = {40};
    const int32_t size[] = {2, 1};
    std::memcpy(header + 4, size, sizeof size);
    header[12] = 1, header[14] = 24;
    plugin_worker::MetadataListPtr list(new CMetadataList);
    CMetadataItem* text = new CStringMetadataItem(md::kText, "caption");
    list->AddItem(text);
    text->Release();
    auto encode = [&](IE_PlugIn* e, const std::wstring& path) {
        IEP_TargetW target{0, PI_FORMAT_ID('C', 'R', 'S', 'H'), path.c_str()};
        IEP_PageW page{};
        page.header = header;
        page.bits = rows;
        return e->ImageEncode(&target, nullptr, nullptr, &page, nullptr);
    };
    auto rewrite = [&](IE_PlugIn* e, const std::wstring& path) { return e->SetMetadataList(path.c_str(), 0, list.get(), nullptr); };
    // The rewrite's file exists (its entry is keyed by its size and time); the encode's not yet.
    struct Row {
        const char* suffix;
        bool existing;
        std::function<int32_t(IE_PlugIn*, const std::wstring&)> call;
    };
    for (const Row& row : {Row{".crsh", false, encode}, Row{".meta.crsh", true, rewrite}})
        for (const char* fault : {"segv", "abort", "div0", "loop", "alloc", "throw"}) {
            SCOPED_TRACE(std::string(fault) + row.suffix);
            Reset();
            Start(TimeoutFor(fault));
            const fs::path file = dir_ / (std::string(fault) + row.suffix);
            if (row.existing) std::ofstream(file) << "old";
            const std::wstring path = W(file);
            IE_PlugIn* e = Manager().GetEncoder(0);
            EXPECT_EQ(row.call(e, path), -12);
            EXPECT_EQ(faults_.size(), 1u);
            EXPECT_EQ(Zombies(), 0);
            EXPECT_FALSE(e->IsQuarantined());

            Reset();
            Start(TimeoutFor(fault));
            e = Manager().GetEncoder(0);
            const uint64_t calls = e->CallCount();
            EXPECT_EQ(row.call(e, path), -12);
            EXPECT_EQ(e->CallCount(), calls) << "the entry outlived the restart";
            const std::wstring entry = L"ID_AFaulty.apl|" + path;
            EXPECT_EQ(Manager().GetQuarantinedFiles(), std::vector<std::wstring>{entry});
            Manager().ClearQuarantine(entry.c_str());
            EXPECT_TRUE(Manager().GetQuarantinedFiles().empty());
        }
    // A plain rewrite through the same plug-in writes its file.
    const fs::path plainMeta = dir_ / "plain.meta.crsh";
    std::ofstream(plainMeta) << "old";
    EXPECT_EQ(rewrite(Manager().GetEncoder(0), W(plainMeta)), 0);
    EXPECT_EQ(ReadFile(plainMeta), "META");
    // A plain encode through the same plug-in writes its file.
    const std::wstring path = W(dir_ / "plain.crsh");
    IEP_TargetW target{0, PI_FORMAT_ID('C', 'R', 'S', 'H'), path.c_str()};
    IEP_PageW page{};
    page.header = header;
    page.bits = rows;
    EXPECT_EQ(Manager().GetEncoder(0)->ImageEncode(&target, nullptr, nullptr, &page, nullptr), 0);
    EXPECT_EQ(ReadFile(dir_ / "plain.crsh"), std::string(reinterpret_cast<const char*>(rows), 8));
}

// The archive rows of the fault table, for the open and the member decode: the call answers -12,
// the program lives, the worker is reaped, the archive's entry outlives a restart (the archive no
// longer opens through the plug-in, and no call reaches it), and releasing it decodes the member.
TEST_F(IsolationTest, ArchiveFaultTable) {
    Install("faulty", "ID_AFaulty.apl");
    // The first failing code of open, information, member decode.
    auto decode = [&](const File& archive, char* buffer) {
        AM_PlugIn* a = Manager().GetArchive(0);
        const std::string path = archive.path.string();
        AMP_OpenInfo open{0, path.c_str(), nullptr, nullptr};
        int32_t handle = 0;
        if (int32_t r = a->OpenArchive(&open, &handle)) return r;
        AMP_ArchiveInfo info{};
        int32_t r = a->GetArchiveInfo(handle, &info);
        if (r == 0) {
            AMP_DecodeInfo target{0, nullptr, buffer, nullptr, nullptr};
            r = a->FileDecode(handle, &info.members[0], &target);
        }
        AMP_CloseInfo close{};
        const int32_t closed = a->CloseArchive(handle, &close);
        EXPECT_EQ(closed, r == 0 ? 0 : -12) << "a faulted archive's handle answers the fault code";
        return r;
    };
    for (const char* where : {"open:", "member:"})
        for (const char* fault : {"segv", "abort", "div0", "loop", "alloc", "throw"}) {
            SCOPED_TRACE(std::string(where) + fault);
            Reset();
            Start(TimeoutFor(fault));
            auto archive = Make(std::string(fault) + ".fla", std::string("FLA ") + where + fault);
            char buffer[4] = {};
            EXPECT_EQ(decode(*archive, buffer), -12);
            EXPECT_EQ(faults_.size(), 1u);
            EXPECT_EQ(Zombies(), 0);
            EXPECT_FALSE(Manager().GetArchive(0)->IsQuarantined());

            Reset();
            Start(TimeoutFor(fault));
            const uint64_t calls = Manager().GetArchive(0)->CallCount();
            EXPECT_EQ(decode(*archive, buffer), -12);
            EXPECT_EQ(Manager().GetArchive(0)->CallCount(), calls) << "the entry outlived the restart";
            const std::wstring entry = L"ID_AFaulty.apl|" + archive->name;
            EXPECT_EQ(Manager().GetQuarantinedFiles(), std::vector<std::wstring>{entry});
            Manager().ClearQuarantine(entry.c_str());
            EXPECT_TRUE(Manager().GetQuarantinedFiles().empty());
        }
    auto plain = Make("plain.fla", "FLA");
    char buffer[4] = {};
    EXPECT_EQ(decode(*plain, buffer), 0);
    EXPECT_EQ(std::string(buffer, 4), "DATA");
}

// A call whose password callback waits for the user (a dialog) does not hold up the other calls on
// its worker: they run, nested in the worker, while it waits.
TEST_F(IsolationTest, CallsOnAWorkerGoOnWhileAPasswordCallbackWaits) {
    Install("faulty", "ID_AFaulty.apl");
    Start();
    Manager().GetWorkerPool()->SetMaxWorkers(1);
    AM_PlugIn* a = Manager().GetArchive(0);
    auto plain = Make("plain.fla", "FLA");
    auto locked = Make("locked.fla", "FLA open:password");
    const std::string plainPath = plain->path.string(), lockedPath = locked->path.string();
    AMP_OpenInfo plainOpen{0, plainPath.c_str(), nullptr, nullptr};
    int32_t plainHandle = 0;
    ASSERT_EQ(a->OpenArchive(&plainOpen, &plainHandle), 0);
    struct Dialog {
        std::mutex lock;
        std::condition_variable changed;
        bool shown = false, dismissed = false, closed = false;
    } dialog;
    AMP_OpenInfo lockedOpen{AMP_OPEN_PASSWORD_CALLBACK, lockedPath.c_str(),
                            [](void* c, uint32_t, const char*, uint32_t size, char* buffer) -> int32_t {
                                auto* d = static_cast<Dialog*>(c);
                                std::unique_lock<std::mutex> hold(d->lock);
                                d->shown = true;
                                d->changed.notify_all();
                                // Long enough to tell a call that waited for the dialog.
                                d->changed.wait_for(hold, std::chrono::seconds(10), [&] { return d->dismissed; });
                                d->closed = true;
                                std::snprintf(buffer, size, "pw");
                                return d->dismissed ? AMP_OK : AMP_E_CANCELLED;
                            },
                            &dialog};
    std::atomic<int32_t> lockedResult{1};
    int32_t lockedHandle = 0;
    std::thread opener([&] { lockedResult = a->OpenArchive(&lockedOpen, &lockedHandle); });
    {
        std::unique_lock<std::mutex> hold(dialog.lock);
        ASSERT_TRUE(dialog.changed.wait_for(hold, std::chrono::seconds(30), [&] { return dialog.shown; }));
    }
    AMP_ArchiveInfo info{};
    EXPECT_EQ(a->GetArchiveInfo(plainHandle, &info), 0);
    char buffer[4] = {};
    AMP_DecodeInfo target{0, nullptr, buffer, nullptr, nullptr};
    ASSERT_EQ(info.count, 1u);
    EXPECT_EQ(a->FileDecode(plainHandle, &info.members[0], &target), 0);
    EXPECT_EQ(std::string(buffer, 4), "DATA");
    {
        std::lock_guard<std::mutex> hold(dialog.lock);
        EXPECT_FALSE(dialog.closed) << "the calls waited for the dialog";
        dialog.dismissed = true;
        dialog.changed.notify_all();
    }
    opener.join();
    EXPECT_EQ(lockedResult.load(), 0);
    EXPECT_EQ(Manager().GetWorkerPool()->Pids().size(), 1u) << "one worker served both";
    AMP_CloseInfo close{};
    EXPECT_EQ(a->CloseArchive(lockedHandle, &close), 0);
    EXPECT_EQ(a->CloseArchive(plainHandle, &close), 0);
    EXPECT_TRUE(faults_.empty());
}

// A callback that runs with its worker's lock let go may itself need a worker (a password dialog
// shows the pictures it asks about): when the pool may start no more, the waiting call's own
// worker serves it, nested inside the waiting call, on a one-processor machine too.
TEST_F(IsolationTest, ACallbackThatNeedsAWorkerIsServedWhenNoMoreMayStart) {
    Install("faulty", "ID_AFaulty.apl");
    Start();
    WorkerPool& pool = *Manager().GetWorkerPool();
    pool.SetMaxWorkers(1);
    AM_PlugIn* a = Manager().GetArchive(0);
    auto plain = Make("plain.fla", "FLA");
    auto locked = Make("locked.fla", "FLA open:password");
    const std::string plainPath = plain->path.string(), lockedPath = locked->path.string();
    struct Dialog {
        AM_PlugIn* archives = nullptr;
        const char* plainPath = nullptr;
        int32_t nestedOpen = 1, nestedClose = 1;
        std::mutex lock;
        std::condition_variable changed;
        bool done = false;
    } dialog;
    dialog.archives = a;
    dialog.plainPath = plainPath.c_str();
    AMP_OpenInfo lockedOpen{AMP_OPEN_PASSWORD_CALLBACK, lockedPath.c_str(),
                            [](void* c, uint32_t, const char*, uint32_t size, char* buffer) -> int32_t {
                                auto* d = static_cast<Dialog*>(c);
                                AMP_OpenInfo open{0, d->plainPath, nullptr, nullptr};
                                int32_t handle = 0;
                                d->nestedOpen = d->archives->OpenArchive(&open, &handle);
                                AMP_CloseInfo close{};
                                if (d->nestedOpen == 0) d->nestedClose = d->archives->CloseArchive(handle, &close);
                                std::snprintf(buffer, size, "pw");
                                return AMP_OK;
                            },
                            &dialog};
    std::atomic<int32_t> lockedResult{1};
    int32_t lockedHandle = 0;
    std::thread opener([&] {
        lockedResult = a->OpenArchive(&lockedOpen, &lockedHandle);
        std::lock_guard<std::mutex> hold(dialog.lock);
        dialog.done = true;
        dialog.changed.notify_all();
    });
    {
        std::unique_lock<std::mutex> hold(dialog.lock);
        // A stalled pool never answers: past the bound, the test lets it start another worker so
        // that the thread can end, and fails.
        const bool answered = dialog.changed.wait_for(hold, std::chrono::seconds(30), [&] { return dialog.done; });
        EXPECT_TRUE(answered) << "the nested call waited for a worker that could never come free";
        if (!answered) pool.SetMaxWorkers(2);
    }
    opener.join();
    EXPECT_EQ(dialog.nestedOpen, 0);
    EXPECT_EQ(dialog.nestedClose, 0);
    EXPECT_EQ(lockedResult.load(), 0);
    EXPECT_EQ(pool.Pids().size(), 1u) << "the waiting call's worker served the nested one";
    AMP_CloseInfo close{};
    EXPECT_EQ(a->CloseArchive(lockedHandle, &close), 0);
    EXPECT_TRUE(faults_.empty());
}

// An archive lives in the worker that opened it: when that worker is killed while idle, every call
// on the archive answers the fault code without blaming the plug-in, and the archive opens again
// in a new worker.
TEST_F(IsolationTest, AnArchiveWhoseWorkerWasKilledAnswersTheFaultCode) {
    Install("faulty", "ID_AFaulty.apl");
    Start();
    auto archive = Make("kill.fla", "FLA");
    AM_PlugIn* a = Manager().GetArchive(0);
    const std::string path = archive->path.string();
    AMP_OpenInfo open{0, path.c_str(), nullptr, nullptr};
    int32_t handle = 0;
    ASSERT_EQ(a->OpenArchive(&open, &handle), 0);
    AMP_ArchiveInfo info{};
    ASSERT_EQ(a->GetArchiveInfo(handle, &info), 0);
    const AMP_FileInfo member = info.members[0];
    for (pid_t pid : Manager().GetWorkerPool()->Pids()) KillAndWait(pid);
    char buffer[4] = {};
    AMP_DecodeInfo target{0, nullptr, buffer, nullptr, nullptr};
    EXPECT_EQ(a->FileDecode(handle, &member, &target), -12);
    EXPECT_EQ(a->GetArchiveInfo(handle, &info), -12);
    AMP_CloseInfo close{};
    EXPECT_EQ(a->CloseArchive(handle, &close), -12);
    EXPECT_EQ(a->CloseArchive(handle, &close), AMP_E_BAD_ARGUMENT) << "the id is gone";
    int32_t again = 0;
    ASSERT_EQ(a->OpenArchive(&open, &again), 0);
    ASSERT_EQ(a->GetArchiveInfo(again, &info), 0);
    EXPECT_EQ(a->FileDecode(again, &info.members[0], &target), 0);
    EXPECT_EQ(std::string(buffer, 4), "DATA");
    EXPECT_EQ(a->CloseArchive(again, &close), 0);
    EXPECT_TRUE(faults_.empty());
    EXPECT_EQ(Zombies(), 0);
}

// Making an archive, adding, renaming and deleting members, and decoding one step by step give
// the same codes, listings, progress and bytes in a worker as in the program.
TEST_F(IsolationTest, ArchiveChangesAndSteppedDecodesEqualTheDirectPath) {
    Manager().AddPlugInFolder(W(fs::path(LUMVUE_CODEC_PLUGINS)).c_str());
    Start();
    AM_PlugIn* zip = Manager().FindArchivePlugIn(L"ZIP");
    ASSERT_NE(zip, nullptr);
    const std::string big = std::string(3 << 20, 'a') + "end";  // several steps
    const fs::path first = dir_ / "a.txt", second = dir_ / "b.txt";
    std::ofstream(first, std::ios::binary) << big;
    std::ofstream(second, std::ios::binary) << "bee";
    struct Outcome {
        std::vector<int64_t> codes;  // codes, counts and progress in call order
        std::vector<std::string> listings;
        std::string bytes;
    } outcomes[2];
    auto record = [](void* c, int64_t done, int64_t total) -> int32_t {
        static_cast<Outcome*>(c)->codes.insert(static_cast<Outcome*>(c)->codes.end(), {done, total});
        return 1;
    };
    for (int isolated = 0; isolated < 2; ++isolated) {
        Manager().SetHandleExceptions(isolated != 0);
        Outcome& o = outcomes[isolated];
        auto list = [&](int32_t handle) {
            AMP_ArchiveInfo info{};
            o.codes.push_back(zip->GetArchiveInfo(handle, &info));
            std::string text = std::to_string(info.flags) + ":";
            for (uint32_t i = 0; i < info.count; ++i)
                text += std::string(info.members[i].name) + "," + std::to_string(info.members[i].size) + "," +
                        std::to_string(info.members[i].crc32) + ";";
            o.listings.push_back(text);
            return std::vector<AMP_FileInfo>(info.members, info.members + info.count);
        };
        const std::string path = (dir_ / ("made" + std::to_string(isolated) + ".zip")).string();
        AMP_CreateInfo create{0, path.c_str(), zip->GetFormats()[0].formatId, nullptr, nullptr};
        int32_t handle = 0;
        o.codes.push_back(zip->CreateArchive(&create, &handle));
        AMP_AddParams params{};
        uint32_t size = sizeof params;
        o.codes.push_back(zip->GetDefaultAddParams(create.formatId, &size, &params));
        const std::string a = first.string(), b = second.string(), missing = (dir_ / "missing").string();
        const char* sources[] = {a.c_str(), b.c_str(), nullptr};
        const char* names[] = {"a.txt", "sub\\b.txt", nullptr};
        AMP_AddInfo add{0, sources, names, record, &o};
        int32_t added = -1;
        o.codes.push_back(zip->AddFiles(handle, &params, &add, &added));
        o.codes.push_back(added);
        const char* missingSources[] = {missing.c_str(), nullptr};
        const char* missingNames[] = {"missing", nullptr};
        AMP_AddInfo addMissing{0, missingSources, missingNames, nullptr, nullptr};
        o.codes.push_back(zip->AddFiles(handle, &params, &addMissing, &added));
        std::vector<AMP_FileInfo> members = list(handle);
        if (members.size() == 2) {
            const AMP_FileInfo* renamed[] = {&members[0]};
            AMP_RenameInfo rename{0, 1, renamed, "renamed.txt\0", nullptr, nullptr};
            o.codes.push_back(zip->RenameFiles(handle, &rename));
            members = list(handle);
        }
        if (members.size() == 2) {
            const AMP_FileInfo* gone[] = {&members[1]};
            AMP_DeleteInfo remove{0, 1, gone, nullptr, nullptr};
            o.codes.push_back(zip->DeleteFiles(handle, &remove));
        }
        AMP_CloseInfo close{};
        o.codes.push_back(zip->CloseArchive(handle, &close));

        AMP_OpenInfo open{0, path.c_str(), nullptr, nullptr};
        o.codes.push_back(zip->OpenArchive(&open, &handle));
        members = list(handle);
        if (members.size() == 1) {
            std::string buffer(members[0].size, '\0');
            AMP_DecodeInfo target{0, nullptr, buffer.data(), nullptr, nullptr};
            int32_t decode = 0;
            o.codes.push_back(zip->FileDecodeStart(handle, &decode, &members[0], &target));
            AMP_DecodeProgress progress{};
            // Each step's bytes are in the buffer when it answers.
            for (int step = 0; step < 10000 && (progress.done < progress.total || step == 0); ++step) {
                o.codes.push_back(zip->FileDecodeStep(decode, &progress));
                if (o.codes.back() != 0) break;
                o.codes.insert(o.codes.end(), {progress.done, progress.total});
                o.bytes += std::to_string(buffer.compare(0, progress.done, big, 0, progress.done)) + " ";
            }
            o.codes.push_back(zip->FileDecodeStop(decode));
            o.bytes += buffer;
        }
        o.codes.push_back(zip->CloseArchive(handle, &close));
    }
    EXPECT_EQ(outcomes[0].codes, outcomes[1].codes);
    EXPECT_EQ(outcomes[0].listings, outcomes[1].listings);
    EXPECT_TRUE(outcomes[0].bytes == outcomes[1].bytes);
    ASSERT_EQ(outcomes[1].listings.size(), 3u);
    EXPECT_NE(outcomes[1].listings[1].find("renamed.txt"), std::string::npos);
    EXPECT_EQ(outcomes[1].listings[2].find("b.txt"), std::string::npos);
    EXPECT_TRUE(outcomes[1].bytes.ends_with(big));
    EXPECT_TRUE(faults_.empty());
}

// Members of the ZIP fixtures decode to the same bytes and codes in a worker as in the program,
// to memory and to a file (members of encrypted archives answer the same missing-password code).
TEST_F(IsolationTest, ArchiveMembersEqualTheDirectPath) {
    Manager().AddPlugInFolder(W(fs::path(LUMVUE_CODEC_PLUGINS)).c_str());
    Start();
    AM_PlugIn* zip = Manager().FindArchivePlugIn(L"ZIP");
    ASSERT_NE(zip, nullptr);
    int members = 0, progressed = 0, asked = 0;
    // Opened without a password callback, and with one that answers "pw" (the encrypted fixtures').
    for (const uint32_t flags : {0u, uint32_t(AMP_OPEN_PASSWORD_CALLBACK)})
    for (const auto& entry : fs::directory_iterator(fs::path(LUMVUE_SOURCE_DIR) / "Plug-Ins/Codecs/AM_Zip/fuzz/corpus")) {
        const std::string path = entry.path().string();
        struct Outcome {
            std::vector<int32_t> codes;
            std::string bytes;
            std::vector<int64_t> progress;  // done and total of each call; the last call cancels
            std::vector<std::string> asked;  // flags and prompt of each password request
        } outcomes[2];
        for (int isolated = 0; isolated < 2; ++isolated) {
            Manager().SetHandleExceptions(isolated != 0);
            AMP_OpenInfo open{flags, path.c_str(),
                              [](void* c, uint32_t asked, const char* prompt, uint32_t size, char* buffer) -> int32_t {
                                  static_cast<Outcome*>(c)->asked.push_back(std::to_string(asked) + " " + prompt);
                                  std::snprintf(buffer, size, "pw");
                                  return AMP_OK;
                              },
                              &outcomes[isolated]};
            int32_t handle = 0;
            Outcome& o = outcomes[isolated];
            o.codes.push_back(zip->OpenArchive(&open, &handle));
            if (o.codes.back() != 0) continue;
            AMP_ArchiveInfo info{};
            o.codes.push_back(zip->GetArchiveInfo(handle, &info));
            const std::vector<AMP_FileInfo> list(info.members, info.members + info.count);
            for (const AMP_FileInfo& m : list) {
                if (m.flags & AMP_FILE_FOLDER) continue;
                std::string memory(m.size, '\0');
                AMP_DecodeInfo toMemory{0, nullptr, memory.data(), nullptr, nullptr};
                o.codes.push_back(zip->FileDecode(handle, &m, &toMemory));
                if (o.codes.back() == 0) o.bytes += memory;
                const std::string target = (dir_ / ("member" + std::to_string(isolated))).string();
                AMP_DecodeInfo toFile{0, target.c_str(), nullptr, nullptr, nullptr};
                o.codes.push_back(zip->FileDecode(handle, &m, &toFile));
                if (o.codes.back() == 0) o.bytes += ReadFile(target);
                fs::remove(target);
                // With a progress callback that lets the first call through and cancels the next.
                AMP_DecodeInfo withProgress{0, nullptr, memory.data(),
                                            [](void* c, int64_t done, int64_t total) -> int32_t {
                                                auto* seen = static_cast<std::vector<int64_t>*>(c);
                                                seen->insert(seen->end(), {done, total});
                                                return seen->size() <= 2;
                                            },
                                            &o.progress};
                o.codes.push_back(zip->FileDecode(handle, &m, &withProgress));
                members += isolated;
            }
            AMP_CloseInfo close{};
            zip->CloseArchive(handle, &close);
        }
        EXPECT_EQ(outcomes[0].codes, outcomes[1].codes) << path;
        EXPECT_TRUE(outcomes[0].bytes == outcomes[1].bytes) << path;
        EXPECT_EQ(outcomes[0].progress, outcomes[1].progress) << path;
        EXPECT_EQ(outcomes[0].asked, outcomes[1].asked) << path;
        progressed += !outcomes[1].progress.empty();
        asked += !outcomes[1].asked.empty();
    }
    EXPECT_GE(members, 4);
    EXPECT_GE(progressed, 1) << "the callback was heard";
    EXPECT_GE(asked, 1) << "the encrypted fixtures asked for their password";
    EXPECT_TRUE(faults_.empty());
}

// A changed decoder setting reaches the decodes that run in workers: reloading the options retires
// the workers, which read the settings only when they start.
TEST_F(IsolationTest, ReloadedOptionsReachAWorkerStartedBefore) {
    const fs::path jpeg = dir_ / "turned.jpg";
    // Stored 40 x 20, tagged to be turned a quarter (orientation 6).
    ASSERT_EQ(std::system(("convert -size 40x20 xc:red '" + jpeg.string() + "' && exiftool -q -overwrite_original "
                           "-Orientation=6 -n '" + jpeg.string() + "'").c_str()),
              0);
    Manager().AddPlugInFolder(W(fs::path(LUMVUE_CODEC_PLUGINS)).c_str());
    Start();
    const auto f = Make("turned.jpg", ReadFile(jpeg));
    const Decoded upright = Decode(*f);
    ASSERT_TRUE(upright.isolated);
    ASSERT_EQ(upright.page, 0);
    EXPECT_EQ(upright.pageInfo.width, 20);
    EXPECT_EQ(upright.pageInfo.height, 40);
    ASSERT_FALSE(Manager().GetWorkerPool()->Pids().empty()) << "the worker stays for the next decode";

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Vyk Systems\\PlugIns\\IDE_VykStd", 0, nullptr, 0,
                              KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const DWORD off = 0;
    ASSERT_EQ(RegSetValueExW(key, L"ExifRotate", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off),
              ERROR_SUCCESS);
    RegCloseKey(key);
    Manager().ReloadDecoderOptions();
    EXPECT_TRUE(Manager().GetWorkerPool()->Pids().empty()) << "the idle worker ends at once";

    const Decoded stored = Decode(*f);
    ASSERT_TRUE(stored.isolated);
    ASSERT_EQ(stored.page, 0);
    EXPECT_EQ(stored.pageInfo.width, 40);
    EXPECT_EQ(stored.pageInfo.height, 20);
}

// A caller that finds every worker busy waits for one to come free before another is started:
// a burst of short calls shares the workers there are, and only a caller that waited past the
// pool's patience gets a worker of its own beside the busy ones.
TEST_F(IsolationTest, ABusyWorkerIsWaitedForBeforeAnotherStarts) {
    Install("faulty", "ID_AFaulty.apl");
    Start();
    WorkerPool& pool = *Manager().GetWorkerPool();
    struct Row {
        std::chrono::milliseconds patience;
        size_t workers;
    };
    for (const Row& row : {Row{std::chrono::seconds(30), 1}, Row{std::chrono::milliseconds(0), 2}}) {
        SCOPED_TRACE(row.patience.count());
        pool.RetireAll();
        pool.SetStartPatience(row.patience);
        WorkerPool::Lease first = pool.Acquire();
        ASSERT_TRUE(first.worker);
        const pid_t firstPid = first.worker->Pid();
        std::atomic<bool> asking{false};
        // The second lease lives and ends on its own thread: a call lock is let go where it was
        // taken.
        pid_t secondPid = 0;
        std::thread other([&] {
            asking = true;
            WorkerPool::Lease second = pool.Acquire();
            if (second.worker) secondPid = second.worker->Pid();
        });
        while (!asking) std::this_thread::yield();
        if (row.workers == 1) {
            // Long past the time the pool took to start a second worker before it waited.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            first = WorkerPool::Lease();
        }
        other.join();
        ASSERT_NE(secondPid, 0);
        EXPECT_EQ(secondPid == firstPid, row.workers == 1);
        first = WorkerPool::Lease();
        // Asked with no lease held: the pool's lock is never taken under a worker's call lock.
        EXPECT_EQ(pool.Pids().size(), row.workers);
    }
}

}  // namespace
}  // namespace IsolationTests_cpp
