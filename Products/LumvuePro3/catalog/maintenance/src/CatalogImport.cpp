#include "Maintenance/CatalogImport.h"


#include "Catalog/tables/VolumeQuery.h"
#include "Data/CatalogSeam.h"
#include "Foundation/RegistryKey.h"
#include "Maintenance/CatalogExport.h"
#include "Shell/Folders.h"

namespace {

constexpr int32_t kCatalogDone = 513;
constexpr wchar_t kExportPath[] = L"ExportPath";

std::wstring WithoutTrailingSlashes(std::wstring path) {
    while (path.size() > 1 && path.back() == L'/') path.pop_back();
    return path;
}

// A folder as the catalog's documents name it: its volume's root "<Local\0A1B2C3D>" and the path
// below it; the status of the root's look-up (a folder on no volume stays empty).
int32_t VolumeRelativeText(ICatalog& catalog, const CVolumeQuery& volumes, const std::wstring& folder,
                           std::wstring& text) {
    text.clear();
    VolumeInfo volume;
    if (folder.empty() || !volumes.FindVolume(folder, volume)) return kCatalogDone;
    CDBFolderRootRec root;
    const int32_t status = catalog.GetFolderRootRecByPath(RootForVolume(volume).GetDisplayPath(), root);
    if (status != kCatalogDone) return status;
    text = MakeVolumeRelativePath(folder, volume.root, root.GetDisplayPath());
    return status;
}

}  // namespace

CCatalogImport::CCatalogImport(ICatalog& catalog, std::wstring catalogFolder, std::wstring keyPath,
                               const CPlugInManager* plugIns, const CVolumeQuery& volumes)
    : m_catalog(catalog),
      m_catalogFolder(WithoutTrailingSlashes(std::move(catalogFolder))),
      m_keyPath(keyPath.empty() ? std::wstring() : std::move(keyPath) + L"\\DBMaint"),
      m_plugIns(plugIns),
      m_volumes(volumes) {}

std::wstring CCatalogImport::RememberedPath() const {
    RegistryKey key;
    std::wstring path;
    if (!m_keyPath.empty() && key.Open(HKEY_CURRENT_USER, m_keyPath.c_str()) == ERROR_SUCCESS &&
        key.QueryStringValue(kExportPath, path) == ERROR_SUCCESS && !path.empty())
        return path;
    const size_t cut = m_catalogFolder.find_last_of(L'/');
    return cut == std::wstring::npos ? std::wstring(L"Export") : m_catalogFolder.substr(0, cut + 1) + L"Export";
}

unsigned CCatalogImport::CheckSource(const CatalogImportChoice& choice) const {
    // A file is read as an XML catalog, which the merge checks before it writes.
    return choice.fileMode ? 0 : CheckImportSource(choice.source, m_catalogFolder);
}

int32_t CCatalogImport::PairRoots(const CatalogImportChoice& choice, std::map<std::wstring, int64_t>& roots) {
    std::vector<CDBFolderRootRec> source, current;
    const int32_t status = m_catalog.GetImportFolderRoots(choice.fileMode ? 0 : 1, choice.source, source);
    if (status != kCatalogDone) return status;
    AddLocalDriveRoots(m_catalog, m_volumes);
    m_catalog.GetLocalFolderRootRecs(current);
    DriveMap map;
    if (PairSourceRoots(source, current, map) && m_mapDrives) m_mapDrives(source, current, map);
    roots = MergeRootMap(map);
    return status;
}

int32_t CCatalogImport::UserFolderTexts(std::wstring& documents, std::wstring& desktop) {
    if (m_folderTexts) return m_folderTexts(documents, desktop);
    int32_t status = VolumeRelativeText(m_catalog, m_volumes, shell::UserFolderPath(shell::UserFolder::Documents), documents);
    if (status == kCatalogDone)
        status = VolumeRelativeText(m_catalog, m_volumes, shell::UserFolderPath(shell::UserFolder::Desktop), desktop);
    return status;
}

int32_t CCatalogImport::Run(const CatalogImportChoice& choice, CCatalogImportPage& page) {
    m_status = kCatalogDone;
    m_imported = false;
    RegistryKey key;
    if (!m_keyPath.empty() && key.Open(HKEY_CURRENT_USER, m_keyPath.c_str()) == ERROR_SUCCESS)
        key.SetString(kExportPath, ImportRememberedFolder(choice.source, choice.fileMode).c_str());

    // The merge takes the catalog's exclusive mode for itself while it runs; the caller has
    // stopped every other user of the catalog (the exclusive operation of the menu).
    CatalogImport import;
    import.kind = choice.fileMode ? 0 : 1;
    import.source = choice.source;
    import.option = kCategoryIcon;
    page.SetRow(0, CCatalogImportPage::Row::running);
    if (m_plugIns) BuildImageTypeMap(*m_plugIns, import.imageTypes);
    m_status = PairRoots(choice, import.roots);
    // After the pairing, which made every fixed volume a root.
    if (m_status == kCatalogDone) m_status = UserFolderTexts(import.documents, import.desktop);
    const auto shown = [&page](int percent) {
        page.SetProgress(percent);
        return true;
    };
    if (m_status == kCatalogDone) m_status = m_catalog.ImportCatalog(import, shown);
    if (m_status != kCatalogDone) {
        page.SetRow(0, CCatalogImportPage::Row::failed);
        return m_status;
    }
    m_imported = true;
    page.SetRow(0, CCatalogImportPage::Row::done);
    if (!choice.optimise) return m_status;
    // The import stays when the optimisation after it fails.
    page.SetRow(1, CCatalogImportPage::Row::running);
    m_status = m_catalog.OptimizeCatalog(kOptimizeAll, shown);
    page.SetRow(1, m_status == kCatalogDone ? CCatalogImportPage::Row::done : CCatalogImportPage::Row::failed);
    return m_status;
}
