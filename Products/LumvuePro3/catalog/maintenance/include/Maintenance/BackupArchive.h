// The catalog archive "LumvueDB.zip" of a backup unit, written by the archive plug-in that
// creates ZIP archives.
#pragma once

#include <cstdint>
#include <string>

class CPlugInManager;

inline constexpr wchar_t kBackupArchiveName[] = L"LumvueDB.zip";

// The first loaded archive plug-in that creates archives (capability 0x2) with a format
// entry named "ZIP" in any case whose flags have 0x1 or 0x4: its index and format id.
bool FindZipArchivePlugIn(const CPlugInManager& plugIns, int* index, uint32_t* formatId);

// Packs the catalog copy's tables of the work folder (SelectArchiveFiles) flat into
// "LumvueDB.zip" there and deletes each zipped file once the archive is closed. A failed add
// or close deletes the archive and keeps the files; false then, or without a ZIP plug-in
// (nothing written).
bool ZipCatalogCopy(const CPlugInManager& plugIns, const std::wstring& workFolder);
