// The viewer's commands that change the current item's develop settings without develop mode:
// apply a preset, paste, apply the stored settings again, go back to the original, develop (a
// copy), and copy chosen groups to the clipboard. They share one step that stores the settings
// and refreshes the item. The frame answers for the item, its thumbnail, the background engine
// and the shown document; the develop settings documents (their reader, writer and group copy)
// come in through their own interface, and without them the commands that need them are off.
#pragma once

#include <cstdint>
#include <string>

#include "Data/DirEntryRefCountPtr.h"
#include "ImageLib/DevelopParams.h"
#include "Viewer/DevelopPresets.h"
#include "Viewer/FrameChrome.h"
#include "Viewer/ViewerRules.h"

inline constexpr int kFirstDevelopPresetCommand = 21080, kLastDevelopPresetCommand = 21150;
inline constexpr int kCopyDevelopSettingsCommand = 21953, kPasteDevelopSettingsCommand = 21981,
                     kReapplyDevelopSettingsCommand = 21854, kRestoreOriginalCommand = 21486,
                     kRestoreOriginalMenuCommand = 21687, kDevelopCommand = 10556;
// Shown when a preset or a paste meets an item that cannot be developed (caption text 2).
inline constexpr unsigned kNotDevelopableTextID = 22022;
// The progress window of a thumbnail drawn at once: its title and text.
inline constexpr unsigned kThumbnailRenderTitleID = 22002, kThumbnailRenderTextID = 11152;

inline bool IsDevelopPresetCommand(int command) {
    return command >= kFirstDevelopPresetCommand && command <= kLastDevelopPresetCommand;
}

// Develop settings documents: XML text to and from the settings record.
class IDevelopSettingsDocuments {
public:
    virtual ~IDevelopSettingsDocuments() = default;
    // Every group of `text`; false when it does not parse.
    virtual bool ReadAll(const std::wstring& text, CDevelopParams& params) = 0;
    // `text`, with the groups it holds marked in `groups`.
    virtual bool Read(const std::wstring& text, CDevelopParams& params, DevelopGroupSelection& groups) = 0;
    virtual void CopyGroups(const CDevelopParams& from, CDevelopParams& to, const DevelopGroupSelection& groups) = 0;
    // The settings text of `params`, only of the chosen groups.
    virtual std::wstring Write(const CDevelopParams& params, const DevelopGroupSelection& groups) = 0;
    // The mark that settings are present, and the preset the settings came from (empty: none).
    virtual bool HasSettings(const CDevelopParams& params) = 0;
    virtual std::wstring PresetName(const CDevelopParams& params) = 0;
    // The clipboard in the "Lumvue Develop Settings" format.
    virtual bool ClipboardOffersSettings() = 0;
    virtual bool ReadClipboard(CDevelopParams& params, DevelopGroupSelection& groups) = 0;
    virtual bool WriteClipboard(const std::wstring& text) = 0;
};

// What the commands ask of the frame and of the current item.
class IDevelopSettingsHost {
public:
    virtual ~IDevelopSettingsHost() = default;
    virtual DirEntryRefCountPtr CurrentItem() = 0;
    virtual int CurrentIndex() = 0;
    virtual bool IsEditable() = 0;  // the current item can be developed
    virtual bool InEditMode() = 0;
    virtual bool InDevelopMode() = 0;
    virtual bool HasUnappliedEdit() = 0;
    virtual bool HasUndoSteps() = 0;
    virtual bool ShowsDecodedImage() = 0;

    // The file item: savable (not RAW, and an encoder writes it), RAW, the settings text (the
    // stored one of a savable file, else the one asked with 0), storing it (with the frame's
    // image cache as owner), and the storage-model and develop-settings queries.
    virtual bool IsSavable(const DirEntryRefCountPtr& item) = 0;
    virtual bool IsRaw(const DirEntryRefCountPtr& item) = 0;
    virtual std::wstring SettingsText(const DirEntryRefCountPtr& item) = 0;
    virtual bool StoreSettingsText(const DirEntryRefCountPtr& item, const std::wstring& text) = 0;
    virtual bool StorageModelWarns(const DirEntryRefCountPtr& item) = 0;
    virtual bool HasDevelopSettings(const DirEntryRefCountPtr& item) = 0;

    // The thumbnail drawn again: at once behind a progress window, or by the background engine.
    virtual bool HasBackgroundEngine() = 0;
    virtual void RemoveBackgroundTasks(int index) = 0;
    virtual void QueueThumbnailTask(int index) = 0;
    virtual void RenderThumbnailNow(const DirEntryRefCountPtr& item) = 0;

    // The shown document: whether it came from a file; a new one of the item takes its place (the
    // title, its settings cleared and the monitor match follow); the item shown again and its
    // filmstrip cell redrawn.
    virtual bool ShownDocumentFromFile() = 0;
    virtual void ReopenShownDocument(const DirEntryRefCountPtr& item) = 0;
    virtual void ShowCurrentAgain() = 0;
    virtual void ShowNotDevelopable() = 0;

    // The originals controller: the kept original, the two questions, the restore with its
    // progress (the browser told of a long operation), and the catalogue scan and reload after.
    virtual bool HasOriginal(const DirEntryRefCountPtr& item) = 0;
    virtual bool ConfirmRestore() = 0;
    virtual bool RestoreOriginal(const DirEntryRefCountPtr& item) = 0;
    virtual void AfterRestore(const DirEntryRefCountPtr& item) = 0;

    // Develop mode: from edit mode, or entered anew; the storage-model warning may add a copy
    // after the current item (false: the user cancelled, which still enters develop mode).
    virtual void SwitchEditToDevelop() = 0;
    virtual bool OfferDevelopCopy(const DirEntryRefCountPtr& item) = 0;
    virtual void EnterDevelopMode() = 0;
    // In develop mode the develop page answers: its settings text, pasting into it.
    virtual std::wstring DevelopPageSettings() = 0;
    virtual bool PasteIntoDevelopPage() = 0;
    virtual void UndoAllEdits() = 0;
    // The copy dialog on `groups`; false on Cancel.
    virtual bool ChooseCopyGroups(DevelopGroupSelection& groups) = 0;
};

class DevelopSettingsCommands {
public:
    // `documents` may be null: then only the commands that need no settings document work.
    DevelopSettingsCommands(IDevelopSettingsHost& host, IDevelopSettingsDocuments* documents,
                            CDevelopPresetList& presets, DevelopGroupSelection& groups)
        : m_host(host), m_documents(documents), m_presets(presets), m_groups(groups) {}

    // Stores `params` (only `groups` of it, over the item's present settings), or clears the
    // settings when null, and refreshes the item. False when nothing was stored: the item, its
    // thumbnail and the shown document are then as they were.
    bool StoreDevelopSettings(const CDevelopParams* params, const DevelopGroupSelection& groups);
    // `item`'s settings with the chosen groups of `params` copied in, as settings text; false when
    // there is no text to store.
    bool MergeDevelopSettings(const DirEntryRefCountPtr& item, const CDevelopParams& params,
                              const DevelopGroupSelection& groups, std::wstring& text);

    // False for a command that is not one of these.
    bool OnCommand(int command);
    CommandState State(int command);

    void OnApplyDevelopPreset(int command);
    bool OnPasteDevelopSettings();
    void OnReapplyDevelopSettings();
    // Savable with a kept original: the original comes back; otherwise the settings are cleared.
    void OnRestoreOriginal();
    void OnDevelop();
    bool OnCopyDevelopSettings();
    bool CopyDevelopSettings(const DirEntryRefCountPtr& item);
    bool HasDevelopSettings();
    bool GetDevelopPresetName(std::wstring& name);
    bool IsReapplying() const { return m_reapplying; }

private:
    std::wstring CurrentSettingsText(const DirEntryRefCountPtr& item);

    IDevelopSettingsHost& m_host;
    IDevelopSettingsDocuments* m_documents;
    CDevelopPresetList& m_presets;
    DevelopGroupSelection& m_groups;
    bool m_reapplying = false;
};
