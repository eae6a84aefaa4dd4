/*
 * Fetches the engine's current task text for the status bar, turning an empty text into no value.
 */
#include "BatchBackgroundUI/BackgroundEngineStatusFace.h"

std::optional<std::wstring> CBackgroundEngineStatusFace::GetCurrentTaskInfo(int kindMask) const {
    DirEntryRefCountPtr item;
    std::wstring text;
    m_engine.GetCurrentTaskInfo(kindMask, item, text);
    if (text.empty()) return std::nullopt;
    return text;
}
