// Archive files as folders: an archive root (the archive file itself) or a folder inside
// it. Every read of the content goes through the archive plug-in that handles the file's
// extension; the program never reads an archive format itself. Folder objects of one archive
// share one opened archive (COpenArchive) and one member table through the archive key.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Data/VirtualFolder.h"
#include "PlugInABI/ArchivePlugIn.h"

class AM_PlugIn;
class CDirRefTable;
class IDeleteOperationTable;
class CPlugInManager;
class ImageSource;

// The questions an archive asks the user, installed by the program: each runs on the UI
// thread (through RunOnUiThreadAndWait) and is called with no lock held. Without them
// nothing is asked: no password, no retry.
struct ArchivePrompts {
    // The password for `prompt`; false when the user cancelled.
    std::function<bool(const std::wstring& prompt, std::string& password)> askPassword;
    // Message 17123: the password was wrong, try again? True for yes.
    std::function<bool()> askRetry;
};

class CArchiveFolder : public CVirtualFolder {
public:
    static constexpr int32_t kRetryPasswordText = 17123;
    // Decoded member sizes above this are refused before anything is allocated.
    static constexpr uint32_t kMaxMemberBytes = 1u << 30;

    // Passwords per archive key, in memory only. Keys compare exactly. Each record belongs to
    // the data manager whose folder made it and goes when that data manager closes.
    class CPasswordCache {
    public:
        // The record of `key`; a new one belongs to `owner`.
        int FindOrAdd(const std::wstring& key, const CDataManager* owner);
        void ClearPassword(int index);
        void SetPassword(int index, const std::string& password);
        bool HasPassword(int index) const;
        void MarkCancelled(int index);
        void ClearCancelled(int index);
        bool WasCancelled(int index) const;
        bool RenameKey(const std::wstring& oldKey, const std::wstring& newKey);
        // Wipes and retires every record of `owner`, before that data manager closes. A retired
        // record keeps its index (archives in use still hold it) but is never found, asked or
        // given a password again; the next use of its archive makes a new record.
        void RemoveEntriesOf(const CDataManager* owner);
        void Clear();
        // The stored password, else the user's answer (stored); false when there is none or
        // the user cancelled. With `honourCancel`, a cancelled record asks nothing. One
        // question at a time per record: a second asker waits and takes the first one's answer.
        bool AskForPassword(int index, const std::wstring& prompt, bool honourCancel, std::string& password);

        // The password callbacks given to the plug-in (data: the record index).
        static int32_t PasswordCallback(void* data, uint32_t flags, const char* prompt, uint32_t size, char* buffer);
        static int32_t RefusePasswordCallback(void*, uint32_t, const char*, uint32_t, char*);

    private:
        struct Info {
            std::wstring key;
            std::string password;
            bool cancelled = false;
            bool asking = false;
            const CDataManager* owner = nullptr;  // identity only, never called
            bool retired = false;
        };
        // The live record at `index`, or null (outside the table, or retired). Under the lock.
        Info* At(int index);
        const Info* At(int index) const;

        mutable std::mutex m_lock;
        std::condition_variable m_answered;
        std::vector<Info> m_records;  // never shrinks while in use: indexes stay valid
    };

    // One entry of a folder's level: a file member, or a folder (a folder member or one that
    // deeper members only imply).
    struct ListedChild {
        std::string_view name;  // UTF-8, inside the member table the index was built from
        bool folder = false;
        uint64_t size = 0;
        int64_t modified = 0;  // seconds since 1970
    };
    // The levels of an archive by folder path, built once per member table; members whose
    // names are refused are left out. It holds the table its names point into.
    struct FolderIndex {
        std::shared_ptr<const std::vector<AMP_FileInfo>> members;
        std::unordered_map<std::string, std::vector<ListedChild>> levels;  // "" for the root, "a/b" below

        // The level of a folder's member path ("a/b"); null when the folder has none.
        const std::vector<ListedChild>* Find(const std::wstring& memberPath) const;
    };

    // The state shared by the folder objects of one archive. The plug-in's handle is closed
    // when the last user lets go, so decodes running while the archive is reset finish.
    class COpenArchive {
    public:
        COpenArchive(AM_PlugIn* plugIn, int32_t handle, std::wstring archivePath, int passwordIndex);
        ~COpenArchive();
        // Reads the member table again (after a change); false when the plug-in fails.
        bool ReadMembers();
        std::shared_ptr<const std::vector<AMP_FileInfo>> GetMembers() const;
        std::shared_ptr<const FolderIndex> GetFolderIndex() const;
        // The member of that name (exact), or false.
        bool FindMember(const std::string& name, AMP_FileInfo& member) const;
        // Runs a decode of `member` (the call takes the lock it needs): an encrypted member's
        // record carries the archive's password, asked (with `prompt`) when none is known. A
        // wrong one is forgotten and asked again while the user says so; "no" marks the
        // archive cancelled. No lock is held while the user answers.
        int32_t DecodeWithPassword(AMP_FileInfo& member, const std::wstring& prompt,
                                   const std::function<int32_t()>& call) const;

        AM_PlugIn* const plugIn;
        const int32_t handle;
        const std::wstring archivePath;
        const int passwordIndex;
        std::wstring extractionFolder;  // made with the state, removed with it
        std::mutex lock;                // serialises listing, extraction and changes

    private:
        mutable std::mutex m_tableLock;
        std::shared_ptr<const std::vector<AMP_FileInfo>> m_members;  // sorted by name
        std::shared_ptr<const FolderIndex> m_index;                  // of m_members
    };

    // `path` is the archive file or a folder inside it ("/p/trip.zip/day1").
    CArchiveFolder(CDataManager& manager, std::wstring path);

    // Once the instance lock is held: deletes what an earlier run left in the program's
    // temporary folder for archives (below `runtimeFolder`, symbolic links not followed)
    // and makes it again (0700). False when it cannot be made.
    static bool InitArchiveFolders(CPlugInManager* plugIns, const std::wstring& runtimeFolder);
    static void TermArchiveFolders();
    // The loaded archive plug-in for an extension ("zip"); null before InitArchiveFolders.
    static AM_PlugIn* FindArchivePlugIn(const wchar_t* extension);
    static void SetPrompts(ArchivePrompts prompts);
    static CPasswordCache& Passwords();
    // The retry question through the installed prompts; false without them.
    static bool AskRetryPassword();
    static const std::wstring& GetTemporaryRoot();
    // Whether `path` ends in an extension an archive plug-in handles.
    static bool IsArchivePath(const std::wstring& path);

    // Splits a path into the archive file (the first component that is a regular file with
    // an archive extension) and the member path below it ("" for the root).
    static bool SplitArchivePath(const std::wstring& path, std::wstring& archive, std::wstring& member);

    // Where the folder lies: the archive as the folder tree shows it ("/p/outer.zip/inner.zip"
    // for a nested one), the file the plug-in opens (for a nested one, its copy extracted from
    // its container), the archive that holds a nested one, the member path ("/"-separated, no
    // leading or trailing "/") and the archive key (exact: two archives whose paths differ in
    // case stay apart).
    struct Location {
        std::wstring archivePath, archiveFile, containerPath, memberPath, key;
        // An archive inside another archive: read and changed through its extracted copy,
        // which every change stores back into its container.
        bool IsNested() const { return archiveFile != archivePath; }
    };
    // Found on first use, not when the folder object is made (the folder factory makes it
    // under its lock): an archive member on the way is extracted and becomes the archive,
    // which may ask for its container's password when `interactive`. An encrypted one whose
    // password is not given leaves the folder inside the container for now, and is tried
    // again on the next use.
    std::shared_ptr<const Location> Where(bool interactive = false) const;
    std::wstring GetArchivePath() const { return Where()->archivePath; }
    std::wstring GetArchiveFilePath() const { return Where()->archiveFile; }
    bool IsNested() const { return Where()->IsNested(); }
    std::wstring GetMemberPath() const { return Where()->memberPath; }
    std::wstring GetArchiveKey() const { return Where()->key; }
    bool IsRoot() const { return Where()->memberPath.empty(); }

    // Finds or opens the shared state. `interactive` lets the password be asked; `resetCancel`
    // forgets an earlier "cancel" of the password question. Null when it cannot be opened.
    // `where` receives the location the state belongs to.
    std::shared_ptr<COpenArchive> GetOpenArchive(bool interactive, bool resetCancel, bool noOpen = false,
                                                 std::shared_ptr<const Location>* where = nullptr);
    // Closes the shared state of this archive; the next use opens it again.
    void Reset();
    void Close() override { Reset(); }
    // The archive or this folder moved or was renamed to `newPath`: the open state under the
    // old key closes and the password record takes the archive's new key. The object keeps
    // its old paths; the item's next use makes the new path's folder object.
    void SetPath(const std::wstring& newPath) override;

    // This folder's level of the archive: folders (also those only implied by deeper
    // members) and files. With `preview` only images, at most four. 1 when done.
    int ListItems(CDirRefTable& table, bool showHidden, bool preview, const std::atomic<bool>* cancel) override;
    bool HasSubfolders() override;
    // Whether a member or a folder implied by members lies at `path`.
    bool Exists(const std::wstring& path) const override;
    // A member of this folder is renamed, deleted and moved while the archive file on disk may
    // be written, and copied while it may be read.
    void GetCapabilities(CDirEntry& item, ItemCapabilities& out) override;
    bool AllowsItemOperations() override { return true; }
    bool AllowsItemOperation(int32_t, int32_t) override { return true; }
    // Whether a folder member, or a folder implied by deeper members, lies at `path`.
    bool IsBrowsableFolder(const std::wstring& path) override;
    // Whether `other` lies in the archive that holds `path` (at a path-component boundary).
    bool ContainsPath(const std::wstring& path, const std::wstring& other) override;

    // Extracts one member below `target` (the archive's extraction folder when empty).
    // The member's name is checked: one that would leave the target is refused (-3). A copy
    // that is current (same size and time) is not decoded again. Answers 0 or the plug-in's
    // code; `existed` tells whether a file stood at the path before.
    int32_t ExtractMember(const AMP_FileInfo& member, const std::wstring& target, std::wstring& result,
                          bool* existed = nullptr);
    // The member (or every member below a folder path) on disk; the file's or folder's path.
    bool GetLocalFilePath(const std::wstring& path, std::wstring& result) override;

    enum class Collision { kSkip, kReplace, kRename, kCancel };
    struct ExtractAllReport {
        int32_t extracted = 0;
        int32_t skipped = 0;  // existing names the collision answer skipped
        bool cancelled = false;
        std::vector<std::wstring> failed;  // member names
        bool IsPartial() const { return cancelled || !failed.empty() || skipped > 0; }
    };
    // Every file member below `target`. A name that exists already goes to `collision`
    // (never overwritten silently); "cancel" stops. A missing password stops too.
    ExtractAllReport ExtractAll(const std::wstring& target, const std::function<Collision(const std::wstring& path)>& collision);

    // An image source over the member at `path`; null when there is none, or when it is
    // encrypted and the password was declined (or `allowPrompt` is off and none is known).
    std::unique_ptr<ImageSource> OpenMemberImage(const std::wstring& path, bool allowPrompt);
    // An image over the member's bytes; null when the member cannot be opened.
    std::unique_ptr<Image> CreateImage(const std::wstring& path) override;

    // ---- Changes (ArchiveChanges.cpp). Each runs under the opened archive's lock and reads
    // the members again after it; the archive is opened without asking for a password.
    enum : int32_t {
        kChangeDone = 0, kChangeFailed = -1, kCannotOpen = -4, kNotInside = -5, kDestinationNotInside = -6,
        kNameExists = -11, kRefusedCharacter = -17, kUnwritableName = -18,
    };
    // An empty folder member directly in this folder; false when it exists or cannot be added.
    bool CreateFolder(const std::wstring& path);
    // Renames a member, or a folder with everything below it in one plug-in call.
    int32_t RenameItem(const std::wstring& oldPath, const std::wstring& newPath);
    // Removes the members at `paths`, folders with everything below them.
    int32_t DeleteItems(const std::vector<std::wstring>& paths);
    // The same for the items of a delete, in one change: once it is done each item goes to
    // `deleted` (and to `record` when given); a failed change hands back none.
    int32_t DeleteItems(const IDeleteOperationTable& items, CDirRefTable& deleted, IDeleteOperationTable* record = nullptr);
    // Copies the file `source` in as the member at `destination`. An existing member is
    // replaced only once the new one is in: added under a parking name, then the old one
    // deleted and the new one renamed. `replaced` tells whether one stood there.
    int32_t AddFile(const std::wstring& source, const std::wstring& destination, bool* replaced = nullptr);
    // Stores the changed extracted copy of the member at `path` back into the archive.
    int32_t WriteBackItem(const std::wstring& path);

private:
    static std::string MemberName(const Location& where, const std::wstring& path);  // "" for none
    // Moves the archive boundary inward while the member path begins with an archive file
    // member of the archive. False when an encrypted one was left for want of a password.
    bool ResolveNested(Location& where, bool interactive) const;
    // The changes on this archive alone; the public ones store a nested archive back.
    bool CreateFolderHere(const std::wstring& path);
    int32_t RenameItemHere(const std::wstring& oldPath, const std::wstring& newPath);
    int32_t DeleteItemsHere(const std::vector<std::wstring>& paths);
    int32_t AddFileHere(const std::wstring& source, const std::wstring& destination, bool* replaced);
    int32_t WriteBackItemHere(const std::wstring& path);
    int32_t StoreInContainer(int32_t result);
    // The plug-in's default add parameters for this archive's format; false when none.
    bool GetAddParams(const Location& where, COpenArchive& open, std::vector<uint8_t>& params) const;
    // Adds `source` as `name`, replacing a member of that name through a parking name.
    int32_t ReplaceMember(const Location& where, COpenArchive& open, const std::string& source, const std::string& name,
                          bool* replaced);

    std::shared_ptr<const Location> m_plain;  // the path split at the archive file on disk
    mutable std::mutex m_whereLock;
    mutable std::shared_ptr<const Location> m_where;  // once found
};
