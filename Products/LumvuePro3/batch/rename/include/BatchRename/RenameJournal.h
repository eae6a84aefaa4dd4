// The record of a batch rename on disk, so that a run the process did not live to finish can be
// undone or finished at the next start. It lists, for every file of the run, its folder, old,
// temporary and new names, and which half of the run was under way: while the files go to their
// temporary names each is at its old or its temporary name, while they go on to their new names
// each is at its temporary or its new name. One file per run in the state folder
// ("rename-journal-<pid>-<time>.json"), rewritten whole through the atomic writer at the start of
// each half and removed when the run has ended cleanly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct RenameJournalEntry {
    std::wstring folder, oldName, temporaryName, newName;
};

// A file that could not be given the name asked for: where it is now.
struct RenameLeftOver {
    std::wstring folder, wantedName, currentName;
};

class CRenameJournal {
public:
    enum Phase : int32_t {
        kToTemporary = 0,  // every file at its old or its temporary name
        kToNew = 1,        // every file at its temporary or its new name
    };

    // "<state folder>/Lumvue"; empty when there is no home.
    static std::filesystem::path DefaultFolder();

    // Names the journal of a new run in `folder` (made when missing). Nothing is written yet.
    bool Begin(const std::filesystem::path& folder);
    // Writes the whole journal durably; false when it could not be written.
    bool Write(Phase phase, const std::vector<RenameJournalEntry>& entries);
    // Removes the journal (the run ended cleanly).
    void Remove();
    // Forgets the journal without removing it (it is left for the next start).
    void Keep() { path_.clear(); }
    const std::filesystem::path& Path() const { return path_; }

    // The journals in `folder` that no running process owns.
    static std::vector<std::filesystem::path> FindLeftBehind(const std::filesystem::path& folder);
    // Reads a journal; false for a missing or malformed file.
    static bool Read(const std::filesystem::path& path, Phase& phase, std::vector<RenameJournalEntry>& entries);
    // Puts every file of the journal at its old names (`toOldNames`) or at its new names, from the
    // journal and the disk alone. The journal is removed when every file made it; otherwise it
    // stays and `left` lists the files that did not. False when the journal cannot be read.
    static bool Recover(const std::filesystem::path& path, bool toOldNames, std::vector<RenameLeftOver>& left);

private:
    std::filesystem::path path_;
};
