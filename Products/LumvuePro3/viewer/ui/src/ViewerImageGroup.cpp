// The viewer's edits of the shown picture: the quick effects, conversions, greyscale and automatic
// levels, the text overlays, saving, rotating in memory and on disk, and the commands that open
// one filter group of the editor.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <wx/utils.h>
#include <wx/wupdlock.h>

#include "Browser/ColorManager.h"
#include "Browser/Rotate.h"
#include "ControlsUI/NoShowMessageBox.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/ImageCache.h"
#include "Data/ItemQueries.h"
#include "Data/VirtualFolder.h"
#include "Data/MetadataUtility.h"
#include "Data/MetadataValue.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageDocument/Image.h"
#include "ImageLib/PixelFormat.h"
#include "ImageLibUI/ImageView.h"
#include "ImageOps/GeometryOps.h"
#include "ImageSaving/SaveAs.h"
#include "AppInterface/ILumvueApp.h"
#include "Metadata/ColorProfileFile.h"
#include "Metadata/ExifMetadata.h"
#include "Metadata/MetadataKinds.h"
#include "Metadata/MetadataList.h"
#include "Foundation/RegistryKey.h"
#include "Options/TreeOptions.h"
#include "Options/Options.h"
#include "PlugIns/PlugInManager.h"
#include "PropertiesUI/PropertyBar2.h"
#include "Viewer/EditManager.h"
#include "Viewer/HostCallbacks.h"
#include "Viewer/ImageCommands.h"
#include "Viewer/SavePlan.h"
#include "Viewer/ViewerDocument.h"
#include "ViewerHelpersUI/TextOverlaysDlg.h"
#include "ViewerPanesUI/HistogramBar.h"
#include "ViewerPanesUI/ImageViewWnd.h"
#include "ViewerPanesUI/SurveyBar.h"
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerCommandHost.h"
#include "ViewerUI/ViewerEditMode.h"
#include "ViewerUI/ViewerImageGroup.h"
#include "ViewerUI/ViewerItemGroup.h"
#include "ViewerUI/ViewerThumbnailListWrapper.h"
#include "Win/WidePath.h"

namespace {

std::wstring Text(const ResourceModule* module, unsigned id, const wchar_t* fallback) {
    return LoadResourceStringOr(module, id, fallback);
}

// The progress of a quick edit in the status bar's progress pane; never stops the edit.
int StepStatusProgress(void*, int, int) { return 1; }

bool SamePathIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return towlower(x) == towlower(y); });
}

// A file that nobody may write, by its mode (as the file manager shows it): the check holds for
// every user, the administrator included, who could write it all the same.
bool IsWriteProtected(const std::wstring& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::perms mode = fs::status(win::PathOfWide(path), error).permissions();
    constexpr fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    return error || (mode & anyWrite) == fs::perms::none || ::access(wxString(path).utf8_str(), W_OK) != 0;
}

// The folder of the last saved picture, beside the save choices of the file operations.
constexpr const wchar_t* kSaveFolderValue = L"SaveAsFolder";

// A develop output is written in its own profile: that profile goes into the file, and none when
// the named profile is missing (the picture's own would describe other colours). Without a develop
// output the picture keeps the profile its metadata holds.
void SetDevelopProfile(CMetadataList& metadata, const std::wstring& profile) {
    if (!profile.empty()) SetColorProfileFile(&metadata, win::PathOfWide(profile));
}

}  // namespace

ViewerImageGroup::ViewerImageGroup(IViewerCommandHost& host) : m_host(host) {}

std::vector<ViewerCommandRange> ViewerImageGroup::CommandRanges() const {
    // The ids the image rule answers for, found once: the rule's tables are the list.
    static const std::vector<ViewerCommandRange> ranges = [] {
        std::vector<ViewerCommandRange> found;
        const ImageCommandFacts none;
        for (int command = 1; command <= 0xFFFF; ++command) {
            const bool owned = ImageCommandState(command, none).update || FindFilterGroupCommand(command) ||
                               command == kViewerSaveAsCommand || command == kViewerSaveCommand ||
                               command == kRotateRightCommand || command == kRotateLeftCommand ||
                               command == kAutoRotateCommand;
            if (!owned) continue;
            if (!found.empty() && found.back().last == command - 1) found.back().last = command;
            else found.push_back({command, command});
        }
        return found;
    }();
    return ranges;
}

int ViewerImageGroup::ShownPixelFormat() {
    if (m_quickEdits.GetCount()) {
        const CImagePtr top = m_quickEdits.Current();
        return top.IsNull() ? -1 : top.GetDIB()->GetPixelFormat();
    }
    Image* image = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
    if (!image || image->GetFormatIDRaw() == 0) return -1;
    const int code = PageFormatCode(image->GetPageBitDepth(), image->IsPageGreyscale());
    return code ? code : -1;
}

void ViewerImageGroup::LoadTextOverlay() {
    if (m_textOverlayLoaded) return;
    m_textOverlay.Load(m_host.KeyPath().c_str(), kCaptionViewer);
    m_textOverlayLoaded = true;
}

ImageCommandFacts ViewerImageGroup::ImageFacts() {
    LoadTextOverlay();
    ImageCommandFacts facts;
    Image* image = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
    facts.format = ShownPixelFormat();
    facts.knownFileFormat = image && image->GetFormatIDRaw() != 0;
    facts.animated = image && image->IsAnimated();
    facts.plugInView = m_host.PlugInViewShowsItem();
    facts.editMode = m_host.Modes().editMode;
    facts.developMode = m_host.Modes().developMode;
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    facts.hasItem = item != nullptr;
    facts.overlayShown = (m_textOverlay.header.enabled && !m_textOverlay.header.text.empty()) ||
                         (m_textOverlay.footer.enabled && !m_textOverlay.footer.text.empty());
    if (IEditManager* editor = m_host.EditManager()) {
        const int format = facts.format;
        facts.offersGroup = [editor, format](const wchar_t* group, int page) {
            return editor->OffersFilterGroup(group, page, format);
        };
    }
    return facts;
}

bool ViewerImageGroup::OnCommand(int command) {
    if (ConversionTarget(command) || command == kGreyscaleCommand || command == kAutoLevelsCommand ||
        FindQuickEffect(command)) {
        RunQuickEditCommand(command);
        return true;
    }
    switch (command) {
        case kTextOverlaysCommand:
        case kToggleTextOverlaysCommand: OnTextOverlayCommand(command); return true;
        case kViewerSaveAsCommand:
        case kViewerSaveCommand: OnSaveCommand(command); return true;
        case kRotateRightCommand:
        case kRotateLeftCommand: OnRotateCommand(command); return true;
        case kAutoRotateCommand: AutoRotate(AskBeforeAutoRotate()); return true;
        case kResizeToolCommand:
        case kRotateToolCommand:
        case kExposureToolCommand:
        case kEffectsToolCommand: OnEditToolCommand(command); return true;
        default: break;
    }
    if (FindFilterGroupCommand(command)) {
        OnFilterGroupCommand(command);
        return true;
    }
    return false;
}

bool ViewerImageGroup::OnUpdate(wxUpdateUIEvent& event) {
    const int command = event.GetId();
    switch (command) {
        case kViewerSaveAsCommand:
        case kViewerSaveCommand: {
            Image* image = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
            const bool view = image && image->GetFormatIDRaw() != 0 && m_host.CurrentItem();
            const bool edit = !m_host.Modes().unappliedEdit && (command == kViewerSaveAsCommand || m_quickEdits.GetCount() > 0);
            event.Enable(m_host.Modes().developMode || (m_host.Modes().editMode ? edit : view));
            return true;
        }
        case kRotateRightCommand:
        case kRotateLeftCommand: {
            Image* image = m_host.GetImageView() ? m_host.GetImageView()->GetImage() : nullptr;
            event.Enable(!m_host.Modes().editMode && image && image->GetFormatIDRaw() != 0 && m_host.CurrentItem() &&
                         !m_host.PlugInViewShowsItem());
            return true;
        }
        case kAutoRotateCommand: event.Enable(!m_host.Modes().editMode && AutoRotateEnabled(AutoRotateFactsOf(m_host.CurrentItem()))); return true;
        default: break;
    }
    const CommandState state = ImageCommandState(command, ImageFacts());
    if (!state.update) return false;
    event.Enable(state.enabled);
    if (ConversionTarget(command) || command == kToggleTextOverlaysCommand) event.Check(state.checked);
    return true;
}

CImagePtr ViewerImageGroup::GetWorkingImage() {
    if (m_host.Modes().developMode) return m_host.EditManager() ? m_host.EditManager()->GetDevelopSource() : CImagePtr();
    if (m_quickEdits.GetCount()) return m_quickEdits.Current();
    IViewerDocument* document = m_host.ShownDocument();
    Image* image = document ? document->GetImage() : nullptr;
    if (!image) return {};
    // The edits work on the whole picture, never on a reduced decode for the screen.
    if (!document->IsPageDecodedFullSize() &&
        m_host.Documents().PrepareDocument(document, PrepareArgs{}) != PrepareOutcome::ready)
        return {};
    return CImagePtr(image->GetPageBestDIB());
}

int ViewerImageGroup::ShowProcessedImage(const CDIBPtr& dib, const wchar_t* text) {
    if (CHistogramBar* histogram = m_host.ShownHistogramBar()) histogram->SetImage(dib);
    if (!m_host.Modes().developMode) {
        m_quickEdits.Push(dib, text);
        m_host.Modes().imageModified = true;
    }
    ShowEditedPicture(dib);
    // The editor works on from the edited picture (the window shows it already).
    if (m_host.Modes().editMode && !m_host.Modes().developMode && m_host.EditManager()) m_host.EditManager()->SetWorkingImage(dib);
    if (m_host.ShownSurveyBar()) m_host.StartTimer(kTimerSurveyZoom, 100);
    return 1;
}

void ViewerImageGroup::RunQuickEditCommand(int command) {
    // The negative does nothing in edit mode.
    if (command == kNegativeCommand && m_host.Modes().editMode) return;
    const CImagePtr working = GetWorkingImage();
    if (working.IsNull()) return;
    QuickEditResult result;
    {
        wxBusyCursor wait;
        result = RunQuickEdit(command, working.GetDIB(), &StepStatusProgress, this);
    }
    // A failed or stopped edit leaves the view and the history as they were.
    if (result.image.IsNull()) return;
    ShowProcessedImage(result.image, Text(m_host.Resources(), result.description, L"Edit").substr(0, 260).c_str());
    // A conversion asks to be saved; a refused save takes the step back.
    if (result.conversion && command != kGreyscaleCommand && !m_host.Modes().developMode) {
        if (!SaveImage(1, L"", nullptr, 0, 0, 0)) UndoQuickEdit();
    }
}

bool ViewerImageGroup::LeaveShownEdits() {
    if (!m_host.Modes().editMode && m_quickEdits.GetCount()) {
        if (!m_host.QuerySaveChanges(nullptr, false)) return false;
        m_quickEdits.Clear();
        m_host.Modes().imageModified = false;
    }
    m_savedBefore = m_rewrittenInEdit = false;
    return true;
}

void ViewerImageGroup::UndoQuickEdit() {
    m_quickEdits.Undo();
    if (m_quickEdits.GetCount()) {
        ShowEditedPicture(m_quickEdits.Current().GetDIB());
    } else {
        m_host.Modes().imageModified = false;
        m_host.ReloadCurrent(true, true);
    }
}

void ViewerImageGroup::ShowEditedPicture(const CDIBPtr& dib) {
    if (!m_host.GetImageView() || dib.IsNull()) return;
    // A document of its own over the picture, which the view owns; the item's document stays.
    auto* processed = new Image();
    processed->SetFromDIB(dib);
    const double zoom = m_host.GetImageView()->GetZoom();
    m_host.GetImageView()->SetImage(processed, ImageView::kOwnsImage | ImageView::kKeepPages, -1);
    if (m_host.EditMode().Canvas()) {
        // The canvas shows the edit with its own zoom; the hidden window keeps view mode's.
        m_host.GetImageView()->SetZoom(zoom);
        m_host.GetImageView()->PositionImageWindow();
    } else {
        m_host.Zoom().SetZoom(zoom);
    }
}

void ViewerImageGroup::OnTextOverlayCommand(int command) {
    if (command == kToggleTextOverlaysCommand && m_host.Modes().editMode) return;
    LoadTextOverlay();
    m_host.SetModalDialogOpen(true);
    bool changed;
    if (command == kTextOverlaysCommand) {
        CTextOverlaysDlg dialog(kCaptionViewer, m_host.DataManager(), &m_host.Frame(), m_host.KeyPath().c_str());
        changed = dialog.ShowModal() == wxID_OK && m_textOverlay.Load(m_host.KeyPath().c_str(), kCaptionViewer);
    } else {
        changed = RunCaptionCommand(&m_host.Frame(), m_host.DataManager(), m_textOverlay, m_host.KeyPath().c_str());
    }
    m_host.SetModalDialogOpen(false);
    if (changed) RefreshTextOverlays(true);
}

void ViewerImageGroup::RefreshTextOverlays(bool force) {
    if (!m_host.GetVImageView()) return;
    LoadTextOverlay();
    const CCaptionSettings& shown = m_host.GetVImageView()->GetOverlay();
    const bool enabled = m_textOverlay.header.enabled || m_textOverlay.footer.enabled;
    if (!force && !enabled && shown.header.enabled == m_textOverlay.header.enabled &&
        shown.footer.enabled == m_textOverlay.footer.enabled)
        return;
    // The texts are filled in for the item on a copy: the stored record keeps its placeholders.
    CCaptionSettings expanded = m_textOverlay;
    CMetadataHandler* handler = m_host.DataManager() ? m_host.DataManager()->GetMetadataHandler() : nullptr;
    if (handler && m_host.Options()) {
        auto browser = m_host.Options()->GetBrowserOptions();
        auto locked = browser.Lock();
        expanded.Expand(*handler, m_host.CurrentItem(), *locked.Get());
    }
    m_host.GetVImageView()->SetOverlay(expanded);
    if (m_host.ImageWindow()) m_host.ImageWindow()->Refresh();
}

SaveChoices ViewerImageGroup::StoredSaveChoices() {
    SaveChoices choices;
    if (!m_host.Options()) return choices;
    auto options = m_host.Options()->GetFileOperationOptions();
    auto locked = options.Lock();
    choices.preserveDBInfo = locked->m_saveAsPreserveDBInfo != 0;
    choices.preserveMetadata = locked->m_saveAsPreserveMetadata != 0;
    choices.embedProfile = locked->m_sasEmbedColorProfile != 0;
    return choices;
}

void ViewerImageGroup::OnSaveCommand(int command) {
    if (m_host.IsClosing()) return;
    if (m_host.Modes().developMode) {
        // Develop mode ends with its result; the save follows from the hand-over.
        if (m_host.EditManager()) m_host.EditManager()->CloseOpenFilter(1, 0);
        return;
    }
    // Save after a first save writes to the same name again without the dialog.
    m_quickSave = command == kViewerSaveCommand && m_savedBefore;
    SaveImage(m_quickSave ? 1 : 0, L"", nullptr, 0, 0, 0);
    m_quickSave = false;
}

int ViewerImageGroup::SaveImage(int useDefaults, const std::wstring& fileName, const SaveDevelopData* develop, int value1,
                      int value2, int addSavedCopy) {
    (void)value1, (void)value2;
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (item.IsNull()) return 0;
    const std::wstring oldPath = item->GetPath(true);
    // A picture shown developed is written developed: its document is the shown one's source
    // with the shown settings (a kept original, undeveloped, for an edited file), or a developed
    // version as it is, whose settings are already in its pixels.
    IViewerDocument* shown = m_host.ShownDocument();
    const bool developedVersion = shown && shown->HasAlternativeSource() && !shown->IsKeptOriginal();
    const std::wstring shownSettings =
        shown && !developedVersion && shown->HasDevelopSettings() ? shown->GetDevelopSettings() : std::wstring();
    const std::wstring source = developedVersion || !shownSettings.empty() ? shown->GetFilePath() : oldPath;
    auto document = std::make_unique<Image>(source.c_str());
    if (document->ReadAllPageInfo() != 0) return 0;
    if (!shownSettings.empty()) document->SetDevelopSettings(shownSettings.c_str(), int(shownSettings.size()));

    // Develop mode writes in the output profile its settings name.
    std::wstring developProfile;
    if (m_host.Modes().developMode) {
        const wchar_t* settings = document->GetDevelopSettings();
        developProfile = DevelopOutputProfile(develop && !develop->text.empty() ? develop->text
                                              : settings                       ? std::wstring(settings)
                                                                               : std::wstring());
    }
    SaveFacts facts;
    facts.editMode = m_host.Modes().editMode;
    facts.developMode = m_host.Modes().developMode;
    facts.imageModified = m_host.Modes().imageModified && m_quickEdits.GetCount() > 0;
    facts.useDefaults = useDefaults != 0;
    facts.addSavedCopy = addSavedCopy != 0;
    facts.hasDevelopName = !developProfile.empty();
    facts.raw = itemquery::IsRaw(*item.GetPointer());
    facts.exifRotate = GetExifRotateSetting() != 0;
    const RECT selection = m_host.GetImageView() ? m_host.GetImageView()->GetSelection() : RECT{};
    facts.hasSelection = selection.right > selection.left && selection.bottom > selection.top;
    const SavePlan plan = PlanSave(facts, StoredSaveChoices());

    CSaveAsRequest request;
    request.resources = m_host.Resources();
    request.owner = &m_host.Frame();
    request.registryKey = m_host.KeyPath().c_str();
    request.dialogName = L"SaveOptions";
    request.path = (fileName.empty() ? oldPath : fileName).substr(0, 259);
    request.sourcePath = oldPath.c_str();
    request.highDepth = 1;
    // Only the save command writes without the dialog. Use defaults alone (the save a
    // conversion asks for) still shows it: the user's file is never replaced unasked.
    request.silent = useDefaults && m_quickSave ? 1 : 0;
    // The dialog starts in the folder of the last save, with the item's name.
    const std::wstring saveFolder = request.silent || !fileName.empty() ? std::wstring() : LastSaveFolder();
    if (!saveFolder.empty())
        request.path = win::WideOfPath(win::PathOfWide(saveFolder) / win::PathOfWide(oldPath).filename()).substr(0, 259);
    request.initialFolder = saveFolder.empty() ? nullptr : saveFolder.c_str();
    request.keepMetadata = plan.choices.preserveMetadata;
    request.embedProfile = plan.choices.embedProfile;
    CMetadataList* metadata = plan.choices.preserveMetadata ? document->GetPageMetadata(-1) : nullptr;
    const std::unique_ptr<CMetadataList, MetadataRelease<CMetadataList>> releaseMetadata(metadata);
    request.metadata = metadata;
    switch (plan.source) {
        case SaveSource::developRendering:
            request.document = document.get();
            if (develop) {
                request.rawPicture = develop->image.GetDIB();
                request.developFactors = develop->values;
                request.developSettings = develop->text;
                // Without the page's source the writer decodes the document: with the settings
                // shown now, not the ones stored before.
                if (develop->image.IsNull() && !develop->text.empty())
                    document->SetDevelopSettings(develop->text.c_str(), int(develop->text.size()));
            }
            break;
        case SaveSource::editedImage: {
            // The history's top is the editor's newest result too; edit mode without edits saves the page.
            const CImagePtr edited = m_quickEdits.GetCount() ? m_quickEdits.Current()
                                     : m_host.Modes().editMode         ? m_host.CurrentDisplayImage()
                                                           : CImagePtr();
            if (edited.IsNull()) return 0;
            request.picture = edited.GetDIB();
            request.settings.formatId = document->GetFormatID();
            if (metadata) SetResolutionTags(*metadata, edited.GetDIB()->GetBitmapInfo());
            break;
        }
        case SaveSource::documentPage:
            request.document = document.get();
            if (plan.crop) request.cropRect = &selection;
            break;
    }
    if (metadata && plan.markUpright) MarkExifUpright(metadata);
    if (metadata) SetDevelopProfile(*metadata, developProfile);
    // The develop output's profile (or none) stands: the page's own is not merged back.
    if (!developProfile.empty()) request.mergePageProfile = 0;
    // The catalog information of a file written over in place survives the reload.
    CatalogInfoRecord catalogInfo;
    const bool heldCatalogInfo = plan.choices.preserveDBInfo && CMetadataUtility::ReadCatalogInfo(item, catalogInfo);
    const int saved = SaveImageAs(request);
    if (!saved) return 0;  // the history and the modified flags stay

    const std::wstring written = request.path;
    std::error_code error;
    const bool samePath = SamePathIgnoringCase(written, oldPath);
    const bool exists = std::filesystem::exists(win::PathOfWide(written), error);
    CDataManager* manager = item->GetDataManager();
    const SaveFollowUp after =
        PlanAfterSave(facts, plan, samePath, exists, manager != nullptr, m_quickEdits.GetCount() > 0);
    if (m_host.GetImageView()) m_host.GetImageView()->ClearSelection();
    if (m_host.Options()) {
        auto options = m_host.Options()->GetFileOperationOptions();
        auto locked = options.Lock();
        if (after.writeChoices) {
            locked->m_saveAsPreserveDBInfo = plan.choices.preserveDBInfo;
            locked->m_saveAsPreserveMetadata = plan.choices.preserveMetadata;
            if (after.writeEmbedProfile) locked->m_sasEmbedColorProfile = plan.choices.embedProfile;
            locked->Save();
        }
        RegistryKey key;
        if (key.Open(HKEY_CURRENT_USER, locked->GetKeyPath().c_str()) == ERROR_SUCCESS)
            key.SetString(kSaveFolderValue, SaveFolderOf(written).c_str());
    }
    const DirEntryRefCountPtr newItem = !samePath && exists && manager ? manager->GetDirEntry(written) : DirEntryRefCountPtr();
    if (after.addSavedCopy && newItem) m_host.Images().InsertAt(m_host.Images().Current() + 1, newItem);
    if (after.replaceEntry && newItem) {
        const int current = m_host.Images().Current();
        m_host.Images().RemoveAt(current);
        m_host.Images().InsertAt(current, newItem);
        m_host.Images().SetCurrent(current);
    }
    if (newItem) {
        // The new file joins the catalog with the old one's information, and every frame hears of it.
        if (after.catalogueNewFile) CMetadataUtility::CopyCatalogInfo(item, newItem);
        CDirRefTable added;
        added.Add(newItem);
        if (ILumvueApp* app = GetLumvueApp())
            app->NotifyDirEntriesAdded(manager->GetDirEntry(SaveFolderOf(written)), added, false);
    }
    if (after.clearModified)
        m_host.Modes().imageModified = false;
    else if (m_host.EditManager())
        m_host.EditManager()->ClearImages();
    if (after.clearHistory) m_quickEdits.Clear();
    if (after.reloadEditImage) m_host.LoadEditImage();
    if (after.refreshInPlace) {
        // The item takes the new file's size and times, and the list's and the strip's cells the
        // picture written: a save that keeps the file's date gives the catalog's check of the
        // date nothing to see.
        if (item->RefreshFindData())
            if (const std::shared_ptr<CAsset> asset = item->GetAsset()) asset->RefreshFromFileSystem();
        if (!request.picture.IsNull()) ReplaceItemThumbnail(request.picture);
        if (m_host.Modes().editMode) m_rewrittenInEdit = true;
        // The rewritten file is read again; the catalog keeps what it held of the item.
        item->ForgetMetadataValues();
        if (heldCatalogInfo) CMetadataUtility::WriteCatalogInfo(item, catalogInfo);
        CDirRefTable changed;
        changed.Add(item);
        m_host.OnDirEntriesChanged(changed);
        if (m_host.Owner()) m_host.Owner()->PostItemsToFrames(changed);
    }
    if (!m_host.Modes().editMode && (after.refreshInPlace || after.reloadImage)) m_host.ReloadCurrent(true, true);
    m_savedBefore = true;
    return 1;
}

bool ViewerImageGroup::ReplaceItemThumbnail(const CDIBPtr& picture, ThumbSize* cell) {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    CImageCache* cache = m_host.ImageCache();
    if (!item || !cache || !m_host.Options()) return false;
    ThumbSize size;
    int largest = 0;
    {
        auto thumbnails = m_host.Options()->GetThumbnailOptions();
        auto locked = thumbnails.Lock();
        if (!locked.Get()) return false;
        size = locked->GetThumbSize(0);
        largest = locked->m_maxDisplayThumbSize;
    }
    if (cell) *cell = size;
    const bool stored = cache->StoreScaledImage(item, size.cx, size.cy, largest, picture, true, 0, true, false);
    if (CViewerThumbnailListWrapper* strip = m_host.Filmstrip()) strip->RedrawStripItem(m_host.Images().Current());
    return stored;
}

std::wstring ViewerImageGroup::LastSaveFolder() {
    if (!m_host.Options()) return {};
    RegistryKey key;
    std::wstring folder;
    if (key.Open(HKEY_CURRENT_USER, m_host.Options()->GetFileOperationOptions().Lock()->GetKeyPath().c_str()) != ERROR_SUCCESS ||
        key.QueryStringValue(kSaveFolderValue, folder) != ERROR_SUCCESS)
        return {};
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(win::PathOfWide(folder), error) ? folder : std::wstring();
}

int ViewerImageGroup::OnRotateCommand(int command) {
    if (m_host.Modes().editMode) return 0;
    if (m_host.GetImageView()) m_host.GetImageView()->StopDecodeThread();
    const CImagePtr shown = GetWorkingImage();
    if (shown.IsNull()) {
        m_host.Zoom().ApplyFit();
        return 0;
    }
    CImagePtr turned;
    RotateDIB(turned, shown.GetDIB(), command == kRotateRightCommand ? 90 : 270);
    if (!turned.IsNull()) {
        wxWindowUpdateLocker hold(m_host.ImageWindow());
        ShowProcessedImage(turned.GetDIB(), Text(m_host.Resources(), command == kRotateRightCommand ? kRotatedRightDescription
                                                                                : kRotatedLeftDescription,
                                                 L"Rotate").c_str());
    }
    m_host.Zoom().ApplyFit();
    return 1;
}

AutoRotateFacts ViewerImageGroup::AutoRotateFactsOf(const DirEntryRefCountPtr& item) {
    AutoRotateFacts facts;
    if (item.IsNull()) return facts;
    facts.itemPasses = itemquery::IsSavableFormat(*item.GetPointer());
    facts.raw = itemquery::IsRaw(*item.GetPointer());
    const std::wstring path = item->GetPath(true);
    facts.hasParent = path.rfind(L'/') != std::wstring::npos && path.rfind(L'/') > 0;
    if (const std::shared_ptr<CVirtualFolder> parent = item->GetParentFolder()) facts.parentKind = parent->GetKind();
    facts.orientation = itemquery::Orientation(*item.GetPointer(), 0, false);
    return facts;
}

bool ViewerImageGroup::AskBeforeAutoRotate() {
    return !m_host.Options() || m_host.Options()->GetGenericOptions().Lock()->m_autoRotateViewerWarning != 0;
}

void ViewerImageGroup::AutoRotate(bool ask) {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (item.IsNull()) return;
    const std::wstring path = item->GetPath(true);
    if (path.empty()) return;
    const AutoRotateFacts facts = AutoRotateFactsOf(item);
    if (!facts.orientation) return;
    std::optional<unsigned> angle = AutoRotateAngle(*facts.orientation, GetExifRotateSetting() != 0);
    if (!angle) return;
    // The decoder shows the picture turned by its orientation: the file takes that turn itself.
    if (*angle == 0) angle = OrientationTurn(*facts.orientation);
    if (!angle) return;
    if (IsWriteProtected(path)) {
        ShowMessageBox(&m_host.Frame(), Text(m_host.Resources(), kFileWriteProtected, L"The file is write-protected."), Text(m_host.Resources(), kAutoRotateCaption, L"Lumvue Pro"),
                       MB_OK | MB_ICONWARNING);
        return;
    }
    if (ask) {
        COkCancelNoShowMessageBox box(kAutoRotateQuestion, kAutoRotateNoAsk, kAutoRotateCaption, MB_ICONQUESTION, FALSE,
                                      &m_host.Frame(), FALSE, FALSE);
        m_host.SetModalDialogOpen(true);
        const int answer = box.DoModal();
        m_host.SetModalDialogOpen(false);
        if (answer != IDOK) return;
        if (box.GetDontShowAgain() && m_host.Options()) m_host.Options()->GetGenericOptions().Lock()->m_autoRotateViewerWarning = 0;
    }
    if (m_host.GetImageView()) m_host.GetImageView()->StopDecodeThread();
    if (!CRotate::RotateFile(item, *angle, 0, 1, nullptr, nullptr, 1, 1)) {
        ShowMessageBox(&m_host.Frame(), Text(m_host.Resources(), kAutoRotateFailed, L"The file could not be rotated."), Text(m_host.Resources(), kAutoRotateCaption, L"Lumvue Pro"),
                       MB_OK | MB_ICONERROR);
        return;
    }
    CDirRefTable changed;
    changed.Add(item);
    m_host.OnDirEntriesChanged(changed);
    m_host.ReloadCurrent(true, false);
}

void ViewerImageGroup::ReportPictureShown() {
    if (!m_shownReportPending || m_host.Modes().editMode || m_host.IsClosing()) return;
    m_shownReportPending = false;
    OnItemNotify(DirEntryRefCountPtr(), kItemNotifyShown);
}

int ViewerImageGroup::OnItemNotify(DirEntryRefCountPtr item, int code) {
    if (item.IsNull()) item = m_host.CurrentItem();
    if (item.IsNull()) return 0;
    switch (code) {
        case kItemNotifyProperties:
            if (!item->IsFolder() && m_host.PropertyBar() && !m_host.PaneShown(m_host.PropertyBar())) m_host.TogglePane(kViewerPropertiesCommand);
            if (m_host.PropertyBar() && m_host.PaneShown(m_host.PropertyBar())) m_host.PropertyBar()->SetFocus();
            break;
        case kItemNotifyChanged:
            m_host.UpdateTitle();
            m_host.UpdateStatusBar();
            break;
        case kItemNotifyTag:
        case kItemNotifyTagAgain: m_host.ItemCommands().ToggleTag(); break;
        case kItemNotifyShown: {
            // A RAW file, one without a folder and one in a folder of kind 5 are never turned.
            const AutoRotateFacts facts = AutoRotateFactsOf(item);
            if (!facts.itemPasses || facts.raw || !facts.hasParent || facts.parentKind == FolderKindRoot) break;
            AutoRotate(AskBeforeAutoRotate());
            break;
        }
        default: break;
    }
    return 1;
}

void ViewerImageGroup::OnFilterGroupCommand(int command) {
    const FilterGroupCommand* found = FindFilterGroupCommand(command);
    if (!found || !m_host.EditManager()) return;
    m_host.Modes().oneShot = true;
    m_host.EnterEditMode();
    if (!m_host.Modes().editMode) return;
    m_host.EditMode().OpenWithThePicture([this, found, command] {
        if (!m_host.EditManager()) return;
        m_host.EditManager()->SetDisplayFlags(FilterGroupFirstDisplayFlag(command), 1);
        m_host.EditManager()->OpenFilterGroup(found->group, found->page, found->flag, 0);
    });
}

void ViewerImageGroup::OnEditToolCommand(int command) {
    if (m_host.Modes().editMode || m_host.Modes().developMode || !m_host.EditManager()) return;
    m_host.Modes().oneShot = true;
    m_host.EnterEditMode();
    if (!m_host.Modes().editMode) return;
    // The exposure page follows the format of the picture the editor took.
    const std::optional<EditToolCommand> tool = FindEditToolCommand(command, ShownPixelFormat());
    if (!tool) return;
    m_host.EditMode().OpenWithThePicture([this, tool = *tool] {
        if (!m_host.EditManager()) return;
        if (tool.setDisplayFlags) m_host.EditManager()->SetDisplayFlags(1, 1);
        m_host.EditManager()->OpenFilterGroup(tool.group, tool.page, 0, 0);
    });
}
