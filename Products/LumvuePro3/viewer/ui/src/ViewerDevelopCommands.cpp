#include "ViewerUI/ViewerDevelopCommands.h"

#include <wx/event.h>

#include <utility>

#include "BrowserUI/StorageModelWarningDlg.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/ItemQueries.h"
#include "Data/Originals.h"
#include "Foundation/ResourceModule.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageView.h"
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerThumbnailListWrapper.h"

namespace {
// Edit mode's undo-all step.
constexpr int kUndoAllCommand = 21948;

std::wstring Text(unsigned id, const wchar_t* fallback) {
    std::wstring text = LoadResourceString(nullptr, id);
    return text.empty() ? fallback : text;
}
}  // namespace

class ViewerDevelopHost : public IDevelopSettingsHost {
public:
    explicit ViewerDevelopHost(Viewer& viewer) : m_viewer(viewer) {}

    DirEntryRefCountPtr CurrentItem() override { return m_viewer.GetCurrentDirEntry(); }
    int CurrentIndex() override { return m_viewer.Images().Current(); }
    bool IsEditable() override {
        const DirEntryRefCountPtr item = CurrentItem();
        return item && !itemquery::IsMediaFile(*item.GetPointer()) &&
               Image::IsSupportedImageFile(item->GetPath().c_str());
    }
    bool InEditMode() override { return m_viewer.m_modes.editMode; }
    bool InDevelopMode() override { return m_viewer.m_modes.developMode; }
    bool HasUnappliedEdit() override { return m_viewer.ItemCommands().ItemFacts().unsavedEdit; }
    bool HasUndoSteps() override { return m_viewer.m_imageCommands->QuickEdits().GetCount() > 0; }
    // Develop mode needs the editing components besides the shown picture.
    bool ShowsDecodedImage() override {
        return m_viewer.m_editMode->GetEditManager() && m_viewer.m_pImageView && m_viewer.m_pImageView->GetImage();
    }

    bool IsSavable(const DirEntryRefCountPtr& item) override { return itemquery::IsSavableFormat(*item.GetPointer()); }
    bool IsRaw(const DirEntryRefCountPtr& item) override { return itemquery::IsRaw(*item.GetPointer()); }
    std::wstring SettingsText(const DirEntryRefCountPtr& item) override {
        const std::shared_ptr<CAsset> asset = item->GetAsset();
        std::wstring text;
        if (!asset || !asset->GetDevelopSettings(text, IsSavable(item) ? 1 : 0)) text.clear();
        return text;
    }
    bool StoreSettingsText(const DirEntryRefCountPtr& item, const std::wstring& text) override {
        const std::shared_ptr<CAsset> asset = item->GetAsset();
        return asset && asset->SetDevelopSettings(text, m_viewer.m_pImageCache);
    }
    bool StorageModelWarns(const DirEntryRefCountPtr& item) override {
        return itemquery::StorageModelQuery(*item.GetPointer()) != 0;
    }
    bool HasDevelopSettings(const DirEntryRefCountPtr& item) override { return !SettingsText(item).empty(); }

    // The background engine offers no per-item tasks yet, and no settings text can be written
    // without the settings documents: the thumbnail is drawn again when the item shows again.
    bool HasBackgroundEngine() override { return false; }
    void RemoveBackgroundTasks(int) override {}
    void QueueThumbnailTask(int) override {}
    void RenderThumbnailNow(const DirEntryRefCountPtr&) override {}

    // The viewer's documents are opened from their items' files.
    bool ShownDocumentFromFile() override { return m_viewer.m_pImageView && m_viewer.m_pImageView->GetImage(); }
    // The reload in ShowCurrentAgain opens the item afresh.
    void ReopenShownDocument(const DirEntryRefCountPtr&) override { m_reopen = true; }
    void ShowCurrentAgain() override {
        if (std::exchange(m_reopen, false)) m_viewer.Navigation().ReloadCurrent(true, true);
        else m_viewer.Navigation().ShowItemAt(m_viewer.Images().Current(), 1);
        m_viewer.UpdateTitle();
        if (m_viewer.m_wndFilmstrip) m_viewer.m_wndFilmstrip->Refresh(false);
    }
    void ShowNotDevelopable() override {
        ShowMessageBox(&m_viewer, Text(kNotDevelopableTextID, L"This picture cannot be developed."),
                       Text(2, L"Lumvue Pro"), MB_OK | MB_ICONWARNING);
    }

    bool HasOriginal(const DirEntryRefCountPtr& item) override {
        CDirRefTable items;
        items.Add(item);
        return COriginalsController::HasOriginal(item->GetPath()) &&
               COriginalsController(m_viewer.m_pDataManager).AnyItemHasOriginal(&items, false);
    }
    bool ConfirmRestore() override { return COriginalsController(m_viewer.m_pDataManager).ConfirmRestore(&m_viewer); }
    bool RestoreOriginal(const DirEntryRefCountPtr& item) override {
        CDirRefTable items;
        items.Add(item);
        // The shown picture lets go of the file whose original comes back.
        if (m_viewer.m_pImageView) m_viewer.m_pImageView->StopDecodeThread();
        return COriginalsController(m_viewer.m_pDataManager).RestoreOriginals(&items, true);
    }
    // The other frames catalogue the item again; this one shows it afresh at its zoom.
    void AfterRestore(const DirEntryRefCountPtr& item) override {
        m_viewer.ItemCommands().TellFramesOfChange(item);
        m_viewer.Navigation().ReloadCurrent(true, true);
        m_reopen = false;
        if (m_viewer.m_wndFilmstrip) m_viewer.m_wndFilmstrip->SelectStripItem(item, true);
    }

    void SwitchEditToDevelop() override { m_viewer.m_editMode->SwitchEditToDevelop(); }
    bool OfferDevelopCopy(const DirEntryRefCountPtr& item) override {
        CStorageModelWarningDlg dialog(&m_viewer);
        std::wstring newName;
        m_viewer.m_bModalDialogOpen = true;
        const int answer = ConfirmStorageModel(dialog, item, &m_viewer, newName, 1);
        m_viewer.m_bModalDialogOpen = false;
        if (answer != 2 || newName.empty() || !m_viewer.m_pDataManager) return answer != 0;
        if (const DirEntryRefCountPtr copy = m_viewer.m_pDataManager->GetDirEntry(newName)) {
            const int index = m_viewer.Images().Current() + 1;
            m_viewer.m_list.InsertAt(index, copy);
            m_viewer.m_list.SetCurrent(index);
        }
        return true;
    }
    void EnterDevelopMode() override { m_viewer.m_editMode->EnterDevelopMode(1); }
    // The develop page's settings and paste belong to the editing components.
    std::wstring DevelopPageSettings() override { return {}; }
    bool PasteIntoDevelopPage() override { return false; }
    void UndoAllEdits() override {
        wxCommandEvent undo(wxEVT_MENU, kUndoAllCommand);
        m_viewer.ProcessWindowEvent(undo);
    }
    bool ChooseCopyGroups(DevelopGroupSelection&) override { return false; }

private:
    Viewer& m_viewer;
    bool m_reopen = false;
};

ViewerDevelopCommands::ViewerDevelopCommands(Viewer& viewer)
    : m_host(std::make_unique<ViewerDevelopHost>(viewer)),
      m_commands(std::make_unique<DevelopSettingsCommands>(*m_host, nullptr, m_presets, viewer.m_developGroups)) {}

ViewerDevelopCommands::~ViewerDevelopCommands() = default;

bool ViewerDevelopCommands::OnCommand(int command) { return m_commands->OnCommand(command); }

bool ViewerDevelopCommands::OnUpdate(wxUpdateUIEvent& event) {
    const CommandState state = m_commands->State(event.GetId());
    if (!state.update) return false;
    event.Enable(state.enabled);
    return true;
}

ViewerDevelopCommands& Viewer::DevelopCommands() {
    if (!m_developCommands) m_developCommands = std::make_unique<ViewerDevelopCommands>(*this);
    return *m_developCommands;
}
