/*
 * Claims the develop command numbers for the frame and splits them in two: the export command is
 * handled here, the others pass to ViewerDevelopCommands. Export asks for output options, then
 * runs a modal export of the current item with its own develop settings. DefaultRawProfile
 * separately finds the default profile for the current item from the defaults embedded in its file
 * and the plug-in folders.
 */
#include "ViewerUI/ViewerDevelopGroup.h"

#include <filesystem>

#include <wx/event.h>

#include "BatchRaw/RawSourceSize.h"
#include "BatchRawUI/BatchRawProcessingOptions.h"
#include "BatchRawUI/ExportProcessingDlg.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirRefTable.h"
#include "Data/ItemQueries.h"
#include "Controls/ProfileValues.h"
#include "AppInterface/ILumvueApp.h"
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
    // Both ends belong to the range, as the command table's lookup compares with last inclusively.
    // A range that meets one already in the table is recorded as a conflict and not entered, so
    // these numbers must stay distinct from other groups'.
    ranges.push_back({kFirstDevelopPresetCommand, kLastDevelopPresetCommand});
    return ranges;
}

bool ViewerDevelopGroup::OnCommand(int command) {
    if (command != kExportDevelopedCommand) return m_viewer.DevelopCommands().OnCommand(command);
    // Counts as handled even when nothing was exported, for example after a cancelled options
    // dialog.
    ExportDeveloped();
    return true;
}

bool ViewerDevelopGroup::OnUpdate(wxUpdateUIEvent& event) {
    if (event.GetId() == kExportDevelopedCommand) {
        event.Enable(CanExportDeveloped());
        return true;
    }
    return m_viewer.DevelopCommands().OnUpdate(event);
}

bool ViewerDevelopGroup::CanExportDeveloped() {
    const DirEntryRefCountPtr item = m_viewer.GetCurrentDirEntry();
    return item && !itemquery::IsMediaFile(*item.GetPointer()) && Image::IsSupportedImageFile(item->GetPath().c_str());
}

void ViewerDevelopGroup::ExportDeveloped() {
    // Tested again because a command can arrive without a preceding enable update; it also
    // guarantees that the item below is not null.
    if (!CanExportDeveloped()) return;
    const DirEntryRefCountPtr item = m_viewer.GetCurrentDirEntry();
    CDirRefTable files;
    files.Add(item);
    const std::wstring key = GetLumvueApp() ? GetLumvueApp()->GetKeyPath() : ApplicationProfileKey();
    CBatchRawProcessingOptions outputs(&m_viewer, key, &files, m_viewer.m_pDataManager, nullptr);
    const RawSourceSize size = ReadRawSourceSize(item->GetPath());
    outputs.SetImageSize(size.width, size.height);
    if (outputs.ShowModal() != wxID_OK) return;
    // The option sets come from the outputs dialog, which stays in scope until the export has
    // finished.
    ProcessingOptionsList* sets = outputs.GetProcessingOptions();
    // The picture goes out as the viewer shows it: with its own develop settings.
    std::wstring settings;
    if (const std::shared_ptr<CAsset> asset = item->GetAsset()) asset->GetDevelopSettings(settings, 1);
    CDirRefTable exported;
    ExportRequest request;
    // The request points at local tables. That works because ShowModal returns only when the
    // export dialog has closed, while they still exist.
    request.files = &files;
    request.results = &exported;
    request.dataManager = m_viewer.m_pDataManager;
    request.registryKey = key;
    request.optionSets = sets;
    request.parent = &m_viewer;
    request.developSettings = settings;
    CExportProcessingDlg exporting(&m_viewer, request);
    exporting.ShowModal();
}

std::wstring ViewerDevelopGroup::DefaultRawProfile() {
    const DirEntryRefCountPtr item = m_viewer.GetCurrentDirEntry();
    if (!item) return {};
    const std::wstring path = item->GetPath();
    std::wstring defaults;
    // A reader set on the viewer takes the place of opening the file here.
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
    // Stops at the first RAW decoder whose file path has a folder: /a/b/raw.so gives /a/b. The
    // plugIns test in the condition covers the case where neither source had a manager.
    for (int i = 0; plugIns && i < plugIns->GetDecoderCount() && plugInFolder.empty(); ++i)
        if (const ID_PlugIn* decoder = plugIns->GetDecoder(i); IsRawDecoderPlugIn(decoder))
            plugInFolder = std::filesystem::path(decoder->GetFilePath()).parent_path().wstring();
    std::error_code error;
    const std::filesystem::path userFolder = GetUserPlugInFolder(error);
    // If the user folder cannot be determined, an empty path is passed in its place, and the
    // lookup still runs with the plug-in folder.
    return LoadDefaultRawProfile(defaults, plugInFolder, error ? std::wstring() : (userFolder / "RAW Defaults").wstring());
}
