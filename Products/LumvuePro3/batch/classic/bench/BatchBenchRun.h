// What a batch operation's benchmark runs over: the pictures "in/p<i>.jpg" of a fixture folder as
// the items of a catalog, the tables a run fills, and the folder "ours" that it writes into.
#pragma once

#include <filesystem>
#include <string>

#include "CodecPlugIns.h"
#include "Data/DataManager.h"
#include "Data/DirRefTable.h"
#include "FakeCatalog.h"
#include "Win/TextCodec.h"

inline std::filesystem::path BenchPicture(const std::filesystem::path& fixture, int i) {
    return fixture / "in" / ("p" + std::to_string(i) + ".jpg");
}

struct BatchBenchRun {
    BatchBenchRun(const std::filesystem::path& fixture, int pictures) : out(fixture / "ours") {
        CodecPlugIns();
        for (int i = 0; i < pictures; ++i)
            items.Add(manager.GetDirEntry(win::Utf8ToWide(BenchPicture(fixture, i).string())));
        std::filesystem::create_directories(out);
    }
    std::wstring OutFolder() const { return win::Utf8ToWide(out.string()); }

    FakeCatalog catalog;
    CDataManager manager{&catalog};
    CDirRefTable items, changed, added, removed;
    const std::filesystem::path out;
};
