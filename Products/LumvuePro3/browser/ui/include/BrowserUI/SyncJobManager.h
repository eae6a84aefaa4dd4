// The synchronisation job manager of Tools › Synchronisation Jobs: the catalog's folder jobs (Edit
// Jobs) or the memory cards the import knows (Memory Card Settings), each with its settings,
// rename and delete, and a job's schedule or the clearing of what was taken from a card. Beside it
// the two small dialogs it opens: a job's settings and a new name.
#pragma once

#include <wx/dialog.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Browser/SyncJobs.h"
#include "BrowserUI/SyncWizard.h"

class CDataManager;
class wxButton;
class wxListCtrl;

inline constexpr int kSyncDialogOk = 10088, kSyncDialogCancel = 10089, kSyncDialogHelp = 10090,
                     kSyncRenameEdit = 10906, kSyncJobList = 3576, kSyncJobSettingsButton = 3730,
                     kSyncJobRenameButton = 3731, kSyncJobDeleteButton = 3733, kSyncJobScheduleButton = 3734,
                     kSyncJobHelpButton = 3735;
inline constexpr unsigned kSyncCardHelpTopic = 14550;

// The editor of a memory card's acquire settings, which live in the import's windows: the
// dialog over `parent` on `block` (a copy of the card's settings block); true when the user
// confirmed, `block` then holding the new settings. The program installs it at start; while none
// is installed a card's Settings is disabled.
using CardSettingsEditor = std::function<bool(wxWindow* parent, std::vector<uint8_t>& block)>;
void SetCardSettingsEditor(CardSettingsEditor editor);
const CardSettingsEditor& GetCardSettingsEditor();

// A job's settings over a copy of its block; it closes with kSyncDialogOk or kSyncDialogCancel.
class CSyncSettingsDiag : public wxDialog {
public:
    CSyncSettingsDiag(wxWindow* parent, const SyncSettings& settings);
    const SyncSettings& Settings() const { return settings_; }

private:
    SyncSettings settings_;
    std::unique_ptr<CSyncSettingsControls> controls_;
};

// A job's new name: the forbidden characters removed as typed, OK only for a name not blank.
class CSyncRename : public wxDialog {
public:
    CSyncRename(wxWindow* parent, const std::wstring& name);
    std::wstring Name() const;
};

class CSyncMainSettings : public wxDialog {
public:
    enum class Mode { FolderJobs, Cards };
    // `data` gives the catalog and the mounts a destination's signature comes from.
    CSyncMainSettings(wxWindow* parent, CDataManager* data, Mode mode);

    // What the list shows, top first.
    struct Entry {
        int64_t id = 0;
        std::wstring name;
        bool folderJob = false;
    };
    const std::vector<Entry>& Entries() const { return entries_; }
    // The entry acted on: the first selected, or -1.
    long Selected() const;

private:
    void Fill();
    void UpdateButtons();
    void EditSettings();
    void EditCardSettings(CDBSyncDeviceRec& record);
    void Rename();
    void Delete();
    void ScheduleOrClear();
    // The selected entry's record as the catalog has it; false when it is gone or unreadable.
    bool ReadRecord(int64_t id, CDBSyncDeviceRec& record) const;

    CDataManager* data_;
    Mode mode_;
    std::vector<Entry> entries_;
    wxListCtrl* list_ = nullptr;
    wxButton *settings_ = nullptr, *rename_ = nullptr, *delete_ = nullptr, *schedule_ = nullptr;
};
