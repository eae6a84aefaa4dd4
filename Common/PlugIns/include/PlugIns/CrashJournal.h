// The crash journal of plug-in calls that run in the program: before such a call the gate writes
// the plug-in's file name into a slot of a small file mapped shared, and clears it after. A crash
// leaves the name in the file without any I/O in a signal handler; the next start reads it and
// quarantines that plug-in.
//
// Each manager keeps its own file in the journal folder, locked (flock) while it lives. Files
// whose lock can be taken belong to a program that ended; only those are read, then removed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CrashJournal {
public:
    struct Entry {
        std::wstring fileName;
        int32_t faultCode = 0;
    };
    static constexpr int kSlots = 64;

    CrashJournal() = default;
    ~CrashJournal();
    CrashJournal(const CrashJournal&) = delete;
    CrashJournal& operator=(const CrashJournal&) = delete;

    // Creates this manager's journal in the folder (made when missing) and gives the names that
    // journals of ended programs hold. False when no journal could be made (calls then run
    // without one).
    bool Open(const std::string& folder, std::vector<Entry>& left);
    void Close();
    // Marks a call into the plug-in file as running; the slot to clear, -1 when none was free.
    int Enter(const std::wstring& fileName, int32_t faultCode);
    void Leave(int slot);

    // $XDG_STATE_HOME/lumvue/PlugInJournal (~/.local/state/...).
    static std::string DefaultFolder();

private:
    int fd_ = -1;
    void* map_ = nullptr;
    std::string path_;
};
