/*
 * Finds both files' items through the data manager and copies the source's catalog information to
 * the output. The output joins the results even when that copy failed, and only the return value
 * tells.
 */
#include "BatchRaw/CatalogExportTarget.h"

#include "Data/DataManager.h"
#include "Data/DirRefTable.h"
#include "Data/MetadataUtility.h"

bool CCatalogExportTarget::RegisterOutput(const std::wstring& sourcePath, const std::wstring& outputPath) {
    if (!m_manager) return true;  // no catalog: nothing to carry over
    const DirEntryRefCountPtr output = m_manager->GetDirEntry(outputPath);
    if (output.IsNull()) return false;
    const DirEntryRefCountPtr source = m_manager->GetDirEntry(sourcePath);
    const bool copied = !source.IsNull() && CMetadataUtility::CopyCatalogInfo(source, output);
    if (m_results) m_results->Add(output);
    return copied;
}
