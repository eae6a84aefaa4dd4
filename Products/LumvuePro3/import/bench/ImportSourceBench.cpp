// The source chooser's drive look-ups over a desktop's mount table of 60 entries (a few disks and
// cards among snaps, cgroups and the kernel's own mounts): every drive kind listed and each drive
// labelled, beside parsing the same mountinfo text alone, which the look-ups start from.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Import/ImportSource.h"
#include "Win/TextCodec.h"

namespace {

namespace fs = std::filesystem;

// A fake /sys where 8:17 is removable, a /dev with the card's label, and the table's text.
struct Table {
    Table() {
        char templ[] = "/tmp/lumvue-source-bench-XXXXXX";
        if (!mkdtemp(templ)) abort();
        root = templ;
        fs::create_directories(root / "sys/dev/block/8:17");
        std::ofstream(root / "sys/dev/block/8:17/removable") << "1\n";
        fs::create_directories(root / "dev/disk/by-label");
        std::ofstream(root / "dev/sdb1") << "";
        fs::create_symlink("../../sdb1", root / "dev/disk/by-label/NIKON");
        sources.sysRoot = (root / "sys").string();
        sources.devRoot = (root / "dev").string();
        int id = 20;
        const auto line = [&](const std::string& device, const std::string& point, const std::string& type,
                              const std::string& source) {
            text += std::to_string(id++) + " 1 " + device + " / " + point + " rw,relatime - " + type + " " + source +
                    " rw\n";
        };
        line("8:1", "/", "ext4", "/dev/sda1");
        line("8:2", "/boot", "ext4", "/dev/sda2");
        line("8:3", "/home", "ext4", "/dev/sda3");
        line("8:17", "/media/u/CARD", "vfat", (root / "dev/sdb1").string());
        line("11:0", "/media/u/DISC", "iso9660", "/dev/sr0");
        line("0:60", "/mnt/nas", "nfs4", "nas:/export");
        for (const char* pseudo : {"proc", "sysfs", "devtmpfs", "devpts", "securityfs", "pstore", "bpf", "debugfs",
                                   "tracefs", "mqueue", "hugetlbfs", "configfs", "fusectl", "efivarfs", "autofs"})
            line("0:" + std::to_string(id), std::string("/sys/") + pseudo, pseudo, pseudo);
        for (int i = 0; i < 6; ++i) line("0:" + std::to_string(id), "/run/t" + std::to_string(i), "tmpfs", "tmpfs");
        for (int i = 0; i < 8; ++i)
            line("0:" + std::to_string(id), "/sys/fs/cgroup/c" + std::to_string(i), "cgroup2", "cgroup2");
        for (int i = 0; id < 80; ++i)
            line("7:" + std::to_string(i), "/snap/app" + std::to_string(i) + "/1", "squashfs", "/dev/loop" + std::to_string(i));
        desktop[L"/media/u/DISC"] = {L"Holiday 2009", L"HL-DT-ST DVDRAM", true};
        desktop[L"/media/u/CARD"] = {L"", L"Generic Card Reader", true};
    }
    ~Table() { fs::remove_all(root); }

    fs::path root;
    VolumeSources sources;
    DesktopMounts desktop;
    std::string text;
};

Table& TheTable() {
    static Table table;
    return table;
}

void BM_ImportDrivesAndLabels(benchmark::State& state) {
    Table& table = TheTable();
    for (auto _ : state) {
        const CImportDrives drives(ParseMountEntries(table.text), table.sources, table.desktop);
        size_t length = 0;
        for (int kind : {2, 3, 4, 5})
            for (const TDevice& drive : drives.EnumImportDrives(kind))
                length += drives.GetImportSourceLabel(drive.path, drive.kind).size();
        benchmark::DoNotOptimize(length);
    }
    state.counters["mounts"] = double(ParseMountEntries(table.text).size());
}
BENCHMARK(BM_ImportDrivesAndLabels)->Unit(benchmark::kMicrosecond);

// The peer: the same mountinfo text parsed, nothing more.
void BM_ParseMountInfo(benchmark::State& state) {
    Table& table = TheTable();
    for (auto _ : state) benchmark::DoNotOptimize(ParseMountEntries(table.text));
}
BENCHMARK(BM_ParseMountInfo)->Unit(benchmark::kMicrosecond);

}  // namespace
