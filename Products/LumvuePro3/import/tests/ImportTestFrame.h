// A frame over a test's data manager, as the import's tests give their sessions.
#pragma once

#include "Browser/IBrowser.h"
#include "Data/BrowseAndScanManager.h"

class CDataManager;

class ImportTestFrame : public IBrowser {
public:
    explicit ImportTestFrame(CDataManager* data) : m_data(data) {}
    CDataManager* GetDataManager() override { return m_data; }

private:
    CDataManager* m_data;
};

// The same, whose catalogue scans run over the test's data manager (as an importer run needs).
class ImportScanFrame : public ImportTestFrame {
public:
    explicit ImportScanFrame(CDataManager* data) : ImportTestFrame(data), m_scanner(data) {}
    CBrowseAndScanManager* GetBrowseManager() override { return &m_scanner; }

private:
    CBrowseAndScanManager m_scanner;
};
