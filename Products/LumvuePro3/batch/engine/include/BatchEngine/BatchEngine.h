// The batch edit engine, as far as the batch context makes it: bound to the frame the batch
// wizard was opened from and that frame's catalog data. Running an operation set over a file
// list, the preview run and their notifications come with the engine's own work.
#pragma once

class CDataManager;
class IBrowser;

class CBatchEngine {
public:
    CBatchEngine(IBrowser* frame, CDataManager* data) : m_pFrame(frame), m_pData(data) {}
    CBatchEngine(const CBatchEngine&) = delete;
    CBatchEngine& operator=(const CBatchEngine&) = delete;

    IBrowser* GetFrame() const { return m_pFrame; }
    CDataManager* GetDataManager() const { return m_pData; }

private:
    IBrowser* m_pFrame;
    CDataManager* m_pData;
};
