// Tools › Synchronisation Jobs: New Job through the installed wizard, a job of the menu run
// through the installed launcher, a known memory card's drive handed to the acquire hand-over.
// The jobs and cards are read from the catalog when data is attached and after a job was added,
// never on the menu path, which must not wait for the catalog.
#pragma once

#include <vector>

#include "Browser/SyncDevices.h"
#include "BrowserUI/BrowserCommandGroup.h"

class CSyncCommands : public CBrowserCommandGroup {
public:
    using CBrowserCommandGroup::CBrowserCommandGroup;
    const char* Name() const override { return "synchronisation jobs"; }
    std::vector<CommandRange> Commands() const override;
    void Run(wxCommandEvent& event) override;
    void UpdateUI(wxUpdateUIEvent& event) override;

    // Reads the catalog's jobs and cards into the lists the menus show.
    void ReadSyncDevices();
    const std::vector<SyncJobRecord>& SyncJobs() const { return jobs_; }
    const std::vector<SyncJobRecord>& SyncCards() const { return cards_; }
    // New Job: the wizard on the active pane's first selected folder; its job goes into the
    // catalog with its destination's signature, then to the launcher. True when it was stored.
    bool NewSyncJob();
    bool CanCreateSyncJob() const;
    // Edit Jobs and Memory Card Settings: the job manager over the catalog's jobs or its cards;
    // the menus read the catalog again when it closes.
    void ManageSyncJobs(bool cards);
    // Runs the job its menu showed as `command` (25000 + n); message 1512 when it did not start.
    bool RunSyncJobCommand(int command);
    // Hands the drive of the card its menu showed as `command` (26000 + n) to the acquire
    // hand-over; message 15 when the card is not connected.
    bool BrowseSyncCard(int command);
    // The job a synchronisation menu id runs: the one its menu showed, null for none.
    const SyncJobRecord* SyncJobOfMenuCommand(int command) const;

private:
    bool HasCatalog() const;
    void ShowSyncStartFailed();
    // A message of the string table with the reason put in place of its "%s".
    void ShowSyncMessage(UINT textId, const std::wstring& reason, UINT icon);
    std::vector<SyncJobRecord> jobs_, cards_;  // as the catalog had them when last read
};
