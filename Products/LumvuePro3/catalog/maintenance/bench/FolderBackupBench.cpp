// A folder backup of 200 pictures of 2 MB (400 MB) between two folders of one volume: the whole
// run (unit record, copies with their records, set file, catalog copy and archive) beside `cp -r`
// of the same tree in the same program (goal: at most 1.15 times the copy). Each unit folder is
// removed between runs, outside the timing. And the restore of such a unit back over the pictures'
// places (archive unpacked, drives checked, thumbnail tables, pictures, the swap; goal: at most
// 1.2 times the copy).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BackupTestCatalog.h"
#include "CodecPlugIns.h"
#include "Maintenance/Backup.h"
#include "Maintenance/Restore.h"
#include "ScratchFolder.h"
#include "Shell/FileOperations.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 200;
constexpr size_t kPictureBytes = size_t(2) << 20;

struct Silent : CBackupQuestions {
    int Ask(unsigned, const std::wstring&, unsigned) override { return kBackupAnswerOK; }
};
struct NoPage : CBackupProgress {
    void SetRange(int) override {}
    bool SetPosition(int) override { return true; }
    void MarkStep(int) override {}
    void SetThirdStepUsed(bool) override {}
    void SetStatus(unsigned) override {}
};

struct Library {
    Library() {
        if (!catalog.Open(scratch.path() / "catalog")) return;
        for (int i = 0; i < kPictures; ++i)
            catalog.AddPicture(Pictures() / std::to_string(i % 4) / ("IMG_" + std::to_string(i) + ".JPG"), kPictureBytes);
        fs::create_directories(Backups());
        ready = true;
    }
    fs::path Pictures() const { return scratch.path() / "pictures"; }
    fs::path Backups() const { return scratch.path() / "backups"; }
    ScratchFolder scratch;
    BackupTestCatalog catalog;
    bool ready = false;
};

Library& TheLibrary() {
    static Library library;
    return library;
}

CPlugInManager& ZipPlugIns() {
    static const std::unique_ptr<CPlugInManager> manager = MakePlugInManager(LUMVUE_CODEC_PLUGINS);
    return *manager;
}

void BM_FolderBackup(benchmark::State& state) {
    Library& library = TheLibrary();
    if (!library.ready) return state.SkipWithError("no catalog");
    Silent questions;
    // The plug-in is loaded once a program, before the first backup.
    CPlugInManager& plugIns = ZipPlugIns();
    for (auto _ : state) {
        CBackup backup(library.catalog.Catalog(), library.catalog.Folder().wstring(), {}, &plugIns, questions);
        backup.NewSet(L"", kBackupSetOneFolder | 0x40, library.Pictures().wstring());
        std::wstring path = library.Backups().wstring();
        backup.MakeUniqueBackupFolder(path);
        backup.CurrentUnit().Location = path;
        backup.ComputeBackupSize();
        NoPage page;
        if (backup.Run(page) != 1) return state.SkipWithError("the backup failed");
        state.PauseTiming();
        shell::DeleteTree(win::PathOfWide(path));
        ::sync();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPictures * int64_t(kPictureBytes));
}
BENCHMARK(BM_FolderBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

struct NoRestorePage : CRestoreProgress {
    void SetRange(int, int) override {}
    bool SetProgress(int) override { return true; }
    void SetStepIcon(int, int) override {}
    void DisableClose() override {}
    void SetStepRow(int, unsigned) override {}
};

// One folder unit of the pictures, made once for the restores.
bool MadeRestoreUnit(Library& library) {
    static const bool made = [&] {
        Silent questions;
        CBackup backup(library.catalog.Catalog(), library.catalog.Folder().wstring(), {}, &ZipPlugIns(), questions);
        backup.NewSet(L"", kBackupSetOneFolder | 0x40, library.Pictures().wstring());
        std::wstring path = (library.Backups() / "restore").wstring();
        fs::create_directories(win::PathOfWide(path));
        backup.MakeUniqueBackupFolder(path);
        backup.CurrentUnit().Location = path;
        backup.ComputeBackupSize();
        NoPage page;
        return backup.Run(page) == 1;
    }();
    return made;
}

void BM_FolderRestore(benchmark::State& state) {
    Library& library = TheLibrary();
    VolumeInfo volume;
    if (!library.ready || !MadeRestoreUnit(library) || !FindVolume(library.Pictures().wstring(), volume))
        return state.SkipWithError("no backup");
    const CFixedVolumeQuery volumes({volume});
    Silent questions;
    for (auto _ : state) {
        CRestore restore(library.catalog.Catalog(), library.catalog.Folder().wstring(), {}, &ZipPlugIns(), questions,
                         nullptr);
        restore.SetVolumeQuery(&volumes);
        restore.LoadBackupList();
        if (restore.Units().empty()) return state.SkipWithError("no unit");
        restore.SelectUnit(restore.Units()[0].UnitID);
        NoRestorePage page;
        if (!restore.Run(page) || restore.HasLogEntries()) return state.SkipWithError("the restore failed");
        state.PauseTiming();
        ::sync();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPictures * int64_t(kPictureBytes));
}
BENCHMARK(BM_FolderRestore)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

void BM_CopyTreeWithCp(benchmark::State& state) {
    Library& library = TheLibrary();
    if (!library.ready) return state.SkipWithError("no catalog");
    const fs::path target = library.Backups() / "cp";
    const std::string command = "cp -r '" + library.Pictures().string() + "' '" + target.string() + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) return state.SkipWithError("cp failed");
        state.PauseTiming();
        shell::DeleteTree(target);
        ::sync();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPictures * int64_t(kPictureBytes));
}
BENCHMARK(BM_CopyTreeWithCp)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
