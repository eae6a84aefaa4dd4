// The import dialog's two preset lists, each one REG_BINARY value under the acquire options' key:
// "ImportSettingsPresets" (where files go, how they are named and treated) and
// "ImportOrganizePresets" (metadata values and categories for the imported files). Each list holds
// at most one unnamed preset, the settings of the last import, and at most one named preset
// marked as the one last used.
//
// A value is its records one after the other, little-endian, texts UTF-16LE each ended by a 0
// unit. A settings record:
//   0  4  record length in bytes, this field included
//   4  4  version 65536
//   8  2  flags: bit 0 backup, 1 subfolder, 2 rename, 3 rotate, 4 delete originals, 5 keep media
//         names, 14 last used
//   10 2  subfolder mode
//   12 .. name; destination folder and backup folder as item-id lists (each item's 2-byte length,
//         then a 2-byte 0; only the 0 when absent); subfolder template; naming template name
// An organise record: length (4), version 65537 (4), flags 16384 when last used (4), then entries
// of a 12-byte head (entry length with the head, tag, type) and their data: first the name
// (tag -1, type 2), then one entry per field with values (type 1: 4-byte numbers, type 2: texts).
//
// The value comes from outside (an older program, a damaged hive): every read is checked, a record
// that fails is dropped and reading goes on after it, and a length field of 0 ends the value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Foundation/Table.h"
#include "Options/Pidl.h"
#include "Registry/Registry.h"
#include "Win/ByteCursor.h"

// The fixed heads of the records, for their sizes and offsets.
struct ImportSettingsRecordHead {
    uint32_t length;
    uint32_t version;
    uint16_t flags;
    int16_t subfolderMode;
};
static_assert(sizeof(ImportSettingsRecordHead) == 12);
struct ImportOrganizeRecordHead {
    uint32_t length;
    uint32_t version;
    uint32_t flags;
};
static_assert(sizeof(ImportOrganizeRecordHead) == 12);
struct ImportOrganizeEntryHead {
    uint32_t length;
    int32_t tag;
    int32_t type;
};
static_assert(sizeof(ImportOrganizeEntryHead) == 12);

// The record bytes a preset writes; counts only when made without a buffer.
class PresetWriter {
public:
    explicit PresetWriter(uint8_t* buffer) : m_buffer(buffer) {}
    size_t Position() const { return m_position; }
    void U16(uint16_t value);
    void U32(uint32_t value);
    void U32At(size_t offset, uint32_t value);
    void Bytes(const void* data, size_t size);
    // UTF-16LE units and a 0 unit.
    void Text(std::wstring_view text);

private:
    uint8_t* m_buffer;
    size_t m_position = 0;
};

// An item-id list of a stored value; an empty one (only its 0) leaves `out` empty. False when the
// list does not end inside the cursor's bytes (nothing of it is read then) or is no valid list.
bool ReadStoredItemIdList(CPidl& out, win::ByteCursor& cursor);

class ImportSettingsBase {
public:
    static constexpr uint16_t kLastUsedFlag = 1 << 14;

    explicit ImportSettingsBase(int version) : version(version) {}
    virtual ~ImportSettingsBase() = default;
    ImportSettingsBase(const ImportSettingsBase&) = delete;
    ImportSettingsBase& operator=(const ImportSettingsBase&) = delete;

    // Nothing compares through this slot; the kinds compare with their own Equals.
    virtual bool IsEqualTo(const ImportSettingsBase&) const { return false; }
    // Writes the record into `buffer` (Serialize(nullptr) bytes) and returns its size; with a
    // null buffer only the size.
    virtual uint32_t Serialize(void* buffer) const = 0;
    // Reads a record from `size` bytes; `used` receives the bytes it takes (the record length,
    // or all of them when the length is out of range, or when 11 or fewer are left). False
    // when the record is dropped.
    virtual bool Deserialize(const void* data, int size, int* used) = 0;
    // A 0-ended text; false when its 0 is not inside the cursor's bytes (the cursor then fails).
    virtual bool ReadString(std::wstring* out, win::ByteCursor& cursor);
    // An item-id list; an empty one (only its 0) leaves `out` empty. False when the list does not
    // end inside the cursor's bytes (nothing of it is read then) or is no valid list.
    virtual bool ReadItemIdList(CPidl& out, win::ByteCursor& cursor);

    std::wstring name;
    int version;
    int isLastUsed = 0;

    // The folders already asked of the disk, by path, while a list loads: a value's presets
    // mostly share a few. Not owned; null asks every time.
    using FolderChecks = std::map<std::wstring, bool>;
    void SetFolderChecks(FolderChecks* checks) { m_folderChecks = checks; }

protected:
    // The list names a folder of the file system (CPidl::GetPath; a virtual item has none) that
    // exists.
    bool ResolvesToFolder(const CPidl& list) const;

    // The record ahead: its length is the length field when that lies in 0..size, else size
    // (set in `used`). A cursor over it past the length field; none when 11 or fewer bytes are
    // left, or for a length of 0, which ends the value.
    static std::optional<win::ByteCursor> OpenRecord(const void* data, int size, int* used);
    // Puts the written record's length into its first field; the record's size.
    static uint32_t CloseRecord(PresetWriter& out);

private:
    FolderChecks* m_folderChecks = nullptr;
};

class ImportSettings : public ImportSettingsBase {
public:
    static constexpr int kVersion = 65536;
    enum Flag : uint16_t {
        kBackup = 1 << 0,
        kUseSubfolder = 1 << 1,
        kRename = 1 << 2,
        kAutoRotate = 1 << 3,
        kDeleteAfterImport = 1 << 4,
        kKeepMediaNames = 1 << 5,
    };

    ImportSettings() : ImportSettingsBase(kVersion) {}

    uint32_t Serialize(void* buffer) const override;
    bool Deserialize(const void* data, int size, int* used) override;
    // Unless `ignoreName` the names must match with case; then every flag, both folders (the
    // same folder, or both absent), the mode and both texts (with case).
    virtual bool Equals(const ImportSettings& other, bool ignoreName) const;

    bool backupEnabled = false;
    bool useSubfolder = false;
    bool renameEnabled = false;
    bool autoRotate = false;
    bool deleteAfterImport = false;
    CPidl destinationFolder;
    CPidl backupFolder;
    short subfolderMode = 0;
    std::wstring subfolderTemplate;
    std::wstring renameTemplateName;
    bool keepMediaNames = false;
};

// The texts of one field, one after another in a single block: a preset's keyword list of
// hundreds of texts then loads, is copied and goes in a few heap blocks rather than one a text.
class TagTexts {
public:
    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::wstring_view;
        using difference_type = std::ptrdiff_t;
        using reference = std::wstring_view;
        using pointer = void;
        const_iterator() = default;
        const_iterator(const TagTexts* texts, size_t index) : m_texts(texts), m_index(index) {}
        std::wstring_view operator*() const { return (*m_texts)[m_index]; }
        const_iterator& operator++() {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }

    private:
        const TagTexts* m_texts = nullptr;
        size_t m_index = 0;
    };

    size_t size() const { return m_ends.size(); }
    bool empty() const { return m_ends.empty(); }
    std::wstring_view operator[](size_t index) const {
        const size_t start = index ? m_ends[index - 1] : 0;
        return std::wstring_view(m_units).substr(start, m_ends[index] - start);
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }
    void push_back(std::wstring_view text) {
        m_units.append(text);
        m_ends.push_back(m_units.size());
    }
    // Room for `units` characters of texts.
    void reserve(size_t units) { m_units.reserve(units); }
    void clear() {
        m_units.clear();
        m_ends.clear();
    }
    // The same texts in the same order, with case.
    bool operator==(const TagTexts& other) const = default;

private:
    std::wstring m_units;
    std::vector<size_t> m_ends;  // where each text ends in m_units
};

// One metadata field of an organise preset with its values.
struct BaseTagInfo {
    enum Type : int { kNumbers = 1, kTexts = 2 };
    // The category field.
    static constexpr int kCategoryTag = 23;

    int tag = 0;
    int type = 0;
    // Type 1: numbers; type 2: texts, of which empty ones are not written. Held by value, so a
    // number cannot be null.
    std::vector<uint32_t> numbers;
    TagTexts texts;

    // The values that are written: those of the entry's own type, without empty texts.
    size_t CountWrittenValues() const;
};

class ImportOrganizePreset : public ImportSettingsBase {
public:
    static constexpr int kVersion = 65537;
    static constexpr int kNameTag = -1;

    ImportOrganizePreset() : ImportSettingsBase(kVersion) { tags.m_owner = 1; }

    uint32_t Serialize(void* buffer) const override;
    bool Deserialize(const void* data, int size, int* used) override;
    // Unless `ignoreName` the names must match with case; the entry counts must match, and each
    // entry needs at least one entry of the other with its tag and type, all of them holding
    // the same values in the same order.
    virtual bool Equals(const ImportOrganizePreset& other, bool ignoreName) const;

    Table<BaseTagInfo, BaseTagInfo*> tags{32, [](BaseTagInfo* tag) { delete tag; }};

private:
    bool ReadEntry(int tag, int type, win::ByteCursor& data);
};

// A combo box of presets as the list fills and reads it; the dialog's adapter stands behind it.
class IPresetCombo {
public:
    virtual ~IPresetCombo() = default;
    virtual void ResetContent() = 0;
    // The index the text went to (a sorted box sorts it in).
    virtual int AddString(const std::wstring& text) = 0;
    virtual int InsertString(int index, const std::wstring& text) = 0;
    virtual void SetItemData(int index, intptr_t data) = 0;
    virtual intptr_t GetItemData(int index) const = 0;
    virtual int GetCount() const = 0;
    // -1 without a selection.
    virtual int GetCurSel() const = 0;
    // -1 clears the selection.
    virtual void SetCurSel(int index) = 0;
};

class CImportSettingsBase {
public:
    // The combo's first entry, for no preset (item data -1), and the unnamed preset's entry.
    static constexpr unsigned kNoPresetText = 21455, kLastImportText = 21558;

    CImportSettingsBase();
    virtual ~CImportSettingsBase() = default;
    CImportSettingsBase(const CImportSettingsBase&) = delete;
    CImportSettingsBase& operator=(const CImportSettingsBase&) = delete;

    virtual void Init(HKEY rootKey, const std::wstring& keyPath) = 0;
    virtual ImportSettingsBase* CreatePreset() = 0;
    // Empties the list and reads it again from the value; a missing value leaves it empty.
    virtual void Load();
    // Writes the whole list; false when the value could not be written.
    virtual bool Save();
    // Takes the preset over. A last-used preset takes the mark from the others first.
    virtual void Insert(ImportSettingsBase* preset, int index);
    // The first preset of that name, without case; -1 when none.
    virtual int FindByName(const std::wstring& name) const;
    // Nothing finds a preset this way (the kinds compare with Equals): always -1.
    virtual int FindEqual(const ImportSettingsBase& preset) const;
    virtual void RemoveByName(const std::wstring& name);
    virtual void RemoveAt(int index);
    virtual ImportSettingsBase* GetAt(int index) const;
    virtual ImportSettingsBase* GetByName(const std::wstring& name) const;
    virtual void Move(int from, int to);
    // The first preset marked last used, else the first unnamed one; -1 when neither.
    virtual int FindLastUsed() const;
    // Clears every last-used mark and removes every unnamed preset.
    virtual void ClearLastUsed();
    // Loads the list into `combo`: the unnamed preset at the top, named ones added in list
    // order, each with its list index as item data, and string 21455 (data -1) above them all,
    // selected only when the list is empty.
    virtual void FillCombo(IPresetCombo& combo);
    // The preset of the selected entry; null without one (and for string 21455).
    virtual ImportSettingsBase* GetSelected(IPresetCombo& combo) const;
    // Selects the first entry whose data is `index`, else clears the selection.
    virtual void SelectIndex(IPresetCombo& combo, int index);

    // What Load and Save do with the value's bytes: the list read from them, and the list's
    // bytes (none when they would pass 4 GiB).
    void LoadFrom(std::span<const uint8_t> value);
    std::optional<std::vector<uint8_t>> SerializeAll() const;
    int GetCount() const { return m_presets.GetCount(); }
    const std::wstring& GetValueName() const { return m_valueName; }

protected:
    void Store(HKEY rootKey, const std::wstring& keyPath, const wchar_t* valueName);

    Table<ImportSettingsBase, ImportSettingsBase*> m_presets;
    HKEY m_rootKey = nullptr;
    std::wstring m_keyPath;
    std::wstring m_valueName;
};

class CImportSettings : public CImportSettingsBase {
public:
    static constexpr const wchar_t* kValueName = L"ImportSettingsPresets";
    void Init(HKEY rootKey, const std::wstring& keyPath) override { Store(rootKey, keyPath, kValueName); }
    ImportSettingsBase* CreatePreset() override { return new ImportSettings; }
};

class CImportOrganizeSettings : public CImportSettingsBase {
public:
    static constexpr const wchar_t* kValueName = L"ImportOrganizePresets";
    void Init(HKEY rootKey, const std::wstring& keyPath) override { Store(rootKey, keyPath, kValueName); }
    ImportSettingsBase* CreatePreset() override { return new ImportOrganizePreset; }
};
