// The fake catalog as the embedding's tests and benchmarks need it: file items that find their
// records by path and read back what they wrote, the field kinds of the program's catalog, and
// exiftool's reading of a file's tags.
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "Browser/EmbedInFiles.h"
#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "FakeCatalog.h"

// The fake catalog with the asset records' own requests: a file item finds its record by its path,
// and what it writes back reaches the waiting list.
struct EmbedCatalog : FakeCatalog {
    std::map<std::wstring, int64_t> byPath;  // the assets' files
    // The columns the assets wrote, read back as the catalog holds them.
    struct Kept {
        std::wstring caption, author, notes;
        int32_t rating = 0;
    };
    std::map<int64_t, Kept> kept;
    int32_t LoadAsset(const std::wstring& path, uint32_t word1, uint32_t word2, CDBAssetRec& record) override {
        const auto found = byPath.find(path);
        if (found == byPath.end()) return 512;
        record.AssetID = found->second;
        if (const auto k = kept.find(found->second); k != kept.end()) {
            record.Caption = k->second.caption, record.Author = k->second.author, record.Notes = k->second.notes;
            record.Rating = k->second.rating;
        }
        if (word2 & AssetMask2::DatabaseUpdateOff)
            record.DatabaseUpdateOff = offlineEdited.contains(found->second) ? kDBYes : kDBNo;
        record.MarkRead(word1, word2);
        return kCatalogCreated;
    }
    int32_t WriteAsset(CDBAssetRec& record, bool) override {
        kept[record.AssetID] = {record.Caption, record.Author, record.Notes, record.Rating};
        return EditAsset(record) == kCatalogCreated ? kCatalogCreated : 512;
    }
};

// Every folder lies under a catalogued root, so that items find their catalog records.
struct RootedDataManager : CDataManager {
    using CDataManager::CDataManager;
    int64_t GetRootID(const std::wstring&, const std::wstring&, FolderKind, bool, bool*) override { return 1; }
};

// The kinds the program's catalog gives the eight fields written (the fake catalog lists none).
inline void GiveTheFieldsTheirKinds(CMetadataHandler& handler) {
    for (const auto& [field, kind] : {std::pair{17, MetadataField::kText}, {18, MetadataField::kDateTime},
                                     {19, MetadataField::kText}, {20, MetadataField::kText}, {21, MetadataField::kInteger},
                                     {22, MetadataField::kOpenList}, {23, MetadataField::kText}, {24, MetadataField::kYesNo}})
        handler.GetField(field)->SetKind(kind);
}

// What exiftool reads of a tag of `file` (-n: numbers as stored, list items joined by ", ").
inline std::string ExiftoolRead(const std::filesystem::path& file, const std::string& tag) {
    std::string out;
    if (FILE* pipe = ::popen(("exiftool -s3 -n -sep ', ' -" + tag + " '" + file.string() + "'").c_str(), "r")) {
        char buffer[512];
        while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
        ::pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}
