// What the set-metadata tests share: a data manager over the in-memory catalog whose JPEGs hold
// EXIF and IPTC and whose PNGs EXIF alone, and small catalogued pictures made by ImageMagick.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "Data/Asset.h"
#include "Metadata/MetadataKinds.h"
#include "PropsFixture.h"
#include "Win/TextCodec.h"

// The image types the catalog gives the tests' JPEGs and PNGs.
constexpr uint32_t kSetMetadataJpegType = 7, kSetMetadataPngType = 8;

// Opens the manager's catalog with ".jpg" files as images of a type that holds EXIF and IPTC, and
// ".png" files of one that holds EXIF alone (the PNG encoder writes no IPTC).
inline void OpenJpegCatalog(CDataManager& manager) {
    DataManagerHooks hooks{};
    hooks.CanOpenCatalog = [] { return true; };
    SetDataManagerHooks(hooks);
    manager.SetImageTest([](const std::wstring& name) { return name.ends_with(L".jpg") || name.ends_with(L".png"); });
    MetadataTypeID exif, iptc;
    std::memcpy(exif.data(), &md::kExif, exif.size());
    std::memcpy(iptc.data(), &md::kIptc, iptc.size());
    manager.SetMetadataFormats({{{kSetMetadataJpegType, {exif, iptc}}, {kSetMetadataPngType, {exif}}}});
    manager.OpenDatabase();
}

// A picture of 16 × 12 pixels in the format of its extension, catalogued; a JPEG or PNG gets its
// type.
inline DirEntryRefCountPtr MakeCataloguedPhoto(PropsCatalog& catalog, CDataManager& manager,
                                               const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    if (std::system(("convert -size 16x12 gradient:red-blue '" + path.string() + "'").c_str()) != 0) return {};
    const std::wstring wide = win::Utf8ToWide(path.string());
    catalog.AddAsset(wide, {});
    DirEntryRefCountPtr item = manager.GetDirEntry(wide);
    const bool png = path.extension() == ".png";
    if (item && (png || path.extension() == ".jpg")) {
        CDBAssetRec typed;
        typed.ImageType = png ? kSetMetadataPngType : kSetMetadataJpegType;
        typed.PresentMask[0] = AssetMask1::ImageType;
        item->GetAsset()->MergeFrom(typed);
    }
    return item;
}
