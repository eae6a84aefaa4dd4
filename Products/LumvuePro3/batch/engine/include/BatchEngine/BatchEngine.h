// The batch edit engine, as far as the batch context makes it: bound to the frame the batch
// wizard was opened from and that frame's catalog data. Running an operation set over a file
// list, the preview run and their notifications come with the engine's own work; writing each
// result is the output writer's.
#pragma once

#include <string>

#include "BatchEngine/BatchOutputWriter.h"

class CDataManager;
class IBrowser;

class CBatchEngine {
public:
    CBatchEngine(IBrowser* frame, CDataManager* data) : m_pFrame(frame), m_pData(data), m_writer(data, frame) {}
    CBatchEngine(const CBatchEngine&) = delete;
    CBatchEngine& operator=(const CBatchEngine&) = delete;

    IBrowser* GetFrame() const { return m_pFrame; }
    CDataManager* GetDataManager() const { return m_pData; }

    // The output's path and the writing of one result, as the output writer does them.
    bool GetOutputPath(int fileIndex, const std::wstring& inputPath, std::wstring& outputPath) {
        return m_writer.GetOutputPath(fileIndex, inputPath, outputPath);
    }
    int WriteOutput(const CDIBPtr& finalImage, Image* source, const std::wstring& inputPath, int fileIndex) {
        return m_writer.WriteOutput(finalImage, source, inputPath, fileIndex);
    }
    CBatchOutputWriter& GetOutputWriter() { return m_writer; }

private:
    IBrowser* m_pFrame;
    CDataManager* m_pData;
    CBatchOutputWriter m_writer;
};
