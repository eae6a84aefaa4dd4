#include "EditManager/EditSaving.h"

#include <algorithm>

#include "EditManager/EditMgr.h"
#include "Foundation/ResourceModule.h"
#include "Viewer/HostCallbacks.h"

int CEditSaving::SaveDevelopedImage() {
    IHostAppCB* host = m_manager.GetHost();
    if (!host) return 0;
    DevelopSaveRecord record;
    std::wstring settings;
    const bool developing = m_manager.GetDevelopPage() != nullptr;
    SaveDevelopData develop;
    if (developing) {
        // A reduced stand-in is never written: the host then develops its own full picture with
        // these settings.
        if (m_manager.FillDevelopSaveRecord(record, settings)) develop.image = CImagePtr(record.image);
        else m_manager.GetDevelopSettingsText(settings);
        develop.text = settings;
        if (record.asShotMultipliers) std::copy_n(record.asShotMultipliers, 4, develop.values);
    }
    const int saved = host->SaveImage(0, L"", developing ? &develop : nullptr, developing ? 1 : 0, 0, 0, 0);
    if (saved) SayImageSaved();
    return saved;
}

int CEditSaving::SaveImage() {
    if (m_manager.GetDevelopPage()) return SaveDevelopedImage();
    IHostAppCB* host = m_manager.GetHost();
    if (!host) return 0;
    const int saved = host->SaveImage(1, L"", nullptr, 0, 0, 0, 0);
    if (saved) SayImageSaved();
    return saved;
}

void CEditSaving::SayImageSaved() {
    // A failed or cancelled save says nothing here: the host's writer has told why.
    m_manager.ShowStatusMessage(
        LoadResourceStringOr(nullptr, CEditMgr::kSavedMessage, L"The picture is saved.").c_str(), 2.0);
    if (m_manager.GetOpenFilter()) m_manager.UpdatePreview(1);
}

int CEditSaving::CanRunPageCommand(int command) {
    IHostAppCB* host = m_manager.GetHost();
    if (!host || m_manager.GetWorkingImage().IsNull()) return 0;
    switch (command) {
    case CEditMgr::kPageSaveAsCommand: return 1;
    case CEditMgr::kPageSaveCommand: {
        int savable = 0;
        return host->IsCurrentItemSavable(&savable) && savable ? 1 : 0;
    }
    default: return 0;
    }
}

void CEditSaving::RunPageCommand(int command) {
    // The menu's state may be older than the item shown now: asked again.
    if (command == CEditMgr::kPageSaveCommand && m_manager.CanRunPageCommand(command)) SaveImage();
}
