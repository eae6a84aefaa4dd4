// The batch profiles of one user: a default operation set that always exists, the current set
// that the batch pages edit and the engine runs, and the profile files in the user's profile
// folder (the data folder, then "Vyk Systems/BatchProcess/Profile"), one XML file per profile,
// named after it with ".xml".
//
// The manager owns both sets. GetCurrentProfile lends the current one until the next call that
// replaces it (SelectProfile, SaveProfileAsAndSelect, DeleteProfile, ResetToDefault, ListProfiles
// on an empty folder); a run works on its own copy.
#pragma once

#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "BatchProfileSet/BatchProfile.h"

class BatchProfileManager {
public:
    // The default set, no current one yet, and the profile folder with each missing level
    // created (a folder that cannot be made shows when a save fails).
    BatchProfileManager();
    ~BatchProfileManager();
    BatchProfileManager(const BatchProfileManager&) = delete;
    BatchProfileManager& operator=(const BatchProfileManager&) = delete;

    // Null until the first selection, reset or empty listing; it may be the default set.
    CBatchProfile* GetCurrentProfile() const { return m_pCurrent; }
    const std::wstring& GetProfileFolder() const { return m_strFolder; }

    void ResetToDefault();
    // Appends the names of the profile files, sorted (the list is not emptied first); an empty
    // list afterwards makes the default set current. Only regular files ending in ".xml" (any
    // case) count; links are not followed.
    void ListProfiles(std::vector<std::wstring>* names);
    // Loads the profile's file and makes it current; a file that is missing or is no profile
    // keeps the current set. Returns the current set.
    CBatchProfile* SelectProfile(const std::wstring& name);
    // Writes the current set to the profile's file, replacing an older one only once the new
    // file is complete. False without a current set, for an invalid name, or when the file
    // cannot be written (GetSaveError says why; the old file is kept as it was).
    bool SaveProfileAs(const std::wstring& name);
    // The same, then the file just written is selected.
    bool SaveProfileAsAndSelect(const std::wstring& name);
    // Deletes the profile's file and makes the default set current. False, keeping the current
    // set, when there is no such file, it is read-only, or it cannot be deleted.
    bool DeleteProfile(const std::wstring& name);

    // False for a name holding any of > < ? : ; ' " / \, and for a name that leaves no file name
    // of its own (empty, only blanks and asterisks, or only ".xml"), which would be the hidden
    // file ".xml".
    static bool IsValidProfileName(const std::wstring& name);
    // The part after the last slash or backslash, blanks and asterisks trimmed at both ends, a
    // final ".xml" (any case) removed, then ".xml" appended.
    static std::wstring MakeProfileFileName(const std::wstring& name);
    // Asterisks, then blanks, trimmed at both ends, and a final ".xml" (any case) removed.
    static std::wstring ProfileNameFromFile(const std::wstring& fileName);

    // One profile file read into a new set named after the file, with every setting the file
    // does not hold at its default; null when the file is missing or is no profile. The file's
    // mode stays as it is: a write-protected preset stays protected from deletion.
    std::unique_ptr<CBatchProfile> LoadProfile(const std::wstring& folder, const std::wstring& fileName);
    // One set written to a file of the profile folder; false for a null set, an invalid file
    // name, or a file that cannot be written.
    bool SaveProfile(CBatchProfile* profile, const std::wstring& fileName);
    // Why the last save failed; cleared by every save.
    const std::error_code& GetSaveError() const { return m_saveError; }

private:
    // Deletes the current set unless it is the default one, and makes `next` current.
    void ReplaceCurrent(CBatchProfile* next);
    std::wstring PathOf(const std::wstring& folder, const std::wstring& fileName) const;

    CBatchProfile* m_pCurrent = nullptr;
    std::unique_ptr<CBatchProfile> m_pDefault;
    std::wstring m_strFolder;
    std::error_code m_saveError;
};
