#pragma once

#include "PlugInABI/ArchivePlugIn.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

struct zip;
struct zip_file;

namespace amzip {

// One read-only view of the archive file. A change writes a new file and opens a new view;
// decodes still running keep the old view (and through it the old file) alive.
struct ZipReader {
    zip* archive = nullptr;
    std::mutex mutex;  // libzip is not safe for two threads on one archive
    ~ZipReader();
};

// What a decode needs of one member, copied under the archive's lock.
struct MemberRef {
    std::shared_ptr<ZipReader> reader;
    uint64_t index = 0;
    uint64_t size = 0;
    bool folder = false;
    bool encrypted = false;
    bool traditional = false;  // the PKWARE cipher, whose password check is one byte
    std::string name;     // as listed
    std::string rawName;  // as stored
};

// Asks the host's password callback, if there is one.
struct PasswordSource {
    AMP_PasswordProc proc = nullptr;
    void* data = nullptr;
    int32_t Ask(uint32_t flags, const std::string& prompt, std::string& password) const;
};

// An opened or created ZIP archive behind one archive handle. Every change goes to a new file
// that replaces the archive only when it is complete.
class ZipArchive {
public:
    static int32_t Open(const AMP_OpenInfo& info, std::shared_ptr<ZipArchive>& archive);
    static int32_t Create(const AMP_CreateInfo& info, std::shared_ptr<ZipArchive>& archive);

    int32_t Close();
    int32_t GetInfo(AMP_ArchiveInfo& info);
    int32_t FindMember(const AMP_FileInfo& record, MemberRef& member);
    // Opens a member for reading; for an encrypted one tries the record's password, then the
    // archive's, then asks the host. `askFlags` is the request of the first question.
    int32_t OpenMember(const MemberRef& member, const char* recordPassword, uint32_t askFlags,
                       int attempts, zip_file*& file);

    int32_t AddFiles(const AMP_AddParams& params, const AMP_AddInfo& info, int32_t* added);
    int32_t DeleteFiles(const AMP_DeleteInfo& info);
    int32_t RenameFiles(const AMP_RenameInfo& info);

private:
    using Change = std::function<int32_t(zip*)>;

    int32_t Load();
    int32_t FindMemberLocked(const AMP_FileInfo& record, MemberRef& member);
    int32_t CollectMembers(uint32_t count, const AMP_FileInfo* const* records,
                           std::vector<MemberRef>& members);
    int32_t Rewrite(const Change& change, int64_t total, AMP_ProgressProc proc, void* data);
    int32_t VerifyPassword();
    std::string Password();
    void SetPassword(const std::string& password);
    int32_t CheckWholeMember(const MemberRef& member, const std::string& password,
                             zip_file*& file);
    bool KnownToOpen(const MemberRef& member, const std::string& password);
    void MarkOpens(const MemberRef& member, const std::string& password);

    std::mutex mutex_;  // everything below
    std::string path_;
    bool fresh_ = false;  // created, nothing written yet
    PasswordSource passwords_;
    std::string password_;
    std::set<uint64_t> openWithPassword_;  // traditional members read through with password_
    std::shared_ptr<ZipReader> reader_;
    std::vector<AMP_FileInfo> members_;  // listed members in archive order
    std::vector<std::string> rawNames_;  // their names as stored
    bool anyEncrypted_ = false;
};

// Writes an archive without members at `path`, replacing what is there only when complete.
int32_t WriteEmptyArchive(const std::string& path);

}  // namespace amzip
