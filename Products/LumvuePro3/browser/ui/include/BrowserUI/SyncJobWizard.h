// The folder synchronisation wizard as the browser frame runs it for New Job. The wizard itself
// comes with the synchronisation subsystem, which installs it; without one New Job is disabled.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAssetStore;
class wxWindow;

class ISyncJobWizard {
public:
    // What the wizard holds once the user finished it.
    struct Job {
        std::wstring name;
        std::wstring destination;
        std::vector<uint8_t> settings;  // the job's settings record
        bool schedule = false;
        bool runNow = false;
    };
    virtual ~ISyncJobWizard() = default;
    // Runs modally over `parent` with the proposed source folder (may be empty); the job when the
    // wizard ended with Finish. `store` is the frame's catalog, whose records' names a new job's
    // name must not take.
    virtual std::optional<Job> Run(wxWindow* parent, const std::wstring& proposedSource, CAssetStore* store) = 0;
};

// Process-wide; the program installs CSyncJobWizard (BrowserUI/SyncWizard.h).
void SetSyncJobWizard(std::shared_ptr<ISyncJobWizard> wizard);
std::shared_ptr<ISyncJobWizard> GetSyncJobWizard();
