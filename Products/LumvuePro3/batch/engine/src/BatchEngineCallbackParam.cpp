/*
 * Holds the batch engine's callback record: it resets the record to idle values, turns action ids
 * into symbolic names and writes the record to the trace. Dump looks the stored action id up
 * through GetActionName, so a reset record is traced with id 0 and an empty name.
 */
#include "BatchEngine/BatchEngineCallbackParam.h"

#include <iterator>

#include "BatchProfiles/BatchText.h"

namespace {

// In the order the record's name table was always filled.
struct ActionName {
    int32_t id;
    const wchar_t* name;
};
// The ids are not in ascending order (6 and 7 follow 19), so a lookup has to scan the table; a
// binary search would miss entries.
constexpr ActionName kActionNames[] = {
    {1, L"ID_PROGRESS_UPDATED"},        {2, L"ID_ABOUT_TO_START_OPERATION"}, {3, L"ID_ABOUT_TO_STOP_OPERATION"},
    {4, L"ID_ABOUT_TO_START_ENGINE"},   {5, L"ID_ABOUT_TO_STOP_ENGINE"},     {8, L"ID_ENGINE_STARTED"},
    {9, L"ID_ENGINE_STOPPED"},          {10, L"ID_ENGINE_KILLED"},           {11, L"ID_OPERATION_STARTED"},
    {12, L"ID_OPERATION_STOPPED"},      {13, L"ID_OPERATION_DONE"},          {17, L"ID_PROCESSED_IMAGE_AVAILABLE"},
    {18, L"ID_FINAL_IMAGE_AVAILABLE"},  {19, L"ID_ENGINE_DETECTED_ERRORS"},  {6, L"ID_ABOUT_TO_PROCESS_FILE"},
    {7, L"ID_FILE_PROCESSING_DONE"},    {14, L"ID_OPERATION_SET_STARTED"},   {15, L"ID_OPERATION_SET_STOPPED"},
    {16, L"ID_OPERATION_SET_DONE"},
};

}  // namespace

void CBatchEngineCallbackParam::Reset() {
    // -1 lies outside any zero-based index, so an idle record can be told from one at operation 0.
    m_nOperationIndex = -1;
    m_nOperationCount = 0;
    m_nCurrentOperation = -1;
    // One rather than zero, so that numerator over denominator is defined in an idle record: 0 / 1
    // gives 0.
    m_nProgressDenominator = 1;
    m_nProgressNumerator = 0;
    m_nActionId = 0;
    m_nFileCount = 0;
    m_nFileIndex = 0;
    m_strInputFileName.clear();
    m_strOutputFileName.clear();
    m_strOperationName.clear();
}

std::wstring CBatchEngineCallbackParam::GetActionName(int32_t id) {
    for (const ActionName& entry : kActionNames)
        if (entry.id == id) return entry.name;
    // An id missing from the table, such as 0 after Reset, gives an empty string.
    return {};
}

void CBatchEngineCallbackParam::Dump() const {
    batch::Trace(L"[BatchEngineCallbackParam 91] ======================================");
    batch::Trace(L"Batch Engine Callback Param :");
    batch::Trace(L"    operation name     = %ls", m_strOperationName.c_str());
    batch::Trace(L"    operation count    = %d", m_nOperationCount);
    batch::Trace(L"    operation index    = %d", m_nOperationIndex);
    batch::Trace(L"    current operation  = %d", m_nCurrentOperation);
    batch::Trace(L"    progress num       = %d", m_nProgressNumerator);
    batch::Trace(L"    progress den       = %d", m_nProgressDenominator);
    batch::Trace(L"    action id          = %d", m_nActionId);
    // The temporary string lives until the Trace call returns, so its pointer stays valid for the
    // formatting.
    batch::Trace(L"    action name        = %ls", GetActionName(m_nActionId).c_str());
    batch::Trace(L"    file count         = %d", m_nFileCount);
    batch::Trace(L"    file index         = %d", m_nFileIndex);
    batch::Trace(L"    in  file name      = %ls", m_strInputFileName.c_str());
    batch::Trace(L"    out file name      = %ls", m_strOutputFileName.c_str());
}
