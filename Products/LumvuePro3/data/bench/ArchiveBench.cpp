// Archives through the archive plug-in beside libzip itself on the same files: listing a zip of
// 10,000 members into file items (beside zip_get_num_entries + zip_stat_index), and decoding 100
// members of 64 KiB through the archive image source (beside zip_fopen_index + zip_fread).
// Archive calls run in the plug-in's worker process, whose processor time the "worker_ms"
// counter gives beside this process's own.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Data/ArchiveFolder.h"
#include "Data/DataManager.h"
#include "Data/DirRefTable.h"
#include "ImageDocument/ImageSource.h"
#include "PlugIns/PlugInManager.h"
#include "Win/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// Runs two zip jobs, each once through CArchiveFolder and once by direct libzip calls on the same
// file, so that the rows can be read in pairs. MakeZip supplies the archives, building one on
// first use and reusing it afterwards. The archive-side benchmarks call Host() before they
// construct a folder, because that loads the plug-ins and hands their manager to CArchiveFolder.
// They take a WorkerSeconds reading just before the timed loop and pass it to ReportWorkerTime
// after it.
constexpr int kListedMembers = 10000, kDecodedMembers = 100;

// A zip made once in the build tree by Python's zipfile.
fs::path MakeZip(const char* name, int members, int bytes) {
    const fs::path zip = fs::path(LUMVUE_BENCH_DATA) / name;
    // The file's existence alone decides reuse, so a change to the members, the size or the script
    // takes effect only once the old zip is deleted or renamed.
    if (fs::exists(zip)) return zip;
    fs::create_directories(zip.parent_path());
    // The fixed seed gives the members the same contents at each build. getrandbits(3) yields 0 to
    // 7, about three bits of information per byte, so deflate can shrink the data but still has
    // work to do. Members go round 50 folders: number 123 becomes d23/m00123.jpg.
    const std::string script = "import zipfile,random\nr=random.Random(5)\nz=zipfile.ZipFile('" + zip.string() +
                               "','w',zipfile.ZIP_DEFLATED)\nfor i in range(" + std::to_string(members) +
                               "):\n z.writestr('d%d/m%05d.jpg'%(i%50,i),bytes(r.getrandbits(3) for _ in range(" +
                               std::to_string(bytes) + ")))\nz.close()\n";
    const fs::path file = zip.parent_path() / "make-zip.py";
    FILE* out = std::fopen(file.c_str(), "w");
    std::fputs(script.c_str(), out);
    std::fclose(out);
    std::system(("python3 '" + file.string() + "'").c_str());
    return zip;
}

// The processor time of this process's children (the plug-in workers) so far, in seconds.
double WorkerSeconds() {
    double ticks = 0;
    std::error_code error;
    // Names under /proc that are not processes have no readable stat line and are passed over, as
    // is a process that ends during the walk.
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        std::string line;
        if (!std::getline(std::ifstream(entry.path() / "stat"), line)) continue;
        // The program name stands in parentheses and may itself hold spaces or a ')', so the
        // fields are counted from the last one.
        const size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(line.substr(close + 1));
        std::string state;
        long parent = 0, skipped = 0, user = 0, system = 0;
        fields >> state >> parent;
        // Direct children alone are counted, and one that has ended and been reaped drops out of
        // the sum. Two readings can be subtracted only while the same workers stay alive.
        if (parent != ::getpid()) continue;
        for (int i = 0; i < 9; ++i) fields >> skipped;  // process group to major faults of children
        // State and parent were fields 3 and 4, and the loop passed 5 to 13, which leaves 14 and
        // 15: user and system time in clock ticks.
        fields >> user >> system;
        ticks += double(user + system);
    }
    return ticks / double(::sysconf(_SC_CLK_TCK));
}

// kAvgIterations divides by the number of rounds. A rise from 1.20 s to 1.70 s over 10 rounds is
// 500 ms and shows as 50. Worker time used while the benchmark's timer is paused is included.
void ReportWorkerTime(benchmark::State& state, double before) {
    state.counters["worker_ms"] = benchmark::Counter((WorkerSeconds() - before) * 1e3, benchmark::Counter::kAvgIterations);
}

// Keeps the plug-in manager alive for the archive benchmarks. The steps are ordered: the registry
// folder is set before Init, the plug-in folder is added before LoadPlugIns, and CArchiveFolder
// gets the manager once the plug-ins are loaded.
struct ArchiveHost {
    ArchiveHost() {
        const fs::path root = fs::temp_directory_path() / "lumvue-archive-bench";
        fs::create_directories(root / "run");
        ::setenv("LUMVUE_REGISTRY_DIR", root.c_str(), 1);
        PlugInHostInfo host;
        host.maker = L"Vyk Systems";
        host.product = L"Lumvue Bench";
        host.versionText = L"3.0";
        host.defaultFolders = false;
        host.journalFolder = (root / "journal").string();
        plugIns.Init(host, 0);
        plugIns.SetQuietMode();
        plugIns.AddPlugInFolder(std::filesystem::path(LUMVUE_CODEC_PLUGINS).wstring().c_str());
        plugIns.LoadPlugIns();
        CArchiveFolder::InitArchiveFolders(&plugIns, win::Utf8ToWide((root / "run").string()));
    }
    CPlugInManager plugIns;
};

// Built on the first call and shared by later ones, so repeated runs of a benchmark do not load
// the plug-ins again.
ArchiveHost& Host() {
    static ArchiveHost host;
    return host;
}

void BM_ArchiveListing(benchmark::State& state) {
    Host();
    const std::wstring zip = win::Utf8ToWide(MakeZip("list-10000.zip", kListedMembers, 16).string());
    CDataManager manager;
    const double worker = WorkerSeconds();
    for (auto _ : state) {
        CArchiveFolder folder(manager, zip);
        int64_t items = 0;
        // The bound must match the modulus in MakeZip's script: d0 to d49 hold 200 members each,
        // 10,000 together.
        for (int d = 0; d < 50; ++d) {  // every folder of the archive, as a browse of each would
            CArchiveFolder inside(manager, zip + L"/d" + std::to_wstring(d));
            CDirRefTable table;
            inside.ListItems(table, false, false, nullptr);
            items += table.GetCount();
        }
        folder.Reset();  // the next round opens and reads the archive again
        benchmark::DoNotOptimize(items);
        // Reset is timed but this clean-up is not. The tables have gone out of scope by now, so
        // none of them still holds items.
        state.PauseTiming();
        manager.ForgetUnused();  // and makes its items anew
        state.ResumeTiming();
    }
    ReportWorkerTime(state, worker);
}
BENCHMARK(BM_ArchiveListing)->Unit(benchmark::kMillisecond);

void BM_LibzipListing(benchmark::State& state) {
    const std::string zip = MakeZip("list-10000.zip", kListedMembers, 16).string();
    for (auto _ : state) {
        // Opening inside the loop makes libzip read the archive's directory again each round, as
        // Reset does for the other side.
        zip_t* archive = zip_open(zip.c_str(), ZIP_RDONLY, nullptr);
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        int64_t bytes = 0;
        zip_stat_t st;
        for (zip_int64_t i = 0; i < count; ++i)
            if (zip_stat_index(archive, zip_uint64_t(i), 0, &st) == 0) bytes += int64_t(st.size);
        zip_discard(archive);
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_LibzipListing)->Unit(benchmark::kMillisecond);

void BM_ArchiveMemberDecode(benchmark::State& state) {
    Host();
    const std::wstring zip = win::Utf8ToWide(MakeZip("decode-100.zip", kDecodedMembers, 65536).string());
    CDataManager manager;
    // Made once outside the loop, so the rounds time the members and not the making of the folder
    // object.
    CArchiveFolder folder(manager, zip);
    std::vector<std::wstring> paths;
    for (int i = 0; i < kDecodedMembers; ++i) {
        wchar_t name[32];
        // Must follow the naming in MakeZip's script: i = 73 gives /d23/m00073.jpg.
        std::swprintf(name, 32, L"/d%d/m%05d.jpg", i % 50, i);
        paths.push_back(zip + name);
    }
    const double worker = WorkerSeconds();
    for (auto _ : state) {
        for (const std::wstring& path : paths) {
            // Asking for the total size makes the whole member available instead of just opening
            // it. The tests run left to right, so the size is asked for only after Open has
            // succeeded.
            std::unique_ptr<ImageSource> source = folder.OpenMemberImage(path, false);
            if (!source || !source->Open() || !source->EnsureAvailable(source->GetTotalSize()))
                state.SkipWithError("decode failed");
        }
    }
    state.SetItemsProcessed(state.iterations() * kDecodedMembers);
    ReportWorkerTime(state, worker);
}
BENCHMARK(BM_ArchiveMemberDecode)->Unit(benchmark::kMillisecond);

void BM_LibzipMemberDecode(benchmark::State& state) {
    const std::string zip = MakeZip("decode-100.zip", kDecodedMembers, 65536).string();
    // Index i is the order in which the script wrote the members, so both decoding benchmarks read
    // the same ones.
    zip_t* archive = zip_open(zip.c_str(), ZIP_RDONLY, nullptr);
    std::vector<uint8_t> buffer;
    for (auto _ : state) {
        for (int i = 0; i < kDecodedMembers; ++i) {
            zip_stat_t st;
            zip_stat_index(archive, zip_uint64_t(i), 0, &st);
            buffer.resize(st.size);  // a fresh buffer per member, as the image source has
            zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
            zip_fread(file, buffer.data(), st.size);
            zip_fclose(file);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    zip_discard(archive);
    state.SetItemsProcessed(state.iterations() * kDecodedMembers);
}
BENCHMARK(BM_LibzipMemberDecode)->Unit(benchmark::kMillisecond);

}  // namespace
