// The importer over 500 JPEGs of 2 MiB (no rename, no backup, catalogue on) beside its peer in the
// same run: `cp` of the same files and our catalogue scan of the copies; and the read-back that
// verifies a copy before its original goes, beside one plain read of the copies.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../tests/ImportTestFrame.h"
#include "Data/BrowseAndScanManager.h"
#include "Data/BrowseParams.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Import/ImportFileListModel.h"
#include "Import/ImportSession.h"
#include "Import/Importer.h"
#include "Win/TextCodec.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 500;
constexpr size_t kFileSize = size_t(2) << 20;

using Frame = ImportScanFrame;

std::wstring Wide(const fs::path& path) { return win::Utf8ToWide(path.string()); }

// A card of 500 JPEGs of 2 MiB each (a JPEG's start, then bytes that differ from file to file).
struct Card {
    Card() {
        char templ[] = "/tmp/lumvue-importer-bench-XXXXXX";
        if (!mkdtemp(templ)) abort();
        root = templ;
        fs::create_directories(root / "card");
        std::string bytes(kFileSize, '\0');
        for (int i = 0; i < kFiles; ++i) {
            for (size_t at = 0; at < bytes.size(); ++at) bytes[at] = char((at * 131 + size_t(i) * 7) >> 3);
            bytes[0] = char(0xFF), bytes[1] = char(0xD8);
            char name[32];
            std::snprintf(name, sizeof name, "IMG_%04d.jpg", i);
            std::ofstream(root / "card" / name, std::ios::binary) << bytes;
        }
        manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg"); });
    }
    ~Card() { fs::remove_all(root); }
    void Empty(const fs::path& folder) {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }

    fs::path root;
    CDataManager manager;
    Frame frame{&manager};
};

Card& TheCard() {
    static Card card;
    return card;
}

void BM_ImportJpegs(benchmark::State& state) {
    Card& card = TheCard();
    for (auto _ : state) {
        state.PauseTiming();
        card.Empty(card.root / "photos");
        CImportSession session(&card.frame, Wide(card.root / "card").c_str(), CImportFileListModel::Factory());
        session.SetSourceKind(17);
        session.SetDestinationFolder(Wide(card.root / "photos").c_str());
        static_cast<CImportFileListModel*>(session.GetFileListController())->SetAllChecked(1);
        state.ResumeTiming();
        CImporter importer(&session);
        importer.Run();
        if (session.GetImportedCount() != kFiles) state.SkipWithError("not every file was imported");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}
BENCHMARK(BM_ImportJpegs)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The peer: the same files copied by cp, then catalogued by our scan.
void BM_CpThenScanNow(benchmark::State& state) {
    Card& card = TheCard();
    const fs::path target = card.root / "peer";
    for (auto _ : state) {
        state.PauseTiming();
        card.Empty(target);
        state.ResumeTiming();
        const std::string command = "cp '" + (card.root / "card").string() + "'/*.jpg '" + target.string() + "'";
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
        CDirRefTable items;
        for (const auto& entry : fs::directory_iterator(target)) items.Add(card.manager.GetDirEntry(Wide(entry.path())));
        CScanParam param;
        param.thumbnailsForFolders = 1;
        param.importExifMetadata = 1;
        card.frame.GetBrowseManager()->ScanNow(&param, nullptr, &items, false, {});
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}
BENCHMARK(BM_CpThenScanNow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// What a delete after import adds: each copy read back beside its source (the peer's copies,
// made by the benchmark before).
void BM_VerifyReadBack(benchmark::State& state) {
    Card& card = TheCard();
    CImportSession session(&card.frame, Wide(card.root / "card").c_str());
    for (auto _ : state)
        for (const auto& entry : fs::directory_iterator(card.root / "card"))
            if (!CImporter::ReadsBackEqual(Wide(entry.path()), Wide(card.root / "peer" / entry.path().filename()),
                                           session))
                state.SkipWithError("a copy differs");
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}
BENCHMARK(BM_VerifyReadBack)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Its peer: one plain read of the copies.
void BM_ReadCopiesOnce(benchmark::State& state) {
    Card& card = TheCard();
    std::vector<char> buffer(size_t(1) << 20);
    for (auto _ : state)
        for (const auto& entry : fs::directory_iterator(card.root / "peer")) {
            const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
            while (fd >= 0 && ::read(fd, buffer.data(), buffer.size()) > 0) {
            }
            if (fd >= 0) ::close(fd);
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * kFiles * int64_t(kFileSize));
}
BENCHMARK(BM_ReadCopiesOnce)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
