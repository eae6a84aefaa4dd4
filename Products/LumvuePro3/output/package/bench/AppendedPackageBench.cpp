// The packer's two kinds of add beside cp of the same bytes: appending a 1 GB entry from a file
// (the export's case: only the new data and the table are written), and inserting 100 MB in front
// of 1 GB of entries, which moves that 1 GB out to a temporary file and back.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "Package/AppendedPackage.h"
#include "ScratchFolder.h"
#include "Win/WidePath.h"
#include "WinTesting/RunProgram.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kMB = 1000 * 1000;

// A file of `size` bytes that are not all alike, written in 1 MB pieces.
void MakeFile(const fs::path& path, size_t size, char seed) {
    std::string piece(kMB, '\0');
    for (size_t i = 0; i < piece.size(); ++i) piece[i] = char(seed + i * 31 + (i >> 10));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (size_t done = 0; done < size; done += piece.size()) out.write(piece.data(), std::streamsize(std::min(piece.size(), size - done)));
}

// Starts each timed run with no dirty pages of the run before, so that no run pays for the
// writing back of another's.
void Settle() { ::sync(); }

bool Copy(const fs::path& from, const fs::path& to) {
    return wintest::RunProgram({"/bin/cp", from.string(), to.string()}).exitCode == 0;
}

struct Files {
    ScratchFolder folder;
    fs::path player = folder.path() / "player", big = folder.path() / "big.bin", front = folder.path() / "front.bin";
    fs::path packed = folder.path() / "packed";  // 1 GB in ten entries behind the player
    Files() {
        MakeFile(player, 4 * kMB, 'p');
        MakeFile(big, 1000 * kMB, 'b');
        MakeFile(front, 100 * kMB, 'f');
        fs::copy_file(player, packed);
        CAppendedPackage package;
        const fs::path piece = folder.path() / "piece.bin";
        MakeFile(piece, 100 * kMB, 'e');
        package.Open(win::WideOfPath(packed).c_str(), TRUE);
        for (int i = 0; i < 10; ++i) package.AddFile(-1, "entry", 5, win::WideOfPath(piece).c_str());
        package.Close();
        fs::remove(piece);
    }
};

Files& TheFiles() {
    static Files files;
    return files;
}

void AppendOneGigabyteEntry(benchmark::State& state) {
    Files& files = TheFiles();
    const fs::path out = files.folder.path() / "show";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(out);
        fs::copy_file(files.player, out);
        Settle();
        state.ResumeTiming();
        CAppendedPackage package;
        if (!package.Open(win::WideOfPath(out).c_str(), TRUE) ||
            !package.AddFile(-1, "music.wma", 9, win::WideOfPath(files.big).c_str()) || !package.Close())
            state.SkipWithError("add failed");
    }
    fs::remove(out);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(1000 * kMB));
}

void CpOfTheGigabyte(benchmark::State& state) {
    Files& files = TheFiles();
    const fs::path out = files.folder.path() / "copy";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(out);
        Settle();
        state.ResumeTiming();
        if (!Copy(files.big, out)) state.SkipWithError("cp failed");
    }
    fs::remove(out);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(1000 * kMB));
}

void InsertHundredMegabytesInFront(benchmark::State& state) {
    Files& files = TheFiles();
    const fs::path out = files.folder.path() / "show";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(out);
        fs::copy_file(files.packed, out);
        Settle();
        state.ResumeTiming();
        CAppendedPackage package;
        if (!package.Open(win::WideOfPath(out).c_str(), TRUE) ||
            !package.AddFile(0, "front", 5, win::WideOfPath(files.front).c_str()) || !package.Close())
            state.SkipWithError("insert failed");
    }
    fs::remove(out);
}

// The gigabyte moved twice, as the insertion moves its tail out and back.
void TwoCpsOfTheGigabyte(benchmark::State& state) {
    Files& files = TheFiles();
    const fs::path out = files.folder.path() / "copy", back = files.folder.path() / "back";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(out);
        fs::remove(back);
        Settle();
        state.ResumeTiming();
        if (!Copy(files.big, out) || !Copy(out, back)) state.SkipWithError("cp failed");
    }
    fs::remove(out);
    fs::remove(back);
}

}  // namespace

BENCHMARK(CpOfTheGigabyte)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(AppendOneGigabyteEntry)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(InsertHundredMegabytesInFront)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
BENCHMARK(TwoCpsOfTheGigabyte)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3);
