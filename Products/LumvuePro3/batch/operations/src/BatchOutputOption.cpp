/*
 * Holds how a batch writes its results: folder, file names, format with encoder settings, pixel
 * format, metadata and what to do when a file exists. The settings go to profile XML and come back
 * through BatchOutputOptionImpl, with options stored as numbers and written as names. The names
 * come from string resources and from the formats the loaded encoders offer. During a run the same
 * object collects a record per name and a log; these two have a lock each, while the settings have
 * none. The reader must set the format before the encoder settings, which are checked against that
 * format's encoder.
 */
#include "BatchOperations/BatchOutputOption.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "BatchProfiles/BatchParser.h"
#include "BatchProfiles/BatchText.h"
#include "Foundation/ResourceModule.h"
#include "Foundation/Table.h"
#include "ImageDocument/Image.h"
#include "Options/EqualsUtf8.h"
#include "PlugIns/PlugInManager.h"
#include "PlugInABI/PlugInCommon.h"
#include "Win/WinTime.h"

namespace {

// The name table: value and string id, in the order the settings pages list them.
constexpr struct {
    int32_t value;
    UINT id;
} kNames[] = {
    {1, 21046},   {65, 21065},  {68, 21067}, {72, 21069}, {80, 21075}, {129, 21066}, {132, 21068},
    {136, 21070}, {37, 21071},  {40, 21072}, {296, 21073}, {48, 21074}, {2, 21049},   {3, 21050},
    {4, 21051},   {5, 21052},   {7, 21053},  {9, 21054},  {8, 21055},  {6, 21056},
};

// The plug-ins' narrow texts are bytes of the system code page, which is Latin-1 here.
std::wstring NarrowText(const char* text, size_t size) { return std::wstring(text, text + strnlen(text, size)); }

const CPlugInManager* PlugInsOr(const CPlugInManager* plugIns) {
    // The image plug-in manager stands in when the caller gives none. The result can still be
    // null, so it is checked where it is used.
    return plugIns ? plugIns : GetImagePlugInManager();
}

// name="value", after a blank.
std::wstring Attribute(const wchar_t* name, const std::wstring& value) {
    // The value goes in as it is, so free text has to pass through EncodeProfileText first.
    return std::wstring(L" ") + name + L"=\"" + value + L"\"";
}

uint32_t SizeField(const uint8_t* block) {
    uint32_t size = 0;
    // The bytes are copied because the block need not be aligned for a 32-bit read. The caller
    // makes sure that at least four bytes are there.
    std::memcpy(&size, block, sizeof size);
    return size;
}

int HexDigit(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

}  // namespace

uint32_t BatchJpegFormat() { return PI_FORMAT_ID('J', 'P', 'G', 0); }

std::vector<BatchOutputFormat> ListBatchOutputFormats(const CPlugInManager* plugIns) {
    std::vector<BatchOutputFormat> formats;
    // Without a manager the list is empty, and the constructor then registers no format names.
    if (!plugIns) return formats;
    Table<IE_PlugIn, IE_PlugIn*> encoders;
    plugIns->GetEncoderPlugIns(encoders, 0);
    for (int i = 0; i < encoders.GetCount(); ++i) {
        IE_PlugIn* encoder = encoders.GetAt(i);
        if (!encoder || !encoder->IsLoaded()) continue;
        for (const IEP_FormatInfo& format : encoder->GetFormats()) {
            // The array size bounds the read, so a name that fills its field without a closing
            // zero is still read correctly.
            const std::wstring shortName = NarrowText(format.shortName, sizeof format.shortName);
            const auto listed = [&](const BatchOutputFormat& f) { return f.id == format.formatId; };
            // The first encoder to offer a format id wins; later ones with the same id are passed
            // over, so each id is listed once. DNG is left out whichever encoder offers it.
            if (shortName == L"DNG" || std::any_of(formats.begin(), formats.end(), listed)) continue;
            // This joined text is also the name the constructor registers for the format, so
            // changing its form affects the lookup of names in saved profiles.
            formats.push_back({format.formatId,
                               shortName + L" - " + NarrowText(format.description, sizeof format.description),
                               format.flags});
        }
    }
    return formats;
}

std::wstring EncodeProfileText(std::wstring_view text) {
    std::wstring escaped;
    escaped.reserve(text.size());
    // One pass over the characters keeps the ampersand of an entity just written from being
    // escaped again. The equals encoding runs afterwards, over the escaped text.
    for (wchar_t c : text) {
        switch (c) {
            case L'&': escaped += L"&amp;"; break;
            case L'"': escaped += L"&#34;"; break;
            case L'<': escaped += L"&lt;"; break;
            case L'>': escaped += L"&gt;"; break;
            default: escaped += c;
        }
    }
    return EncodeEqualsUtf8(escaped);
}

CBatchOutputOption::CBatchOutputOption(const CPlugInManager* plugIns) {
    // GetXML writes these texts and the ByName setters look them up, so a profile can only be read
    // back with the same strings.
    for (const auto& entry : kNames) AddName(LoadResourceString(nullptr, entry.id), entry.value);
    for (const BatchOutputFormat& format : ListBatchOutputFormats(PlugInsOr(plugIns)))
        AddValueName(format.text, format.id);
    SetDefaults();
}

void CBatchOutputOption::SetDefaults() {
    // The choices are reset here; the folder names, the template, the records and the log keep
    // what they hold.
    m_nDestinationOption = kSourceFolder;
    m_nStartNumber = 1;
    m_bCreateSubFolder = 0;
    m_bNumbers = 1;
    m_nFileNameOption = kKeepNames;
    m_nFormat = BatchJpegFormat();
    // A settings block belongs to one format, so it goes when the format is set back to JPEG.
    m_encoderSettings.clear();
    m_nPixelFormat = kKeepPixelFormat;
    m_nMetadata = 11;
    m_bPreserveModifiedDate = 0;
    m_bCopyDatabaseInfo = 1;
    m_nOutputExistOption = kExistAsk;
}

void CBatchOutputOption::CopyFrom(const CBatchOutputOption* source) {
    // A null source or the object itself changes nothing. Only settings are copied: records and
    // log stay with their own object. A new setting needs a line here as well as in SetDefaults,
    // GetXML and the reader.
    if (!source || source == this) return;
    CBatchProOperation::CopyFrom(source);
    m_nDestinationOption = source->m_nDestinationOption;
    m_nStartNumber = source->m_nStartNumber;
    m_bCreateSubFolder = source->m_bCreateSubFolder;
    m_strSpecificFolder = source->m_strSpecificFolder;
    m_strSubFolder = source->m_strSubFolder;
    m_strTemplate = source->m_strTemplate;
    m_bNumbers = source->m_bNumbers;
    m_nFileNameOption = source->m_nFileNameOption;
    m_nFormat = source->m_nFormat;
    m_encoderSettings = source->m_encoderSettings;
    m_nPixelFormat = source->m_nPixelFormat;
    m_nMetadata = source->m_nMetadata;
    m_bPreserveModifiedDate = source->m_bPreserveModifiedDate;
    m_bCopyDatabaseInfo = source->m_bCopyDatabaseInfo;
    m_nOutputExistOption = source->m_nOutputExistOption;
}

bool CBatchOutputOption::SetByName(std::wstring_view name, int32_t& field, int32_t fallback) {
    const int32_t value = LookupName(name);
    // The values in the table start at 1, so anything not above 0 counts as an unknown name. The
    // field then gets the fallback instead of keeping its old value, and false tells the caller.
    field = value > 0 ? value : fallback;
    return value > 0;
}

bool CBatchOutputOption::SetDestinationOptionByName(std::wstring_view name) {
    return SetByName(name, m_nDestinationOption, kSourceFolder);
}

bool CBatchOutputOption::SetFileNameOptionByName(std::wstring_view name) {
    return SetByName(name, m_nFileNameOption, kKeepNames);
}

bool CBatchOutputOption::SetPixelFormatByName(std::wstring_view name) {
    const bool found = SetByName(name, m_nPixelFormat, kKeepPixelFormat);
    // Id 1 is a valid name in the shared table, but as a pixel format it means keeping the
    // source's, so it is stored as that constant. The name still counts as found.
    if (m_nPixelFormat == 1) m_nPixelFormat = kKeepPixelFormat;
    return found;
}

bool CBatchOutputOption::SetOutputExistOptionByName(std::wstring_view name) {
    // An unknown name falls back to a new file name, not to the default of asking.
    return SetByName(name, m_nOutputExistOption, kExistNewName);
}

bool CBatchOutputOption::SetFormatByName(std::wstring_view name) {
    // Format ids use the whole 32-bit range, so an unknown name is marked by kNoValue and not by a
    // value of 0 or less.
    const uint32_t format = LookupValueName(name);
    m_nFormat = format == kNoValue ? BatchJpegFormat() : format;
    return format != kNoValue;
}

bool CBatchOutputOption::SetSpecificFolder(const std::wstring& folder) {
    // An empty name is refused and the earlier folder stays; SetTemplate does the same.
    // SetSubFolder accepts an empty name, so that one can be cleared.
    if (folder.empty()) return false;
    m_strSpecificFolder = folder;
    return true;
}

bool CBatchOutputOption::SetSubFolder(const std::wstring& folder) {
    m_strSubFolder = folder;
    return true;
}

bool CBatchOutputOption::SetTemplate(const std::wstring& text) {
    if (text.empty()) return false;
    m_strTemplate = text;
    return true;
}

bool CBatchOutputOption::SetEncoderSettings(const void* block, size_t length) {
    // The old block goes first, so after a refusal no settings are held. For the same reason the
    // argument must not point into m_encoderSettings.
    m_encoderSettings.clear();
    // A null block is the way to clear the settings, and counts as success.
    if (!block) return true;
    const auto* bytes = static_cast<const uint8_t*>(block);
    // A block starts with its own size and has at least 8 bytes. One of 40 bytes must begin with
    // the number 40; a cut or padded one is refused.
    if (length < 2 * sizeof(uint32_t) || SizeField(bytes) != length) return false;
    m_encoderSettings.assign(bytes, bytes + length);
    return true;
}

void CBatchOutputOption::GetOutputExistFlags(bool& skip, bool& replace, bool& newName, bool& ask) const {
    // If the option is none of these four values, all the flags are false.
    skip = m_nOutputExistOption == kExistSkip;
    replace = m_nOutputExistOption == kExistReplace;
    newName = m_nOutputExistOption == kExistNewName;
    ask = m_nOutputExistOption == kExistAsk;
}

std::wstring CBatchOutputOption::GetXML(int indent) {
    using batch::BoolToText;
    using batch::IntToText;
    const std::wstring n0 = batch::Spaces(indent), n4 = batch::Spaces(indent + 4), n8 = batch::Spaces(indent + 8);
    const std::wstring settings =
        m_encoderSettings.empty() ? L"0" : batch::BytesToHex(m_encoderSettings.data(), m_encoderSettings.size());
    std::wstring xml;
    xml += n0 + L"<OutputOption>\n";
    xml += n4 + L"<DestinationFolder>\n";
    xml += n8 + L"<Option" + Attribute(L"name", GetName(m_nDestinationOption)) + L"/>\n";
    xml += n8 + L"<SpecificFolder" + Attribute(L"name", EncodeProfileText(m_strSpecificFolder)) + L"/>\n";
    // Profiles have always had this one tag spaced so; readers of old profiles compare it byte for byte.
    xml += n8 + L"<CreateSubFolder value = \"" + BoolToText(m_bCreateSubFolder) + L"\"" +
           Attribute(L"name", EncodeProfileText(m_strSubFolder)) + L"/>\n";
    xml += n4 + L"</DestinationFolder>\n";
    xml += n4 + L"<FileNames>\n";
    xml += n8 + L"<Option" + Attribute(L"name", GetName(m_nFileNameOption)) + L"/>\n";
    xml += n8 + L"<Template" + Attribute(L"name", EncodeProfileText(m_strTemplate)) +
           Attribute(L"numbers", BoolToText(m_bNumbers)) + Attribute(L"start", IntToText(m_nStartNumber)) + L"/>\n";
    xml += n4 + L"</FileNames>\n";
    xml += n4 + L"<ImageFileFormat>\n";
    xml += n8 + L"<Format" + Attribute(L"format", GetFormatName()) + Attribute(L"settings", settings) + L"/>\n";
    xml += n8 + L"<PixelFormat" + Attribute(L"name", GetName(m_nPixelFormat)) + L"/>\n";
    xml += n4 + L"</ImageFileFormat>\n";
    xml += n4 + L"<Metadata" + Attribute(L"value", IntToText(m_nMetadata)) + L"/>\n";
    xml += n4 + L"<Other" + Attribute(L"PreserveModifiedDate", BoolToText(m_bPreserveModifiedDate)) +
           Attribute(L"CopyDatabaseInfo", BoolToText(m_bCopyDatabaseInfo)) +
           Attribute(L"OutputExistOption", GetName(m_nOutputExistOption)) + L"/>\n";
    xml += n0 + L"</OutputOption>\n";
    return xml;
}

void CBatchOutputOption::Dump() {
    batch::TraceLine(L"--------------------------------------------------------------------------------");
    batch::TraceLine(L"Batch Output Option :");
    batch::Trace(L"destination option = %d (%ls)", m_nDestinationOption, GetName(m_nDestinationOption).c_str());
    batch::Trace(L"file name option = %d (%ls)", m_nFileNameOption, GetName(m_nFileNameOption).c_str());
    batch::Trace(L"format = 0x%08x (%ls)", m_nFormat, GetFormatName().c_str());
    batch::Trace(L"pixel format = %ls", GetName(m_nPixelFormat).c_str());
    batch::TraceLine(GetDebugInfo());
}

// ---- Records ---------------------------------------------------------------------------

const CBatchOutputOption::iRecordItem* CBatchOutputOption::FindRecord(const std::wstring& name) const {
    // No lock is taken here: the caller must hold m_recordLock, and keep it while using the
    // pointer, because adding a record can move the others in memory.
    const auto found = m_recordIndex.find(name);
    return found == m_recordIndex.end() ? nullptr : &m_records[found->second];
}

void CBatchOutputOption::IndexRecords() {
    m_recordIndex.clear();
    m_recordIndex.reserve(m_records.size());
    // The index maps a name to its position in m_records. If a name occurs twice, emplace keeps
    // the first, so a search finds the earlier record.
    for (size_t i = 0; i < m_records.size(); ++i) m_recordIndex.emplace(m_records[i].name, i);
}

bool CBatchOutputOption::AddRecord(const std::wstring& name) {
    std::lock_guard lock(m_recordLock);
    // The index entry is made first, with the position the record is about to take: with three
    // records held, the new one gets 3. A name already known is refused before anything is added.
    if (!m_recordIndex.emplace(name, m_records.size()).second) return false;
    // A record starts as failed, so an item whose status is never set does not pass for a success.
    m_records.push_back(iRecordItem{kRecordFailed, name, {}});
    return true;
}

bool CBatchOutputOption::SetRecordStatus(const std::wstring& name, int32_t status) {
    std::lock_guard lock(m_recordLock);
    // FindRecord is const so that the getters can share it. The object itself is not const here,
    // so the cast only gives back write access to its own record.
    auto* record = const_cast<iRecordItem*>(FindRecord(name));
    if (record) record->status = status;
    return record != nullptr;
}

bool CBatchOutputOption::SetRecordText(const std::wstring& name, const std::wstring& text) {
    std::lock_guard lock(m_recordLock);
    auto* record = const_cast<iRecordItem*>(FindRecord(name));
    if (record) record->text = text;
    return record != nullptr;
}

bool CBatchOutputOption::GetRecordStatus(const std::wstring& name, int32_t& status) const {
    std::lock_guard lock(m_recordLock);
    const iRecordItem* record = FindRecord(name);
    // For an unknown name the caller's status stays as it was, so the return value has to be
    // checked first.
    if (record) status = record->status;
    return record != nullptr;
}

std::wstring CBatchOutputOption::GetRecordText(const std::wstring& name) const {
    std::lock_guard lock(m_recordLock);
    const iRecordItem* record = FindRecord(name);
    return record ? record->text : std::wstring();
}

std::wstring CBatchOutputOption::GetRecordName(int32_t index) const {
    std::lock_guard lock(m_recordLock);
    // Count and name are read under separate locks, so the list may have shrunk in between. An
    // index out of range gives an empty name.
    return index >= 0 && size_t(index) < m_records.size() ? m_records[size_t(index)].name : std::wstring();
}

int32_t CBatchOutputOption::GetRecordCount() const {
    std::lock_guard lock(m_recordLock);
    return int32_t(m_records.size());
}

void CBatchOutputOption::CopyRecordsTo(std::vector<iRecordItem>& records) const {
    std::lock_guard lock(m_recordLock);
    // The records are appended, so what the caller's list already holds stays in front.
    records.insert(records.end(), m_records.begin(), m_records.end());
}

void CBatchOutputOption::TakeRecordsFrom(std::vector<iRecordItem>& records) {
    std::lock_guard lock(m_recordLock);
    // The given records replace those held. A moved-from vector has no defined content, so it is
    // cleared for the caller, and the index is rebuilt because its positions belonged to the old
    // list.
    m_records = std::move(records);
    records.clear();
    IndexRecords();
}

void CBatchOutputOption::ClearRecords() {
    std::lock_guard lock(m_recordLock);
    m_records.clear();
    // The index holds positions in m_records, so the two must be emptied under the same lock.
    m_recordIndex.clear();
}

// ---- Log -------------------------------------------------------------------------------

CBatchOutputOption::_LogItem MakeLogItem(const std::wstring& kind, const std::wstring& path, const std::wstring& title,
                                         const std::wstring& message) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    wchar_t time[32];
    // The buffer length is given in characters, not bytes, as swprintf expects.
    std::swprintf(time, sizeof time / sizeof time[0], L"%04d-%02d-%02d %02d:%02d:%02d", now.wYear, now.wMonth, now.wDay,
                  now.wHour, now.wMinute, now.wSecond);
    return {time, kind, path, title, message};
}

void CBatchOutputOption::AddLogItem(const std::wstring& kind, const std::wstring& path, const std::wstring& title,
                                    const std::wstring& message) {
    // The item is built before the lock is taken, so other threads do not wait for the formatting.
    // Items from several threads may therefore stand slightly out of time order.
    _LogItem item = MakeLogItem(kind, path, title, message);
    std::lock_guard lock(m_logLock);
    m_logItems.push_back(std::move(item));
}

std::vector<CBatchOutputOption::_LogItem> CBatchOutputOption::GetLogItems() const {
    std::lock_guard lock(m_logLock);
    // The caller gets a copy made under the lock and can walk through it while others go on
    // logging.
    return m_logItems;
}

void CBatchOutputOption::ClearLog() {
    std::lock_guard lock(m_logLock);
    m_logItems.clear();
}

// ---- Reader ----------------------------------------------------------------------------

BatchOutputOptionImpl::BatchOutputOptionImpl(const CPlugInManager* plugIns)
    : CBatchOperationReader(L"BatchOutputOptionImpl", std::wstring(kBatchProcessKeyPath) + L".OutputOption"),
      m_pPlugIns(plugIns) {}

void BatchOutputOptionImpl::ReadSettings() {
    // The cast is unchecked, so this reader must only be bound to a CBatchOutputOption.
    auto& o = *static_cast<CBatchOutputOption*>(Target());
    // Free text travels escaped; these three setters take it decoded.
    const auto decoded = [](bool (CBatchOutputOption::*set)(const std::wstring&), CBatchOutputOption& option) {
        // The returned function keeps a reference to the option, so it must not outlive it.
        return [set, &option](const std::wstring& text) { return (option.*set)(DecodeEqualsUtf8(text)); };
    };
    ReadString(L".DestinationFolder.Option@name", [&o](const std::wstring& v) { return o.SetDestinationOptionByName(v); });
    ReadString(L".DestinationFolder.SpecificFolder@name", decoded(&CBatchOutputOption::SetSpecificFolder, o));
    ReadBool(L".DestinationFolder.CreateSubFolder@value", [&o](int32_t v) { o.m_bCreateSubFolder = v; });
    ReadString(L".DestinationFolder.CreateSubFolder@name", decoded(&CBatchOutputOption::SetSubFolder, o));
    ReadString(L".FileNames.Option@name", [&o](const std::wstring& v) { return o.SetFileNameOptionByName(v); });
    ReadString(L".FileNames.Template@name", decoded(&CBatchOutputOption::SetTemplate, o));
    ReadBool(L".FileNames.Template@numbers", [&o](int32_t v) { o.m_bNumbers = v; });
    ReadInt(L".FileNames.Template@start", [&o](int32_t v) { o.m_nStartNumber = v; });
    ReadString(L".ImageFileFormat.PixelFormat@name", [&o](const std::wstring& v) { return o.SetPixelFormatByName(v); });
    ReadString(L".ImageFileFormat.Format@format", [&o](const std::wstring& v) { return o.SetFormatByName(v); });
    // This has to follow the format, since the block's size is compared with what the encoder of
    // the chosen format expects.
    ReadEncoderSettings(o);
    ReadInt(L".Metadata@value", [&o](int32_t v) { o.SetMetadata(v); });
    ReadBool(L".Other@PreserveModifiedDate", [&o](int32_t v) { o.m_bPreserveModifiedDate = v; });
    ReadBool(L".Other@CopyDatabaseInfo", [&o](int32_t v) { o.m_bCopyDatabaseInfo = v; });
    ReadString(L".Other@OutputExistOption", [&o](const std::wstring& v) { return o.SetOutputExistOptionByName(v); });
}

void BatchOutputOptionImpl::ReadEncoderSettings(CBatchOutputOption& option) {
    static constexpr wchar_t kSuffix[] = L".ImageFileFormat.Format@settings";
    ReadString(kSuffix, [&](const std::wstring& text) {
        // An empty text or "0" means that no block was saved, which is valid, so nothing is set or
        // reported.
        if (text.empty() || text == L"0") return true;
        std::vector<uint8_t> block(text.size() / 2);
        // Two digits make a byte, so a text of odd length cannot be a whole block.
        bool whole = text.size() % 2 == 0;
        for (size_t i = 0; whole && i < block.size(); ++i) {
            // For the digits "2C", high is 2 and low is 12, which gives 2 * 16 + 12 = 44.
            const int high = HexDigit(text[2 * i]), low = HexDigit(text[2 * i + 1]);
            whole = high >= 0 && low >= 0;
            // After a bad digit this byte has no meaning, but whole is then false, which ends the
            // loop and keeps the block from being used.
            block[i] = uint8_t(high << 4 | low);
        }
        bool kept = whole && option.SetEncoderSettings(block.data(), block.size());
        // The block carries no format id of its own: a block the chosen format's encoder does not
        // have the size of was made for another format, and would be read as this one's.
        if (kept) {
            IE_PlugIn* encoder = nullptr;
            if (const CPlugInManager* manager = PlugInsOr(m_pPlugIns)) encoder = manager->FindEncoderByFormat(option.GetFormat());
            uint32_t size = 0;
            // With a null buffer the encoder only reports the size of its parameters. If no
            // encoder is found or the call does not return 0, the comparison is left out and the
            // block is kept.
            if (encoder && encoder->GetDefaultEncodeParams(option.GetFormat(), &size, nullptr) == 0 &&
                size != block.size()) {
                option.SetEncoderSettings(nullptr, 0);
                kept = false;
            }
        }
        if (!kept) {
            // This also covers a text with bad digits, where the block never reached
            // SetEncoderSettings and older settings would otherwise remain.
            option.SetEncoderSettings(nullptr, 0);
            option.AddDebugInfo(L"invalid value : " + GetKeyPrefix() + kSuffix + L" = " + text);
        }
        // A dropped block has already been noted above, so the value counts as handled.
        return true;
    });
}

bool RegisterBatchOutputOptionReader() { return RegisterBatchReader(L"OutputOption", &BatchOutputOptionImpl::Make); }
