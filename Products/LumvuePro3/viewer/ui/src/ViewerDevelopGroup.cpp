#include "ViewerUI/ViewerDevelopGroup.h"

#include <filesystem>

#include <wx/event.h>

#include "Data/DataManager.h"
#include "Foundation/ElevatedCopy.h"
#include "ImageDocument/Image.h"
#include "PlugIns/PlugInManager.h"
#include "Viewer/DefaultRawProfile.h"
#include "Viewer/DevelopSettingsCommands.h"
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerDevelopCommands.h"

std::vector<ViewerCommandRange> ViewerDevelopGroup::CommandRanges() const {
    std::vector<ViewerCommandRange> ranges =
        SingleCommands({kCopyDevelopSettingsCommand, kPasteDevelopSettingsCommand, kReapplyDevelopSettingsCommand,
                        kRestoreOriginalCommand, kRestoreOriginalMenuCommand, kDevelopCommand,
                        kExportDevelopedCommand});
    ranges.push_back({kFirstDevelopPresetCommand, kLastDevelopPresetCommand});
    return ranges;
}

bool ViewerDevelopGroup::OnCommand(int command) {
    return command == kExportDevelopedCommand || m_viewer.DevelopCommands().OnCommand(command);
}

bool ViewerDevelopGroup::OnUpdate(wxUpdateUIEvent& event) {
    // The export runs through the batch RAW export's options and processing, which are not
    // built: the command stays off until they come.
    if (event.GetId() == kExportDevelopedCommand) {
        event.Enable(false);
        return true;
    }
    return m_viewer.DevelopCommands().OnUpdate(event);
}

std::wstring ViewerDevelopGroup::DefaultRawProfile() {
    const DirEntryRefCountPtr item = m_viewer.GetCurrentDirEntry();
    if (!item) return {};
    const std::wstring path = item->GetPath();
    std::wstring defaults;
    if (m_viewer.m_developDefaultsReader) {
        defaults = m_viewer.m_developDefaultsReader(path);
    } else {
        // A fresh document: the shown one may be a reduced decode without the file's metadata.
        Image document(path.c_str());
        if (const wchar_t* text = document.GetEmbeddedDevelopDefaults(0)) defaults = text;
    }
    if (defaults.empty()) return {};
    std::wstring plugInFolder;
    const CPlugInManager* plugIns = m_viewer.m_pDataManager ? m_viewer.m_pDataManager->GetPlugInManager() : nullptr;
    if (!plugIns) plugIns = GetImagePlugInManager();
    for (int i = 0; plugIns && i < plugIns->GetDecoderCount() && plugInFolder.empty(); ++i)
        if (const ID_PlugIn* decoder = plugIns->GetDecoder(i); IsRawDecoderPlugIn(decoder))
            plugInFolder = std::filesystem::path(decoder->GetFilePath()).parent_path().wstring();
    std::error_code error;
    const std::filesystem::path userFolder = GetUserPlugInFolder(error);
    return LoadDefaultRawProfile(defaults, plugInFolder, error ? std::wstring() : (userFolder / "RAW Defaults").wstring());
}
