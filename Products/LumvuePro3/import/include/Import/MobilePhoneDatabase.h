// The phone sync's record of the photos it has seen on a phone, in the registry under the sync's
// key: "MobilePhoneDatabase" names the last completed scan record, "MobilePhoneLastScan1" or
// "MobilePhoneLastScan2". A record holds "MobilePhoneFolder" (the phone folder it describes) and
// one key per photo, its relative path's folder levels nested and its file name the last level,
// which carries "MobilePhoneLastModifiedTime" (REG_BINARY, a FILETIME), "MobilePhoneFileSize"
// (REG_BINARY, an IEEE double) and "MobilePhoneIsFile" (REG_DWORD 1). A scan writes the other
// record, which becomes the database at the next commit; the older one is deleted then.
//
// Threads: no lock of its own. The sync's worker records while it copies and the pages touch it
// only while the worker is idle.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Foundation/RegistryKey.h"
#include "Registry/RegistryStore.h"
#include "Win/WinTypes.h"

// What a record keeps of one photo, the 8 bytes of each value as stored.
struct MobilePhoneStamp {
    FILETIME modified{};
    double size = 0;

    // Byte for byte, as the record compares them.
    bool operator==(const MobilePhoneStamp& other) const;
};

class CMobilePhoneDatabase {
public:
    static constexpr const wchar_t* kDatabaseValue = L"MobilePhoneDatabase";
    static constexpr const wchar_t* kFirstRecord = L"MobilePhoneLastScan1";
    static constexpr const wchar_t* kSecondRecord = L"MobilePhoneLastScan2";
    static constexpr const wchar_t* kFolderValue = L"MobilePhoneFolder";
    static constexpr const wchar_t* kTimeValue = L"MobilePhoneLastModifiedTime";
    static constexpr const wchar_t* kSizeValue = L"MobilePhoneFileSize";
    static constexpr const wchar_t* kIsFileValue = L"MobilePhoneIsFile";

    CMobilePhoneDatabase() = default;
    ~CMobilePhoneDatabase() { Close(); }
    CMobilePhoneDatabase(const CMobilePhoneDatabase&) = delete;
    CMobilePhoneDatabase& operator=(const CMobilePhoneDatabase&) = delete;

    // Opens the database at root\keyPath for the photos of `folder`: the last completed record
    // is read (its photos are known when it describes the same folder, without regard to case)
    // and the other record is started afresh for this scan. Registry failures leave a database
    // that knows nothing.
    void Open(HKEY root, const std::wstring& keyPath, const std::wstring& folder);
    // The photo at the relative path (levels joined by '/') was recorded with this stamp, in the
    // last completed record or in this scan's.
    bool IsKnown(const std::wstring& relativePath, const MobilePhoneStamp& stamp) const;
    // Writes the photo into this scan's record and knows it from now on. The records of a thread
    // share one transaction for a short span (thousands of photos are thousands of keys).
    void Record(const std::wstring& relativePath, const MobilePhoneStamp& stamp);
    // Records a photo that the last completed record holds with this stamp when this scan has not
    // recorded it (a run that stopped before it, or a scan that left known photos out), so that the
    // commit does not forget a photo still on the phone.
    void KeepKnown(const std::wstring& relativePath, const MobilePhoneStamp& stamp);
    // Ends that transaction. The thread that records calls it before anything slow and before
    // it waits or goes idle, so that no other thread's write waits long for it.
    void FlushRecords() { m_batch.reset(); }
    // This scan's record becomes the database and the record before it is deleted with its keys;
    // the known photos are forgotten and the keys closed.
    void Commit();
    void Close();

    const std::wstring& GetFolder() const { return m_folder; }
    size_t GetKnownCount() const { return m_known.size(); }

    // Whether the relative path can be a photo's key path: every level a registry key name
    // (not empty, no '\', at most 255 characters) other than "." and "..".
    static bool IsRecordablePath(std::wstring_view relativePath);
    // The relative path's levels joined by '\', the registry's separator.
    static std::wstring KeyPathOf(std::wstring_view relativePath);

private:
    struct Known {
        std::optional<MobilePhoneStamp> previous;  // in the last completed record
        std::optional<MobilePhoneStamp> current;   // recorded by this scan
    };

    void ReadPreviousRecord();

    RegistryKey m_key;
    HKEY m_root = nullptr;
    std::wstring m_keyPath;
    std::unordered_map<std::wstring, Known> m_known;
    std::wstring m_newRecord;  // empty once committed
    std::wstring m_oldRecord;  // empty when there is none or once deleted
    std::wstring m_folder;
    std::optional<registry::WriteBatch> m_batch;
    std::chrono::steady_clock::time_point m_batchStart;
};
