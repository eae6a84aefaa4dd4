// The ground of the set-metadata operation, without windows: sequence numbers in field values,
// the recently used and stored texts of a text field, and the value sets (the last used one and
// named templates) kept in the registry under "<application key>\BatchSetMetadata".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Registry/Registry.h"

class RegistryKey;

// ---- sequence numbers ----

// A run of "#" in a value stands for the file's number, `Counter`; a backslash keeps the "#"
// after it as it is.
class CSequenceHandler {
public:
    explicit CSequenceHandler(int counter = 0) : Counter(counter) {}
    virtual ~CSequenceHandler() = default;

    // Replaces every run of "#" by Format(run length); always true.
    bool Process(std::wstring& text) const;
    virtual std::wstring Format(size_t runLength) const = 0;

    int Counter;
};

// The counter zero-padded to the run's length ("%0*d"): 7 in "###" is 007, a wider number is
// not cut.
class CNumberSequenceHandler : public CSequenceHandler {
public:
    using CSequenceHandler::CSequenceHandler;
    std::wstring Format(size_t runLength) const override;
};

// ---- text lists ----

// One entry of a text field's pop-up menu.
struct CPopUpMenuItem {
    static constexpr size_t kMenuTextLimit = 30;

    CPopUpMenuItem(int command, std::wstring text);

    int command;
    std::wstring text;
    std::wstring menuText;  // the text, or its first 30 characters and "..."
};

// Where a text list's entries go: the window side appends them to a menu.
class ITextListMenu {
public:
    virtual ~ITextListMenu() = default;
    virtual void Append(int command, const std::wstring& text) = 0;
};

// The stored texts as the stored-text editor sees them.
class ITextList {
public:
    virtual ~ITextList() = default;
    virtual int GetMaxCount() const = 0;
    virtual void CopyTexts(std::vector<std::wstring>& texts) const = 0;
    // 1 when the text was added, 0 when the list is full.
    virtual int AddText(const std::wstring& text) = 0;
    // Removes every stored entry equal to the text (with case).
    virtual void RemoveText(const std::wstring& text) = 0;
};

// A text field's two lists: the recently used texts (most recent first, at most 10, commands
// from 4000) and the stored texts (in the order added, duplicates kept, at most 20, commands
// from 4010). Each lives in a value named by the field's setting name in the "RecentlyUsed" and
// "StoredText" keys.
class CTextLists : public ITextList {
public:
    enum class Which { Recent, Stored };
    static constexpr int kRecentCommand = 4000, kStoredCommand = 4010;
    static constexpr size_t kRecentLimit = 10, kStoredLimit = 20;

    // Reads both lists (a missing or damaged value is an empty list).
    void Load(const RegistryKey& recentKey, const RegistryKey& storedKey, const std::wstring& settingName);
    // Adds the field's value to the recently used texts unless the run was cancelled or the
    // value is "*", then writes both lists.
    void SaveTextLists(RegistryKey& recentKey, RegistryKey& storedKey, const std::wstring& settingName,
                       const std::wstring& value, bool cancelled);

    // False when the list is empty.
    bool FillRecentMenu(ITextListMenu& menu) const;
    bool FillStoredMenu(ITextListMenu& menu) const;
    const CPopUpMenuItem* FindMenuEntry(int command, Which which) const;
    void AddToTextList(const std::wstring& text, Which which);
    const std::vector<CPopUpMenuItem>& Entries(Which which) const { return which == Which::Recent ? m_recent : m_stored; }

    int GetMaxCount() const override { return int(kStoredLimit); }
    void CopyTexts(std::vector<std::wstring>& texts) const override;
    int AddText(const std::wstring& text) override;
    void RemoveText(const std::wstring& text) override;

private:
    static void Renumber(std::vector<CPopUpMenuItem>& list, int base);

    std::vector<CPopUpMenuItem> m_recent, m_stored;
};

// A text list as its registry value holds it: UTF-16LE texts, each ended by a null unit, and one
// more null unit. Empty when the bytes are not one (an odd count, no terminator).
std::optional<std::vector<std::wstring>> ParseTextListValue(std::span<const uint8_t> bytes);
std::vector<uint8_t> EncodeTextListValue(const std::vector<std::wstring>& texts);

// ---- value sets ----

// A field of the set-metadata operation as a value set sees it.
class ISetMetadataValueItem {
public:
    virtual ~ISetMetadataValueItem() = default;
    virtual void Load(const RegistryKey& set) = 0;
    virtual void Save(RegistryKey& set) = 0;
    virtual void SaveTextLists(RegistryKey& recentKey, RegistryKey& storedKey, bool cancelled) = 0;
};

// The values of every field and the four options under a name: "LastUsed", or
// "Templates\<name>" for a template.
class BatchSetMetadataStore {
public:
    static constexpr const wchar_t* kLastUsed = L"LastUsed";

    // `applicationKey` is the program's key below `root` (the current user's hive).
    explicit BatchSetMetadataStore(std::wstring applicationKey, HKEY root = HKEY_CURRENT_USER);

    // The fields, in the order they are loaded and saved; not owned.
    void SetItems(std::vector<ISetMetadataValueItem*> items) { m_items = std::move(items); }

    void LoadValueSet(const std::wstring& setName);
    void SaveValueSet(const std::wstring& setName, bool optionsOnly);
    void LoadLastUsed() { LoadValueSet(kLastUsed); }
    // "LastUsed" (the options alone when `optionsOnly`), then every field's text lists.
    void SaveState(bool optionsOnly, bool cancelled);

    // The longest key name the registry store holds.
    static constexpr size_t kTemplateNameLimit = 255;
    // Template names are key names: empty names, names with a backslash (which would open a
    // deeper key) and names past the key-name limit are no template's.
    static bool IsTemplateName(const std::wstring& name);
    // Appends the templates' names in the order found.
    void GetTemplateNames(std::vector<std::wstring>& names) const;
    // Without case.
    bool TemplateExists(const std::wstring& name) const;
    // 0 when it exists and `overwrite` is false (or the name is none), else saved and 1.
    int SaveTemplate(const std::wstring& name, bool overwrite);
    // 1; a name without a key loads the defaults and leaves an empty template of that name.
    int LoadTemplate(const std::wstring& name);
    // 1 when the registry deleted it, 0 when it refused (the template is then still listed).
    int DeleteTemplate(const std::wstring& name);

    DWORD OnlyEmpty = 0, AutoClose = 0, SaveAsDefault = 0, StartAtNumbers = 1;

private:
    std::wstring KeyPath(const std::wstring& below) const;

    std::wstring m_applicationKey;
    HKEY m_root;
    std::vector<ISetMetadataValueItem*> m_items;
};
