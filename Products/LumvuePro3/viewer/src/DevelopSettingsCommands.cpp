/*
 * Runs the develop commands on the current item and tells which of them are enabled. Apply, paste
 * and reapply read settings into a parameter record and end in StoreDevelopSettings, which merges
 * them with the item's own text, stores the result and refreshes what is shown. Restoring without
 * a kept original takes the same path with no parameters. The host supplies items, dialogs and
 * storage, and m_documents may be null, which switches off whatever has to read or write settings
 * text.
 */
#include "Viewer/DevelopSettingsCommands.h"

// In develop mode the page's text is given whatever item is passed, even a null one.
std::wstring DevelopSettingsCommands::CurrentSettingsText(const DirEntryRefCountPtr& item) {
    if (m_host.InDevelopMode()) return m_host.DevelopPageSettings();
    return item.IsNull() ? std::wstring() : m_host.SettingsText(item);
}

bool DevelopSettingsCommands::MergeDevelopSettings(const DirEntryRefCountPtr& item, const CDevelopParams& params,
                                                   const DevelopGroupSelection& groups, std::wstring& text) {
    text.clear();
    if (!m_documents || item.IsNull()) return false;
    // The chosen groups go over the item's present settings (unreadable ones count as the
    // defaults); the others stay as they were.
    CDevelopParams merged;
    const std::wstring present = m_host.SettingsText(item);
    if (!present.empty() && !m_documents->ReadAll(present, merged)) merged = CDevelopParams();
    m_documents->CopyGroups(params, merged, groups);
    // The write takes a default selection and not the groups passed in, because the merged record
    // also carries the item's other groups.
    text = m_documents->Write(merged, DevelopGroupSelection());
    return !text.empty();
}

// Shared end of the apply, paste, reapply and clear paths. It stops with false before anything is
// stored if there is no current item or the merge gives no text.
bool DevelopSettingsCommands::StoreDevelopSettings(const CDevelopParams* params, const DevelopGroupSelection& groups) {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (item.IsNull()) return false;
    std::wstring text;
    // Null params skip the merge and leave text empty, and storing that empty text is how
    // OnRestoreOriginal drops the settings.
    if (params && !MergeDevelopSettings(item, *params, groups, text)) return false;
    const int index = m_host.CurrentIndex();
    // Tasks queued for this index go before the text changes; a new one may be queued below once
    // the store has succeeded.
    if (m_host.HasBackgroundEngine()) m_host.RemoveBackgroundTasks(index);
    if (!m_host.StoreSettingsText(item, text)) return false;
    // A savable item gets its thumbnail at once, another one through the background queue if there
    // is an engine. Cleared settings ask for neither here.
    if (!text.empty()) {
        if (m_host.IsSavable(item)) m_host.RenderThumbnailNow(item);
        else if (m_host.HasBackgroundEngine()) m_host.QueueThumbnailTask(index);
    }
    if (m_host.ShownDocumentFromFile()) m_host.ReopenShownDocument(item);
    m_host.ShowCurrentAgain();
    return true;
}

bool DevelopSettingsCommands::OnCommand(int command) {
    if (IsDevelopPresetCommand(command)) {
        OnApplyDevelopPreset(command);
        return true;
    }
    switch (command) {
        case kPasteDevelopSettingsCommand: OnPasteDevelopSettings(); return true;
        case kReapplyDevelopSettingsCommand: OnReapplyDevelopSettings(); return true;
        case kRestoreOriginalCommand:
        case kRestoreOriginalMenuCommand: OnRestoreOriginal(); return true;
        case kDevelopCommand: OnDevelop(); return true;
        case kCopyDevelopSettingsCommand: OnCopyDevelopSettings(); return true;
        default: return false;
    }
}

CommandState DevelopSettingsCommands::State(int command) {
    CommandState state;
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    const bool hasItem = !item.IsNull();
    if (IsDevelopPresetCommand(command)) {
        // Presets need the settings documents to be read.
        m_presets.LoadIfNeeded();
        // Preset commands are numbered in list order: with three presets, the first command plus 2
        // is enabled and plus 3 is not.
        state.enabled = m_documents && size_t(command - kFirstDevelopPresetCommand) < m_presets.GetCount();
        return state;
    }
    switch (command) {
        case kPasteDevelopSettingsCommand: state.enabled = m_documents && m_documents->ClipboardOffersSettings(); break;
        case kReapplyDevelopSettingsCommand:
            // Reapplying needs stored settings and a reason to run them again: a storage model
            // warning or steps that can be undone. An unapplied edit blocks it.
            state.enabled = m_documents && hasItem && !m_host.HasUnappliedEdit() && m_host.HasDevelopSettings(item) &&
                            (m_host.StorageModelWarns(item) || m_host.HasUndoSteps());
            break;
        case kRestoreOriginalCommand:
        case kRestoreOriginalMenuCommand:
            state.enabled = hasItem && (m_host.StorageModelWarns(item) || m_host.HasDevelopSettings(item));
            break;
        case kDevelopCommand: state.enabled = hasItem && m_host.ShowsDecodedImage() && m_host.IsEditable(); break;
        case kCopyDevelopSettingsCommand:
            state.enabled = m_documents && (m_host.InDevelopMode() || (hasItem && m_host.HasDevelopSettings(item)));
            break;
        // Commands that are not handled here leave the update to others, in step with OnCommand
        // returning false.
        default: state.update = false; break;
    }
    return state;
}

void DevelopSettingsCommands::OnApplyDevelopPreset(int command) {
    if (!IsDevelopPresetCommand(command) || !m_documents) return;
    m_presets.LoadIfNeeded();
    const DevelopPreset* preset = m_presets.GetAt(size_t(command - kFirstDevelopPresetCommand));
    if (!preset || preset->settings.empty()) return;
    // Copied out of the list, so the steps below do not depend on the preset pointer staying
    // valid.
    const std::wstring text = preset->settings;
    if (!m_host.IsEditable()) {
        m_host.ShowNotDevelopable();
        return;
    }
    CDevelopParams params;
    DevelopGroupSelection groups;
    if (!m_documents->Read(text, params, groups)) return;
    StoreDevelopSettings(&params, groups);
}

bool DevelopSettingsCommands::OnPasteDevelopSettings() {
    if (!m_documents) return false;
    if (m_host.InDevelopMode()) return m_host.PasteIntoDevelopPage();
    if (!m_host.IsEditable()) {
        m_host.ShowNotDevelopable();
        return false;
    }
    CDevelopParams params;
    // The read works on a copy of the remembered groups, so a clipboard that cannot be read leaves
    // m_groups alone. After a good read the new groups stay remembered even if the store fails.
    DevelopGroupSelection groups = m_groups;
    if (!m_documents->ReadClipboard(params, groups)) return false;
    m_groups = groups;
    return StoreDevelopSettings(&params, m_groups);
}

void DevelopSettingsCommands::OnReapplyDevelopSettings() {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (item.IsNull() || !m_documents) return;
    // A RAW item in edit mode has its edits undone instead, and its stored text is not touched
    // from here.
    if (m_host.IsRaw(item) && m_host.InEditMode()) {
        m_host.UndoAllEdits();
        return;
    }
    const std::wstring text = m_host.SettingsText(item);
    CDevelopParams params;
    DevelopGroupSelection groups;
    if (!m_documents->Read(text, params, groups)) return;
    // The flag is up just while the store and the refreshes it sets off are running.
    m_reapplying = true;
    StoreDevelopSettings(&params, groups);
    m_reapplying = false;
}

void DevelopSettingsCommands::OnRestoreOriginal() {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (item.IsNull()) return;
    if (m_host.IsSavable(item) && m_host.HasOriginal(item)) {
        if (!m_host.ConfirmRestore()) return;
        // The document is reopened only if the restore succeeded, but AfterRestore runs either
        // way.
        if (m_host.RestoreOriginal(item)) m_host.ReopenShownDocument(item);
        m_host.AfterRestore(item);
        return;
    }
    // Nothing kept to put back (a RAW file keeps none): the develop settings go instead.
    if (!m_host.ConfirmRestore()) return;
    StoreDevelopSettings(nullptr, DevelopGroupSelection());
}

void DevelopSettingsCommands::OnDevelop() {
    // Coming from another edit mode switches over directly, without the storage model check that
    // follows for the other cases.
    if (m_host.InEditMode() && !m_host.InDevelopMode()) {
        m_host.SwitchEditToDevelop();
        return;
    }
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    // The warning's Cancel only leaves the copy out: develop mode comes either way.
    if (!item.IsNull() && m_host.StorageModelWarns(item)) m_host.OfferDevelopCopy(item);
    m_host.EnterDevelopMode();
}

bool DevelopSettingsCommands::OnCopyDevelopSettings() {
    return CopyDevelopSettings(m_host.CurrentItem());
}

bool DevelopSettingsCommands::CopyDevelopSettings(const DirEntryRefCountPtr& item) {
    if (!m_documents) return false;
    std::wstring text;
    // The page's text belongs to the current item alone; another picture of the strip gives its
    // stored text even in develop mode.
    if (m_host.InDevelopMode() && item == m_host.CurrentItem()) text = m_host.DevelopPageSettings();
    else if (!item.IsNull()) text = m_host.SettingsText(item);
    // A picture that was never developed shows the default settings: those are what it gives (the
    // strip offers the copy on any of its pictures in develop mode).
    CDevelopParams params;
    // Text that is present but unreadable ends the copy before the user is asked for groups.
    if (item.IsNull() || (!text.empty() && !m_documents->ReadAll(text, params))) return false;
    // The dialog edits a copy, so cancelling keeps the old choice. An accepted one becomes the
    // starting choice for the next copy or paste.
    DevelopGroupSelection chosen = m_groups;
    if (!m_host.ChooseCopyGroups(chosen)) return false;
    m_groups = chosen;
    const std::wstring restricted = m_documents->Write(params, m_groups);
    return !restricted.empty() && m_documents->WriteClipboard(restricted);
}

// Goes by the parsed content and not by the presence of text: settings equal to the defaults count
// as none.
bool DevelopSettingsCommands::HasDevelopSettings() {
    const DirEntryRefCountPtr item = m_host.CurrentItem();
    if (item.IsNull() || !m_documents) return false;
    const std::wstring text = m_host.SettingsText(item);
    CDevelopParams params;
    return !text.empty() && m_documents->ReadAll(text, params) && m_documents->HasSettings(params);
}

// True goes together with a non-empty name: the name is cleared first and stays empty if the
// settings text is missing or unreadable.
bool DevelopSettingsCommands::GetDevelopPresetName(std::wstring& name) {
    name.clear();
    if (!m_documents) return false;
    const std::wstring text = CurrentSettingsText(m_host.CurrentItem());
    CDevelopParams params;
    if (!text.empty() && m_documents->ReadAll(text, params)) name = m_documents->PresetName(params);
    return !name.empty();
}
