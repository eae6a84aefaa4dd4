#include "BatchEngine/BatchContext.h"

#include <new>

CBatchContext::~CBatchContext() {
    delete m_pEngine;
    m_pEngine = nullptr;
    delete m_pProfileManager;
    m_pProfileManager = nullptr;
}

CBatchEngine* CBatchContext::GetEngine() {
    if (!m_pEngine) m_pEngine = new (std::nothrow) CBatchEngine(m_pFrame, m_pData);
    return m_pEngine;
}

BatchProfileManager* CBatchContext::GetProfileManager() {
    if (!m_pProfileManager) {
        // The sets and the folder may fail to be made too; that is the same failure.
        try {
            m_pProfileManager = new BatchProfileManager;
        } catch (const std::bad_alloc&) {
            m_pProfileManager = nullptr;
        }
    }
    return m_pProfileManager;
}
