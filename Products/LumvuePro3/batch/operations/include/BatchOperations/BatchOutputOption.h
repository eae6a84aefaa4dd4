// Where and how a batch run writes its results (destination folder, output names, image format
// with the encoder's settings block, pixel format, metadata, what to do with an existing file),
// and the two lists the engine fills while it runs: one record per input file and a log. The
// settings are edited on the user-interface thread; the lists are written by the engine's
// workers, each under its own lock.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "BatchProfiles/BatchProOperation.h"
#include "BatchProfiles/BatchReader.h"

class CPlugInManager;

class CBatchOutputOption : public CBatchProOperation {
public:
    // The option values. The pixel formats of the name table are the image library's codes;
    // 1 in the table stands for keeping each image's format, stored as kKeepPixelFormat.
    enum : int32_t {
        kSourceFolder = 2,
        kSpecificFolder = 3,
        kKeepNames = 4,
        kTemplateNames = 5,
        kExistAsk = 6,
        kExistSkip = 7,
        kExistReplace = 8,
        kExistNewName = 9,
        kKeepPixelFormat = -1,
    };
    // The metadata bits; the colour profile is bit 8.
    enum : int32_t { kMetadata1 = 1, kMetadata2 = 2, kMetadata4 = 4, kColourProfile = 8 };
    // The status of a record the engine has not finished (and of every failure).
    static constexpr int32_t kRecordFailed = 5;

    struct iRecordItem {
        int32_t status = kRecordFailed;
        std::wstring name;
        std::wstring text;
    };
    // The local time "%04d-%02d-%02d %02d:%02d:%02d", then the caller's four texts in order.
    struct _LogItem {
        std::wstring time, kind, path, title, message;
    };

    // The value-name table lists the formats of the encoders `plugIns` has loaded now; null takes
    // the image library's manager (GetImagePlugInManager), and none leaves the table empty.
    explicit CBatchOutputOption(const CPlugInManager* plugIns = nullptr);
    ~CBatchOutputOption() override = default;

    void Dump() override;
    std::wstring GetXML(int indent) override;
    // The integers and flags of the table, and no settings block; texts, records and log stay.
    void SetDefaults() override;
    // The base's copy, then every setting with the settings block. The records and the log are
    // what a run of this object reported, not settings: each object keeps its own.
    void CopyFrom(const CBatchOutputOption* source);

    // ---- Settings ----------------------------------------------------------------------
    // Each stores the name's value (any name of the one table, ignoring case) when it is above
    // 0, else the fallback (2, 4, -1, 9), and answers whether the name was found.
    bool SetDestinationOptionByName(std::wstring_view name);
    bool SetFileNameOptionByName(std::wstring_view name);
    bool SetPixelFormatByName(std::wstring_view name);
    bool SetOutputExistOptionByName(std::wstring_view name);
    // The format of a value name; one that no loaded encoder offers stores "JPG" (false).
    bool SetFormatByName(std::wstring_view name);
    // The value name of the format, "" when no loaded encoder offers it.
    std::wstring GetFormatName() const { return GetValueName(m_nFormat); }

    int32_t GetDestinationOption() const { return m_nDestinationOption; }
    void SetDestinationOption(int32_t value) { m_nDestinationOption = value; }
    int32_t GetFileNameOption() const { return m_nFileNameOption; }
    void SetFileNameOption(int32_t value) { m_nFileNameOption = value; }
    int32_t GetPixelFormat() const { return m_nPixelFormat; }
    void SetPixelFormat(int32_t value) { m_nPixelFormat = value; }
    uint32_t GetFormat() const { return m_nFormat; }
    void SetFormat(uint32_t format) { m_nFormat = format; }

    // The empty text is refused (false; the field keeps its value).
    bool SetSpecificFolder(const std::wstring& folder);
    bool SetTemplate(const std::wstring& text);
    // Taken as given, also empty: a user who empties the name on the options page has it stored so,
    // and an empty sub-folder is the input's own folder (see the output writer).
    bool SetSubFolder(const std::wstring& folder);
    std::wstring GetSpecificFolder() const { return m_strSpecificFolder; }
    std::wstring GetSubFolder() const { return m_strSubFolder; }
    std::wstring GetTemplate() const { return m_strTemplate; }

    int32_t GetCreateSubFolder() const { return m_bCreateSubFolder; }
    void SetCreateSubFolder(int32_t value) { m_bCreateSubFolder = value; }
    int32_t GetNumbers() const { return m_bNumbers; }
    void SetNumbers(int32_t value) { m_bNumbers = value; }
    int32_t GetStartNumber() const { return m_nStartNumber; }
    void SetStartNumber(int32_t value) { m_nStartNumber = value; }

    // The encoder's own settings record: its first 32-bit field is the size of the whole block.
    // A block is kept only when that size is the length given and holds at least the block's
    // header (size and flags): the block goes to a plug-in as it is, so one that claims more
    // bytes than it has is refused (false, and no block is held). Null clears.
    bool SetEncoderSettings(const void* block, size_t length);
    // A copy of the held block; empty when there is none.
    std::vector<uint8_t> GetEncoderSettings() const { return m_encoderSettings; }
    bool HasEncoderSettings() const { return !m_encoderSettings.empty(); }

    int32_t GetMetadata() const { return m_nMetadata; }
    void SetMetadata(int32_t bits) { m_nMetadata = bits; }
    void SetMetadataFlag1(bool on) { SetMetadataBit(kMetadata1, on); }
    void SetMetadataFlag2(bool on) { SetMetadataBit(kMetadata2, on); }
    void SetMetadataFlag4(bool on) { SetMetadataBit(kMetadata4, on); }
    void SetMetadataFlag8(bool on) { SetMetadataBit(kColourProfile, on); }
    int32_t HasMetadataFlag1() const { return m_nMetadata & kMetadata1; }
    int32_t HasMetadataFlag2() const { return m_nMetadata & kMetadata2; }
    int32_t HasMetadataFlag4() const { return m_nMetadata & kMetadata4; }
    int32_t HasMetadataFlag8() const { return m_nMetadata & kColourProfile; }

    int32_t GetPreserveModifiedDate() const { return m_bPreserveModifiedDate; }
    void SetPreserveModifiedDate(int32_t value) { m_bPreserveModifiedDate = value; }
    int32_t GetCopyDatabaseInfo() const { return m_bCopyDatabaseInfo; }
    void SetCopyDatabaseInfo(int32_t value) { m_bCopyDatabaseInfo = value; }
    int32_t GetOutputExistOption() const { return m_nOutputExistOption; }
    void SetOutputExistOption(int32_t value) { m_nOutputExistOption = value; }
    // All four cleared, then skip (7), replace (8), new name (9) or ask (6) raised.
    void GetOutputExistFlags(bool& skip, bool& replace, bool& newName, bool& ask) const;

    // ---- Records (names compare exactly) -----------------------------------------------
    // Appends a record (status 5, no text) unless one has the name.
    bool AddRecord(const std::wstring& name);
    bool SetRecordStatus(const std::wstring& name, int32_t status);
    bool SetRecordText(const std::wstring& name, const std::wstring& text);
    bool GetRecordStatus(const std::wstring& name, int32_t& status) const;
    std::wstring GetRecordText(const std::wstring& name) const;
    // "" for an index outside the list.
    std::wstring GetRecordName(int32_t index) const;
    int32_t GetRecordCount() const;
    // Appends a copy of every record, in order.
    void CopyRecordsTo(std::vector<iRecordItem>& records) const;
    // The own records go; the other list's become the own, and it ends empty.
    void TakeRecordsFrom(std::vector<iRecordItem>& records);
    void ClearRecords();

    // ---- Log ---------------------------------------------------------------------------
    void AddLogItem(const std::wstring& kind, const std::wstring& path, const std::wstring& title,
                    const std::wstring& message);
    std::vector<_LogItem> GetLogItems() const;
    void ClearLog();

private:
    friend class BatchOutputOptionImpl;

    void SetMetadataBit(int32_t bit, bool on) { m_nMetadata = on ? (m_nMetadata | bit) : (m_nMetadata & ~bit); }
    bool SetByName(std::wstring_view name, int32_t& field, int32_t fallback);
    // Rebuilds the name index after the list was replaced; the first of equal names wins.
    void IndexRecords();
    const iRecordItem* FindRecord(const std::wstring& name) const;

    mutable std::mutex m_logLock;
    std::vector<_LogItem> m_logItems;
    mutable std::mutex m_recordLock;
    std::vector<iRecordItem> m_records;
    std::unordered_map<std::wstring, size_t> m_recordIndex;

    int32_t m_nDestinationOption = kSourceFolder;
    int32_t m_nStartNumber = 1;
    int32_t m_bCreateSubFolder = 0;
    std::wstring m_strSpecificFolder;
    std::wstring m_strSubFolder;
    std::wstring m_strTemplate;
    int32_t m_bNumbers = 1;
    int32_t m_nFileNameOption = kKeepNames;
    uint32_t m_nFormat = 0;
    std::vector<uint8_t> m_encoderSettings;
    int32_t m_nPixelFormat = kKeepPixelFormat;
    int32_t m_nMetadata = 11;
    int32_t m_bPreserveModifiedDate = 0;
    int32_t m_bCopyDatabaseInfo = 1;
    int32_t m_nOutputExistOption = kExistAsk;
};

// The format id of the JPEG encoder, the default format: the bytes J, P, G, 0.
uint32_t BatchJpegFormat();
// A run log entry stamped with the local time now: result, output path, note, planned path.
CBatchOutputOption::_LogItem MakeLogItem(const std::wstring& kind, const std::wstring& path, const std::wstring& title,
                                         const std::wstring& message);

// An image format a batch run can write: its id, its text "short name - description" (the value
// name of the settings and the output page's list item) and the encoder's format flags.
struct BatchOutputFormat {
    uint32_t id = 0;
    std::wstring text;
    uint32_t flags = 0;
};
// The formats of the enabled, loaded encoders in their order; the first encoder that lists an id
// gives it, and "DNG" is never offered (its writer needs the camera data a run does not keep).
std::vector<BatchOutputFormat> ListBatchOutputFormats(const CPlugInManager* plugIns);

// The reader of the "OutputOption" element of a batch profile. Its encoder settings block is
// outside data that goes to a plug-in: a text that is not whole hexadecimal bytes, or whose
// block does not have the size its size field gives, or differs in size from the default block
// of the chosen format's encoder, is rejected ("invalid value : "); the run then uses the
// encoder's defaults.
class BatchOutputOptionImpl : public CBatchOperationReader {
public:
    // `plugIns` is asked for the size of each format's default block; null takes the image
    // library's manager.
    explicit BatchOutputOptionImpl(const CPlugInManager* plugIns = nullptr);
    static std::unique_ptr<CBatchOperationReader> Make() { return std::make_unique<BatchOutputOptionImpl>(); }

protected:
    void ReadSettings() override;

private:
    void ReadEncoderSettings(CBatchOutputOption& option);
    const CPlugInManager* m_pPlugIns;
};

// Registers the reader for the profile walker ("OutputOption").
bool RegisterBatchOutputOptionReader();

// Free text of a profile attribute: the XML escapes "&amp;", "&#34;", "&lt;" and "&gt;", then
// EncodeEqualsUtf8. The XML parser resolves the escapes; DecodeEqualsUtf8 undoes the rest.
std::wstring EncodeProfileText(std::wstring_view text);
