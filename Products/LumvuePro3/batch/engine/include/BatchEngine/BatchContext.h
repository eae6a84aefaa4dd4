// What the batch wizard's pages share while it is open: one batch engine and one profile
// manager, each made on its first request (a wizard that never previews or runs makes no engine)
// and destroyed with the context. The pages use it on the user-interface thread only.
#pragma once

#include "BatchEngine/BatchEngine.h"
#include "BatchProfileSet/BatchProfileManager.h"

class CBatchContext {
public:
    // Neither is owned: the frame the wizard was opened from and its catalog data.
    CBatchContext(IBrowser* frame, CDataManager* data) : m_pFrame(frame), m_pData(data) {}
    ~CBatchContext();
    CBatchContext(const CBatchContext&) = delete;
    CBatchContext& operator=(const CBatchContext&) = delete;

    // The engine, made with the frame and the data on the first call; null when it could not be
    // allocated (the next call tries again).
    CBatchEngine* GetEngine();
    // The same for the profile manager.
    BatchProfileManager* GetProfileManager();

private:
    IBrowser* m_pFrame;
    CDataManager* m_pData;
    CBatchEngine* m_pEngine = nullptr;
    BatchProfileManager* m_pProfileManager = nullptr;
};
