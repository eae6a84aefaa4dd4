// The private folders on disk: numbered folders under $XDG_DATA_HOME/lumvue/data (each 0700),
// one per password, whose zip archives ("AM_Zip.apl", every member AES-256) hold the items
// brought in. "Restore.zip" of each folder holds the check entry "Restore.txt" (random bytes,
// so the cipher's authentication refuses a wrong password) and one restore record per item
// archive: the folder its item came from.
//
// The password is never written anywhere: the check entry is the only proof of it, it is
// held in memory while the folder is open and wiped when it is locked.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class AM_PlugIn;

class CPrivateFolderStore {
public:
    // Passwords travel in a 40-byte field of the archive records.
    static constexpr size_t kMaxPasswordBytes = 39;
    enum Result : int {
        kOK = 0,
        kNotPossible = -5,     // locked, or no zip plug-in
        kArchiveFailed = -10,  // an archive could not be made
        kBadName = -18,        // the item's name holds one of * ? " < > |
    };
    enum PasswordCheck : int { kPasswordOK = 0, kPasswordEmpty = 1, kPasswordTooLong = 2 };

    CPrivateFolderStore(AM_PlugIn* zip, std::filesystem::path dataFolder = DefaultDataFolder());
    ~CPrivateFolderStore() { Lock(); }
    CPrivateFolderStore(const CPrivateFolderStore&) = delete;
    CPrivateFolderStore& operator=(const CPrivateFolderStore&) = delete;

    // $XDG_DATA_HOME/lumvue/data, or ~/.local/share/lumvue/data.
    static std::filesystem::path DefaultDataFolder();
    // A password longer than 39 bytes is refused, never cut.
    static PasswordCheck CheckPassword(const std::string& utf8);

    // Makes the data folder (0700) when missing. False when it cannot be had.
    bool EnsureDataFolder();
    // The folder that `password` opens: folders whose "Restore.zip" does not open with it are
    // passed over and the search goes on.
    std::optional<std::filesystem::path> FindFolderByPassword(const std::string& password);
    // A new folder (the first free number from 1, 0700) with its "Restore.zip".
    std::optional<std::filesystem::path> CreateFolderWithPassword(const std::string& password);

    // Opens the folder of the password; false (and still locked) when none opens.
    bool Unlock(const std::string& password);
    // Makes a new folder for a password that opens none yet, and opens it.
    bool CreateNew(const std::string& password);
    void Lock();
    bool IsUnlocked() const { return State() != nullptr; }
    // Empty while locked.
    std::filesystem::path GetOpenedPath() const;

    // A new item archive (the first free "%d.zip" from 0) with the restore record naming
    // `sourceParent` when it is not empty. A Result.
    int CreateItemArchive(std::filesystem::path& archive, const std::wstring& sourceParent);
    // The restore record of an archive ("3.zip" keeps "3.zip.txt"), replacing an earlier one
    // whatever the case of its name.
    bool WriteRestoreRecord(const std::wstring& archiveName, const std::wstring& text);
    std::optional<std::wstring> ReadRestoreRecord(const std::wstring& archiveName);
    // Where an item of an archive came from: the restore record joined with the item's path
    // below the archive ("\" or "/" separated).
    std::wstring GetSourcePath(const std::wstring& archiveName, const std::wstring& innerPath);

    // The item archives of the opened folder (every "*.zip" but "Restore.zip"), by name.
    std::vector<std::filesystem::path> ListItemArchives() const;
    // The member names of an item archive of the opened folder; nothing when it does not open.
    std::optional<std::vector<std::wstring>> ListArchive(const std::filesystem::path& archive);
    // Brings a file, or a folder with the files below it, in: into the item archive that
    // already holds an item of that name, else into a new one whose restore record names the
    // item's folder. With `move` the item is removed once it is inside (a link is removed,
    // never followed). The archive to `archive` when given, and whether it is new to `created`.
    // A Result.
    int MoveItemIn(const std::filesystem::path& item, bool move, std::filesystem::path* archive = nullptr,
                   bool* created = nullptr);
    // Brings an item in below the folder member `folder` ("" for the top, "/" separated) of an
    // item archive lying directly in the opened folder. A Result.
    int AddItemAt(const std::filesystem::path& archive, const std::string& folder, const std::filesystem::path& item,
                  bool move);
    // An empty folder member `folder` ("/" separated) in an item archive of the opened folder.
    int CreateFolderIn(const std::filesystem::path& archive, const std::string& folder);
    // The opened folder and its password, as one snapshot: the browse thread lists while the
    // user interface locks. The password is wiped when the last snapshot goes.
    struct Opened {
        Opened(std::string p, std::filesystem::path f) : password(std::move(p)), folder(std::move(f)) {}
        ~Opened();
        std::string password;
        std::filesystem::path folder;
    };
    std::shared_ptr<const Opened> State() const;
    // Deletes an item archive lying directly in the opened folder once it holds nothing: a
    // done delete answers kOK like a kept archive does; `deleted` says which.
    int DeleteEmptyArchive(const std::filesystem::path& archive, bool* deleted = nullptr);
    // Removes every file of the opened folder and then the folder; the folder stays open.
    bool DeleteAll();

private:
    struct Archive;
    static int CollectItem(const std::filesystem::path& item, const std::string& prefix,
                           std::vector<std::pair<std::filesystem::path, std::string>>& files);
    int AddItemTo(const std::filesystem::path& target, const std::filesystem::path& item, bool move,
                  std::vector<std::pair<std::filesystem::path, std::string>> files);
    std::optional<Archive> OpenArchive(const std::filesystem::path& path, const std::string& password);
    bool AddFiles(Archive& archive, const std::vector<std::pair<std::filesystem::path, std::string>>& files,
                  const std::string& password);
    bool AddFile(Archive& archive, const std::filesystem::path& source, const std::string& name,
                 const std::string& password);

    AM_PlugIn* m_zip;
    std::filesystem::path m_data;
    void SetState(std::shared_ptr<const Opened> state);

    mutable std::mutex m_stateLock;
    std::shared_ptr<const Opened> m_state;  // null while locked
};
