// The record the batch engine fills for every notification: what it is doing (the action id) and
// where (file, operation, progress). Each notification hands the receiver a copy of its own, so
// that a worker may go on rewriting its record while the user interface still reads the last one.
#pragma once

#include <cstdint>
#include <string>

class CBatchEngineCallbackParam {
public:
    enum ActionId : int32_t {
        ID_PROGRESS_UPDATED = 1,
        ID_ABOUT_TO_START_OPERATION = 2,
        ID_ABOUT_TO_STOP_OPERATION = 3,
        ID_ABOUT_TO_START_ENGINE = 4,
        ID_ABOUT_TO_STOP_ENGINE = 5,
        ID_ABOUT_TO_PROCESS_FILE = 6,
        ID_FILE_PROCESSING_DONE = 7,
        ID_ENGINE_STARTED = 8,
        ID_ENGINE_STOPPED = 9,
        ID_ENGINE_KILLED = 10,
        ID_OPERATION_STARTED = 11,
        ID_OPERATION_STOPPED = 12,
        ID_OPERATION_DONE = 13,
        ID_OPERATION_SET_STARTED = 14,
        ID_OPERATION_SET_STOPPED = 15,
        ID_OPERATION_SET_DONE = 16,
        ID_PROCESSED_IMAGE_AVAILABLE = 17,
        ID_FINAL_IMAGE_AVAILABLE = 18,
        ID_ENGINE_DETECTED_ERRORS = 19,
    };

    CBatchEngineCallbackParam() { Reset(); }

    // Every field at its reset value.
    void Reset();

    void SetOperationIndex(int32_t value) { m_nOperationIndex = value; }
    void SetOperationCount(int32_t value) { m_nOperationCount = value; }
    void SetCurrentOperation(int32_t value) { m_nCurrentOperation = value; }
    void SetProgressNumerator(int32_t value) { m_nProgressNumerator = value; }
    void SetProgressDenominator(int32_t value) { m_nProgressDenominator = value; }
    void SetActionId(int32_t value) { m_nActionId = value; }
    void SetFileCount(int32_t value) { m_nFileCount = value; }
    void SetFileIndex(int32_t value) { m_nFileIndex = value; }
    void SetInputFileName(const std::wstring& value) { m_strInputFileName = value; }
    void SetOutputFileName(const std::wstring& value) { m_strOutputFileName = value; }
    void SetOperationName(const std::wstring& value) { m_strOperationName = value; }

    int32_t GetOperationIndex() const { return m_nOperationIndex; }
    int32_t GetOperationCount() const { return m_nOperationCount; }
    int32_t GetCurrentOperation() const { return m_nCurrentOperation; }
    int32_t GetProgressNumerator() const { return m_nProgressNumerator; }
    int32_t GetProgressDenominator() const { return m_nProgressDenominator; }
    int32_t GetActionId() const { return m_nActionId; }
    int32_t GetFileCount() const { return m_nFileCount; }
    int32_t GetFileIndex() const { return m_nFileIndex; }
    const std::wstring& GetInputFileName() const { return m_strInputFileName; }
    const std::wstring& GetOutputFileName() const { return m_strOutputFileName; }
    std::wstring GetOperationName() const { return m_strOperationName; }

    // The name of an action id ("ID_ENGINE_KILLED"), "" for an id that is none.
    static std::wstring GetActionName(int32_t id);
    // The record as developer trace lines.
    void Dump() const;

private:
    int32_t m_nOperationIndex;
    int32_t m_nOperationCount;
    int32_t m_nCurrentOperation;
    int32_t m_nProgressDenominator;
    int32_t m_nProgressNumerator;
    int32_t m_nActionId;
    int32_t m_nFileCount;
    int32_t m_nFileIndex;
    std::wstring m_strInputFileName;
    std::wstring m_strOutputFileName;
    std::wstring m_strOperationName;
};

// Where the engine's notifications go. The engine calls it on its workers, one call at a time and,
// in a batch run, in input order; the user interface posts the copy to its own thread (event
// 1025) and returns at once. A worker must never wait here for the user-interface thread: a stop
// made there waits for the workers. To stop the run the receiver calls CBatchEngine::Cancel.
class IBatchEngineSink {
public:
    virtual ~IBatchEngineSink() = default;
    virtual void OnEngineNotification(CBatchEngineCallbackParam record) = 0;
};
