/*
 * Builds 16-pixel image lists on first request and keeps them, so a successful list is the same
 * pointer on later calls.
 */
#include "BatchBackgroundUI/BackgroundEngineImages.h"

#include "ChromeUI/UiDrawing.h"

std::unique_ptr<wxImageList> CBackgroundEngineImages::Make(const int* ids, int count) const {
    auto list = std::make_unique<wxImageList>(16, 16, true, 0);
    for (int i = 0; i < count; ++i) {
        const wxBitmap icon = LoadUiIcon(m_module, UINT(ids[i]), 16);
        // One icon that fails to load drops the whole list, so a list that exists has each frame
        // at its id's index.
        if (!icon.IsOk()) return nullptr;
        list->Add(icon);
    }
    return list;
}

const wxImageList* CBackgroundEngineImages::GetStatusImageList(int which) {
    if (!m_made) {
        // Set before loading, so a failed load is not repeated; the paused list is tried again
        // while it is null.
        m_made = true;
        m_general = Make(kGeneralIcons, 8);
        m_imports = Make(kImportIcons, 8);
    }
    return which == 2 ? m_imports.get() : m_general.get();
}

const wxImageList* CBackgroundEngineImages::GetPausedImageList() {
    if (!m_paused) m_paused = Make(&kPausedIcon, 1);
    return m_paused.get();
}
