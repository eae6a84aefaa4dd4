// A frame over a test's data manager, as the import's tests give their sessions.
#pragma once

#include "Browser/IBrowser.h"

class CDataManager;

class ImportTestFrame : public IBrowser {
public:
    explicit ImportTestFrame(CDataManager* data) : m_data(data) {}
    CDataManager* GetDataManager() override { return m_data; }

private:
    CDataManager* m_data;
};
