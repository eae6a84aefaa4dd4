// The folder synchronisation wizard as the browser frame runs it for New Job. The wizard itself
// comes with the synchronisation subsystem, which installs it; without one New Job is disabled.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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
    // wizard ended with Finish.
    virtual std::optional<Job> Run(wxWindow* parent, const std::wstring& proposedSource) = 0;
};

// Process-wide; none until the synchronisation subsystem installs one.
void SetSyncJobWizard(std::shared_ptr<ISyncJobWizard> wizard);
std::shared_ptr<ISyncJobWizard> GetSyncJobWizard();
