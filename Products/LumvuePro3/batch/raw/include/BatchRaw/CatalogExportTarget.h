// The export run's catalog in the program: an output the data manager gives an item for gets the
// source's catalog information and goes to the results table.
#pragma once

#include "BatchRaw/RawExportRun.h"

class CDataManager;
class CDirRefTable;

class CCatalogExportTarget : public IRawExportCatalog {
public:
    CCatalogExportTarget(CDataManager* manager, CDirRefTable* results) : m_manager(manager), m_results(results) {}
    bool RegisterOutput(const std::wstring& sourcePath, const std::wstring& outputPath) override;

private:
    CDataManager* m_manager;
    CDirRefTable* m_results;
};
