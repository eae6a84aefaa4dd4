/*
 * Connects the Develop commands to one viewer frame. Menu commands go through OnCommand and
 * OnUpdate to DevelopSettingsCommands, which is built on ViewerDevelopHost and reaches the shown
 * item, the stores, the thumbnails and the dialogs through it. Commands on a filmstrip selection
 * go through PasteOnItems or ApplyPresetOnItems to ApplyOnItems, which runs the strip's apply over
 * a StripDevelopApply that hands its work to the same host and commands object. Two pieces of
 * state matter between calls: the documents opened with older settings, which a successful store
 * drops, and m_reopen, which carries a reload request to the next ShowCurrentAgain.
 */
#include "ViewerUI/ViewerDevelopCommands.h"

#include <wx/event.h>
#include <wx/utils.h>

#include <utility>

#include "BatchBackground/BackgroundEngine.h"
#include "BrowserUI/StorageModelWarningDlg.h"
#include "Data/Asset.h"
#include "Data/DataManager.h"
#include "Data/DataManagerHooks.h"
#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "Data/ImageCache.h"
#include "Data/ImageProxyUtil.h"
#include "Data/ItemQueries.h"
#include "Data/Originals.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/TestEvents.h"
#include "FoundationUI/ProgressWindow.h"
#include "Options/Options.h"
#include "Win/TextCodec.h"
#include "FoundationUI/WindowHelpers.h"
#include "ImageDocument/Image.h"
#include "ImageLibUI/ImageView.h"
#include "Viewer/Filmstrip.h"
#include "ViewerUI/Viewer.h"
#include "ViewerUI/ViewerThumbnailListWrapper.h"

namespace {
// Edit mode's undo-all step.
constexpr int kUndoAllCommand = 21948;

std::wstring Text(unsigned id, const wchar_t* fallback) { return LoadResourceStringOr(nullptr, id, fallback); }

// The static inside the function is built on the first call, so a dialog can be registered from
// another source file's static initializer without depending on initialization order. It starts
// empty, which ChooseCopyGroups takes as "do not ask".
DevelopCopyGroupsDialog& CopyGroupsDialog() {
    static DevelopCopyGroupsDialog dialog;
    return dialog;
}
}  // namespace

// One dialog serves all frames of the process. A later call replaces the earlier one, and an empty
// function turns the question off again.
void SetDevelopCopyGroupsDialog(DevelopCopyGroupsDialog dialog) { CopyGroupsDialog() = std::move(dialog); }

class ViewerDevelopHost : public IDevelopSettingsHost {
    // Null when no hook is installed or the hook returns null, so callers test the result. The
    // hook is asked on each call instead of once, so an engine that appears later is found. The
    // cast is unchecked: the hook has to return a CBackgroundEngine.
    static CBackgroundEngine* Engine() {
        const auto hook = GetDataManagerHooks().GetBackgroundEngine;
        return hook ? static_cast<CBackgroundEngine*>(hook()) : nullptr;
    }

public:
    explicit ViewerDevelopHost(Viewer& viewer) : m_viewer(viewer) {}

    DirEntryRefCountPtr CurrentItem() override { return m_viewer.GetCurrentDirEntry(); }
    int CurrentIndex() override { return m_viewer.Images().Current(); }
    bool IsEditable() override {
        // The null test must come first, because the other tests dereference the item. An empty
        // list or a lost item thus counts as not editable.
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
    std::wstring SettingsText(const DirEntryRefCountPtr& item) override { return ReadItemDevelopSettings(item); }
    // Documents already opened with the old settings are forgotten only after the store succeeded.
    // On failure they stay, since the item's stored settings have not been replaced.
    bool StoreSettingsText(const DirEntryRefCountPtr& item, const std::wstring& text) override {
        if (!StoreItemDevelopSettings(m_viewer.m_pDataManager, m_viewer.m_pImageCache, item, text)) return false;
        ForgetReadDocumentsOf(item);
        return true;
    }
    bool StorageModelWarns(const DirEntryRefCountPtr& item) override {
        return itemquery::StorageModelQuery(*item.GetPointer()) != 0;
    }
    bool HasDevelopSettings(const DirEntryRefCountPtr& item) override { return !SettingsText(item).empty(); }

    // The application's background engine (the data layer's hook 11) draws the thumbnail again.
    bool HasBackgroundEngine() override { return Engine() != nullptr; }
    // Works by list index, so the item is looked up here; without an engine or an item there is
    // nothing to cancel. Only tasks of kProxyTaskType for this item are cancelled.
    void RemoveBackgroundTasks(int index) override {
        CBackgroundEngine* engine = Engine();
        const DirEntryRefCountPtr item = m_viewer.Images().GetAt(index);
        if (engine && item) engine->CancelTaskForItem(kProxyTaskType, item);
    }
    void QueueThumbnailTask(int index) override {
        CBackgroundEngine* engine = Engine();
        const DirEntryRefCountPtr item = m_viewer.Images().GetAt(index);
        if (!engine || !item) return;
        // At the browser's thumbnail size, as its develop-again command renders.
        int width = 0, quality = 0;
        // Without options, or when the lock yields nothing, width and quality stay 0 and the task
        // is queued all the same; MakeDevelopedThumbnail, in contrast, makes nothing at width 0.
        // The lock ends with this block, so it is not held while the engine takes the task.
        if (COptions* options = m_viewer.GetOptions()) {
            auto thumbnails = options->GetThumbnailOptions();
            auto lock = thumbnails.Lock();
            if (lock.Get()) width = lock->GetThumbSize(0).cx, quality = lock->GetThumbHighQualityScaling();
        }
        engine->QueueRipGeneration(item, width, quality, 0, 0);
    }
    // A savable file's thumbnail is made at once, behind a progress window without Cancel.
    void RenderThumbnailNow(const DirEntryRefCountPtr& item) override {
        {
            // The inner block ends the progress window's life before the frame is raised and
            // focused below. The window must outlive MakeDevelopedThumbnail, which gets its
            // address as the callback's context.
            ProgressWindow progress(nullptr, &m_viewer, 0, 0, 0, 0, 1);
            progress.SetTitle(Text(kThumbnailRenderTitleID, L"Develop Settings").c_str());
            progress.SetText(Text(kThumbnailRenderTextID, L"Processing picture").c_str());
            progress.ShowCancelButton(0);
            progress.SetProgress(0, 100);
            progress.Show();
            MakeDevelopedThumbnail(item, ProgressCallback, &progress);
            progress.Hide();
        }
        // The window manager gave the progress window the focus: the frame's keys work again.
        m_viewer.Raise();
        m_viewer.SetFocus();
    }
    // The developed picture is made from the item's kept original (or its file) and its settings;
    // the catalog keeps it as the item's developed version, thumbnail and reduced picture, and
    // the views read it from there.
    bool MakeDevelopedThumbnail(const DirEntryRefCountPtr& item, PI_ProgressCallback progress, void* context) {
        // Serves both RenderThumbnailNow, with a progress callback, and the strip's run, with null
        // for callback and context. The option values are copied out under the lock, which is
        // released before the slow rendering starts.
        ThumbSize cell;
        int quality = 0, largest = 0;
        if (COptions* options = m_viewer.GetOptions()) {
            auto thumbnails = options->GetThumbnailOptions();
            auto lock = thumbnails.Lock();
            if (lock.Get())
                cell = lock->GetThumbSize(0), quality = lock->GetThumbHighQualityScaling(),
                largest = lock->m_maxDisplayThumbSize;
        }
        // A cell width of 0 or less short-circuits to false, so no rendering is tried without a
        // usable thumbnail size.
        const bool made = cell.cx > 0 && CImageProxyUtil(m_viewer.m_pDataManager)
                                             .MakeProxy(item, cell.cx, quality, cell.cy, largest, progress, context);
        // The cached picture is dropped only once a new one was made, so a failed rendering keeps
        // what the cache has.
        if (made && m_viewer.m_pImageCache) m_viewer.m_pImageCache->Remove(item);
        test_events::Event("develop thumbnail rendered")
            .Add("item", win::WideToUtf8(item->GetName()))
            .Add("made", made)
            .Add("width", cell.cx)
            .Add("height", cell.cy);
        return made;
    }

    // The viewer's documents are opened from their items' files.
    bool ShownDocumentFromFile() override { return m_viewer.m_pImageView && m_viewer.m_pImageView->GetImage(); }
    // The reload in ShowCurrentAgain opens the item afresh.
    void ReopenShownDocument(const DirEntryRefCountPtr&) override { m_reopen = true; }
    void ShowCurrentAgain() override {
        // The exchange reads and clears the request in one step, so one ReopenShownDocument causes
        // one reload: after it, the first call here reloads from the file and a second call just
        // shows the current index again.
        if (std::exchange(m_reopen, false)) m_viewer.Navigation().ReloadCurrent(true, true);
        else m_viewer.Navigation().ShowItemAt(m_viewer.Images().Current(), 1);
        m_viewer.UpdateTitle();
        if (m_viewer.m_wndFilmstrip) m_viewer.m_wndFilmstrip->Refresh(false);
    }
    void ShowNotDevelopable() override {
        ShowMessageBox(&m_viewer, Text(kNotDevelopableTextID, L"This picture cannot be developed."),
                       Text(2, L"Lumvue Pro"), MB_OK | MB_ICONWARNING);
    }

    // Both tests must hold: the cheap one by path runs first, and the controller is asked about a
    // one-item table only if it passes.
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
        // The reload above has already opened the item afresh. A request left standing would make
        // the next ShowCurrentAgain reload it a second time.
        m_reopen = false;
        if (m_viewer.m_wndFilmstrip) m_viewer.m_wndFilmstrip->SelectStripItem(item, true);
    }

    void SwitchEditToDevelop() override { m_viewer.m_editMode->SwitchEditToDevelop(); }
    // False only for answer 0, which stops the caller's step. Answer 2 with a new name also puts
    // the copy into the list and makes it current, so what follows works on the copy instead of
    // the original.
    bool OfferDevelopCopy(const DirEntryRefCountPtr& item) override {
        CStorageModelWarningDlg dialog(&m_viewer);
        std::wstring newName;
        m_viewer.m_bModalDialogOpen = true;
        const int answer = ConfirmStorageModel(dialog, item, &m_viewer, newName, 1);
        // Reset before the answer is examined, because the next line can return early and would
        // leave the flag set.
        m_viewer.m_bModalDialogOpen = false;
        if (answer != 2 || newName.empty() || !m_viewer.m_pDataManager) return answer != 0;
        if (const DirEntryRefCountPtr copy = m_viewer.m_pDataManager->GetDirEntry(newName)) {
            // The copy goes directly behind the original: with item 4 current it is inserted at 5,
            // and 5 becomes current. If the data manager yields no entry for the name, list and
            // current item stay as they are.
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
    // Goes through the frame as a menu command, so the frame's own handler does the undoing.
    // ProcessWindowEvent dispatches at once, unlike a posted event, so a handler has run by the
    // time this returns.
    void UndoAllEdits() override {
        wxCommandEvent undo(wxEVT_MENU, kUndoAllCommand);
        m_viewer.ProcessWindowEvent(undo);
    }
    // True means go on with the groups as they now stand. Without a registered dialog they are
    // left unchanged and accepted.
    bool ChooseCopyGroups(DevelopGroupSelection& groups) override {
        const DevelopCopyGroupsDialog& dialog = CopyGroupsDialog();
        if (!dialog) return true;
        m_viewer.m_bModalDialogOpen = true;
        const bool chosen = dialog(&m_viewer, groups);
        m_viewer.m_bModalDialogOpen = false;
        return chosen;
    }

private:
    // A document read ahead or kept for going back carries the settings it was opened with: one
    // of an item whose settings changed goes, and the item is opened afresh when it is shown.
    void ForgetReadDocumentsOf(const DirEntryRefCountPtr& item) {
        ViewerDocuments& documents = m_viewer.Documents();
        // Each slot's document is matched to the item through its paired list index. The shown
        // document is exempt even if a slot also points to it, because the view still uses it; its
        // refresh goes through ReopenShownDocument and ShowCurrentAgain.
        const auto holds = [&](int index, IViewerDocument* document) {
            return document && document != documents.m_pImage && m_viewer.Images().GetAt(index) == item;
        };
        if (holds(documents.m_nReadAheadIndex, documents.m_pReadAheadImage)) documents.ReleaseReadAheadDocument();
        if (holds(documents.m_nCachedIndex, documents.m_pCachedImage)) documents.ReleaseKeptDocument();
    }

    Viewer& m_viewer;
    // Set by ReopenShownDocument, consumed by ShowCurrentAgain and cleared by AfterRestore.
    bool m_reopen = false;
};

// The strip's run over its selection: other items take the merged settings in their catalog
// records, the current one is the develop page's.
class StripDevelopApply : public filmstrip::IDevelopApplyHost {
public:
    // Keeps references to all its arguments, params and groups included, so it must not outlive
    // the ApplyOnItems call that creates it.
    StripDevelopApply(CChangedItems& changed, ViewerDevelopHost& host, DevelopSettingsCommands& commands,
                      const CDevelopParams& params, const DevelopGroupSelection& groups)
        : m_changed(changed), m_host(host), m_commands(commands), m_params(params), m_groups(groups) {}

    void SetProgressText(const std::wstring&) override {}
    void SetProgress(int, int) override {}
    bool IsCurrentItem(const DirEntryRefCountPtr& item) override { return item == m_host.CurrentItem(); }
    // The shown picture takes them as the Develop menu's own preset and paste do.
    bool ApplyToCurrent() override { return m_commands.StoreDevelopSettings(&m_params, m_groups); }
    bool MergeSettings(const DirEntryRefCountPtr& item, std::wstring& text) override {
        return m_commands.MergeDevelopSettings(item, m_params, m_groups, text);
    }
    // Goes through the host instead of straight to the catalog, so that read-ahead and kept
    // documents of the item are dropped here too.
    bool StoreSettings(const DirEntryRefCountPtr& item, const std::wstring& text) override {
        return m_host.StoreSettingsText(item, text);
    }
    bool TakesDevelopSettings(const DirEntryRefCountPtr& item) override {
        return m_host.IsSavable(item) || m_host.IsRaw(item);
    }
    // The item's developed thumbnail is made now; the strip fetches its thumbnails again.
    void RebuildThumbnail(const DirEntryRefCountPtr& item) override {
        // Null callback and context: the run shows no progress window per item. The flag is set
        // whether or not the rendering succeeded.
        m_host.MakeDevelopedThumbnail(item, nullptr, nullptr);
        m_thumbnailsDropped = true;
    }
    void RecordChanged(const DirEntryRefCountPtr& item) override { m_changed.RecordChangedItem(item, false); }

    bool ThumbnailsDropped() const { return m_thumbnailsDropped; }

private:
    CChangedItems& m_changed;
    ViewerDevelopHost& m_host;
    DevelopSettingsCommands& m_commands;
    const CDevelopParams& m_params;
    const DevelopGroupSelection& m_groups;
    // Collects the need for new thumbnails over the whole run, so ApplyOnItems has the strip fetch
    // them once at the end and not once per item.
    bool m_thumbnailsDropped = false;
};

// m_commands is built from *m_host and the address of m_documents. Members are built in the order
// the class declares them, not the order written here, so m_host has to be declared before
// m_commands.
ViewerDevelopCommands::ViewerDevelopCommands(Viewer& viewer)
    : m_viewer(viewer),
      m_host(std::make_unique<ViewerDevelopHost>(viewer)),
      m_commands(std::make_unique<DevelopSettingsCommands>(*m_host, &m_documents, m_presets, viewer.m_developGroups)) {}

// Defined here because deleting the host through its unique_ptr needs the complete
// ViewerDevelopHost, which is defined in this source file.
ViewerDevelopCommands::~ViewerDevelopCommands() = default;

bool ViewerDevelopCommands::OnCommand(int command) { return m_commands->OnCommand(command); }

// False leaves the event untouched for other handlers; the enabled state is set only when the
// commands object reports a state to apply.
bool ViewerDevelopCommands::OnUpdate(wxUpdateUIEvent& event) {
    const CommandState state = m_commands->State(event.GetId());
    if (!state.update) return false;
    event.Enable(state.enabled);
    return true;
}

void ViewerDevelopCommands::ApplyOnItems(const CDirRefTable& items, const CDevelopParams& params,
                                         const DevelopGroupSelection& groups) {
    StripDevelopApply apply(m_viewer.m_changedItems, *m_host, *m_commands, params, groups);
    wxBusyCursor busy;
    const filmstrip::DevelopApplyResult result = filmstrip::ApplyDevelopSettings(items, apply);
    if (m_viewer.m_wndFilmstrip) {
        // Fetched before the strip is repainted, and only if at least one thumbnail was rebuilt;
        // the repaint itself happens after each run.
        if (apply.ThumbnailsDropped()) m_viewer.m_wndFilmstrip->FetchThumbnailsAgain();
        m_viewer.m_wndFilmstrip->Refresh(false);
    }
    if (const std::wstring failed = filmstrip::DevelopApplyFailureMessage(result); !failed.empty())
        ShowMessageBox(&m_viewer, failed, Text(2, L"Lumvue Pro"), MB_OK | MB_ICONWARNING);
}

// A clipboard that yields no develop settings ends the command without a message.
void ViewerDevelopCommands::PasteOnItems(const CDirRefTable& items) {
    CDevelopParams params;
    DevelopGroupSelection groups;
    if (m_documents.ReadClipboard(params, groups)) ApplyOnItems(items, params, groups);
}

// The presets load on first need, so this must come before GetAt. An unknown index, or a preset
// whose settings cannot be read, changes no item.
void ViewerDevelopCommands::ApplyPresetOnItems(size_t index, const CDirRefTable& items) {
    m_presets.LoadIfNeeded();
    const DevelopPreset* preset = m_presets.GetAt(index);
    CDevelopParams params;
    DevelopGroupSelection groups;
    if (preset && m_documents.Read(preset->settings, params, groups)) ApplyOnItems(items, params, groups);
}

// Built on first use and then kept, so the host's pending reopen request and the loaded presets
// survive from one command to the next.
ViewerDevelopCommands& Viewer::DevelopCommands() {
    if (!m_developCommands) m_developCommands = std::make_unique<ViewerDevelopCommands>(*this);
    return *m_developCommands;
}
