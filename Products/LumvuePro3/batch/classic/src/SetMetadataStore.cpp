/*
 * Stores metadata value sets and reusable texts in the registry, and expands number placeholders
 * in texts. BatchSetMetadataStore sends the last used set and the templates through the same
 * LoadValueSet and SaveValueSet, with a subkey for each set, and hands the open key to its items
 * so that they read and write their own values. SaveState then opens two more keys for the text
 * lists, where CTextLists writes one binary value per setting name. Apart from the registry,
 * CSequenceHandler replaces runs of "#" with whatever Format returns.
 */
#include "BatchClassic/SetMetadataStore.h"

#include <algorithm>
#include <memory>

#include "Foundation/NameAliases.h"
#include "Foundation/RegistryKey.h"
#include "Foundation/Table.h"
#include "Win/CaseFold.h"
#include "Win/TextCodec.h"

namespace {

constexpr const wchar_t* kStoreKey = L"\\BatchSetMetadata\\";
constexpr const wchar_t* kTemplates = L"Templates";
constexpr const wchar_t* kRecentlyUsed = L"RecentlyUsed";
constexpr const wchar_t* kStoredText = L"StoredText";

// Null from the query and bytes that ParseTextListValue rejects both end as an empty list, so
// callers need no error path but can't tell the two apart.
std::vector<std::wstring> ReadTextList(const RegistryKey& key, const std::wstring& name) {
    DWORD size = 0;
    std::unique_ptr<BYTE[]> bytes(key.QueryValueAlloc(name.c_str(), &size));
    if (!bytes) return {};
    return ParseTextListValue(std::span<const uint8_t>(bytes.get(), size)).value_or(std::vector<std::wstring>{});
}

// Saves the full text of each entry, not the shortened menuText, which is built again when the
// list is loaded.
void WriteTextList(RegistryKey& key, const std::wstring& name, const std::vector<CPopUpMenuItem>& list) {
    std::vector<std::wstring> texts;
    for (const CPopUpMenuItem& entry : list) texts.push_back(entry.text);
    const std::vector<uint8_t> bytes = EncodeTextListValue(texts);
    key.DeleteValue(name.c_str());
    key.SetBinary(name.c_str(), bytes.data(), DWORD(bytes.size()));
}

}  // namespace

// ---- sequence numbers ----

bool CSequenceHandler::Process(std::wstring& text) const {
    // The length of a "#" run is passed on as the wanted width, and a backslash protects exactly
    // one "#". With a counter of 7, "a##\#" becomes "a07#", and "\##" becomes "#7", because the
    // second "#" starts a run of its own.
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == L'#') {
            const size_t run = text.find_first_not_of(L'#', i);
            const size_t length = (run == std::wstring::npos ? text.size() : run) - i;
            const std::wstring number = Format(length);
            text.replace(i, length, number);
            // Continue behind the inserted text, so that nothing Format returned is scanned again.
            i += number.size();
        } else if (text[i] == L'\\' && i + 1 < text.size() && text[i + 1] == L'#') {
            text.erase(i, 1);
            ++i;  // the "#" it protected stays
        } else {
            ++i;
        }
    }
    return true;
}

// Pads with zeros up to the run length but never cuts digits off: 123 for a run of 2 stays "123".
// For -5 and a run of 3 the sign takes one place, leaving a width of 2, and the result is "-05".
std::wstring CNumberSequenceHandler::Format(size_t runLength) const {
    const long long value = Counter;
    // By hand: the wide formatting of the C library sets up a conversion for every number, and
    // the preview asks for one per field and row.
    wchar_t buffer[24];
    wchar_t* first = std::end(buffer);
    // Negating in unsigned arithmetic also works for the smallest long long, whose positive
    // counterpart doesn't fit the signed type.
    unsigned long long rest = value < 0 ? 0ull - static_cast<unsigned long long>(value) : value;
    // Digits come out lowest first, so the buffer fills from its end. The loop body runs before
    // the test, which gives zero its one digit.
    do *--first = wchar_t(L'0' + rest % 10);
    while (rest /= 10);
    const size_t digits = size_t(std::end(buffer) - first);
    // The sign counts in the width, as "%0*d" has it.
    const size_t width = value < 0 ? (runLength > 0 ? runLength - 1 : 0) : runLength;
    std::wstring text;
    text.reserve(std::max(width, digits) + 1);
    if (value < 0) text += L'-';
    if (digits < width) text.append(width - digits, L'0');
    text.append(first, digits);
    return text;
}

// ---- text lists ----

CPopUpMenuItem::CPopUpMenuItem(int command_, std::wstring text_)
    : command(command_),
      text(std::move(text_)),
      menuText(text.size() > kMenuTextLimit ? text.substr(0, kMenuTextLimit) + L"..." : text) {}

// Expects UTF-16LE texts, each closed by a null unit, with one more null closing the list. "A" and
// "B" take five units: A, null, B, null, null. An odd byte count, no bytes or a missing terminator
// gives nullopt, which differs from a valid list without texts.
std::optional<std::vector<std::wstring>> ParseTextListValue(std::span<const uint8_t> bytes) {
    if (bytes.size() % 2 != 0 || bytes.empty()) return std::nullopt;
    const size_t units = bytes.size() / 2;
    const auto isNull = [&](size_t i) { return bytes[2 * i] == 0 && bytes[2 * i + 1] == 0; };
    // The list's own terminator, after the last text's.
    if (!isNull(units - 1) || (units > 1 && !isNull(units - 2))) return std::nullopt;
    std::vector<std::wstring> texts;
    size_t start = 0;
    // The last unit is left out because it closes the list, not a text. A single null unit
    // therefore gives no texts, while two give one empty text.
    for (size_t i = 0; i + 1 < units; ++i) {
        if (!isNull(i)) continue;
        texts.push_back(win::Utf16LEToWide(bytes.data() + 2 * start, 2 * (i - start)));
        start = i + 1;
    }
    return texts;
}

// Counterpart of ParseTextListValue. An empty list still yields the two closing zero bytes, which
// parse back to an empty list; no bytes at all would be rejected.
std::vector<uint8_t> EncodeTextListValue(const std::vector<std::wstring>& texts) {
    std::vector<uint8_t> bytes;
    for (const std::wstring& text : texts) {
        const std::vector<uint8_t> one = win::WideToUtf16LE(text, true);
        bytes.insert(bytes.end(), one.begin(), one.end());
    }
    bytes.push_back(0);
    bytes.push_back(0);
    return bytes;
}

// Replaces both lists. Texts beyond a limit are dropped from the end, which in the recent list is
// where the oldest ones are. The entries carry command 0 until Renumber gives them their real
// ones.
void CTextLists::Load(const RegistryKey& recentKey, const RegistryKey& storedKey, const std::wstring& settingName) {
    m_recent.clear();
    m_stored.clear();
    for (std::wstring& text : ReadTextList(recentKey, settingName))
        if (m_recent.size() < kRecentLimit) m_recent.emplace_back(0, std::move(text));
    for (std::wstring& text : ReadTextList(storedKey, settingName))
        if (m_stored.size() < kStoredLimit) m_stored.emplace_back(0, std::move(text));
    Renumber(m_recent, kRecentCommand);
    Renumber(m_stored, kStoredCommand);
}

void CTextLists::SaveTextLists(RegistryKey& recentKey, RegistryKey& storedKey, const std::wstring& settingName,
                               const std::wstring& value, bool cancelled) {
    // Cancelling only keeps the value out of the recent list. Both lists are written all the same,
    // so stored texts added or removed beforehand persist.
    if (!cancelled && !win::EqualsNoCase(value, L"*")) AddToTextList(value, Which::Recent);
    WriteTextList(recentKey, settingName, m_recent);
    WriteTextList(storedKey, settingName, m_stored);
}

bool CTextLists::FillRecentMenu(ITextListMenu& menu) const {
    for (const CPopUpMenuItem& entry : m_recent) menu.Append(entry.command, entry.menuText);
    return !m_recent.empty();
}

bool CTextLists::FillStoredMenu(ITextListMenu& menu) const {
    for (const CPopUpMenuItem& entry : m_stored) menu.Append(entry.command, entry.text);
    return !m_stored.empty();
}

// Commands follow from positions, so a command identifies an entry only until its list changes.
// The returned pointer refers to an element of the list and lasts no longer than that either.
const CPopUpMenuItem* CTextLists::FindMenuEntry(int command, Which which) const {
    for (const CPopUpMenuItem& entry : Entries(which))
        if (entry.command == command) return &entry;
    return nullptr;
}

// A recent text that is already listed, compared with case, keeps its place and doesn't move to
// the front. Stored texts are appended without a check for duplicates.
void CTextLists::AddToTextList(const std::wstring& text, Which which) {
    if (which == Which::Recent) {
        if (std::any_of(m_recent.begin(), m_recent.end(), [&](const CPopUpMenuItem& e) { return e.text == text; }))
            return;
        // Make room first by dropping the oldest entry, so the list never exceeds its limit.
        if (m_recent.size() >= kRecentLimit) m_recent.pop_back();
        m_recent.emplace(m_recent.begin(), 0, text);
        Renumber(m_recent, kRecentCommand);
    } else if (m_stored.size() < kStoredLimit) {
        // The editor adds only below the limit; past it a command would leave the stored range.
        m_stored.emplace_back(0, text);
        Renumber(m_stored, kStoredCommand);
    }
}

// Appends to what the caller already has in the vector.
void CTextLists::CopyTexts(std::vector<std::wstring>& texts) const {
    for (const CPopUpMenuItem& entry : m_stored) texts.push_back(entry.text);
}

int CTextLists::AddText(const std::wstring& text) {
    const size_t before = m_stored.size();
    AddToTextList(text, Which::Stored);
    // AddToTextList reports nothing, so the growth of the list shows whether the text was taken; a
    // full list gives 0.
    return m_stored.size() > before ? 1 : 0;
}

// Removes every equal entry, since duplicates can be stored, and then closes the gaps in the
// command numbers.
void CTextLists::RemoveText(const std::wstring& text) {
    std::erase_if(m_stored, [&](const CPopUpMenuItem& e) { return e.text == text; });
    Renumber(m_stored, kStoredCommand);
}

// Has to run after each change to a list, so that commands stay consecutive from the base: with a
// base of 100 the third entry gets 102.
void CTextLists::Renumber(std::vector<CPopUpMenuItem>& list, int base) {
    for (size_t i = 0; i < list.size(); ++i) list[i].command = base + int(i);
}

// ---- value sets ----

BatchSetMetadataStore::BatchSetMetadataStore(std::wstring applicationKey, HKEY root)
    : m_applicationKey(std::move(applicationKey)), m_root(root) {}

// kStoreKey brings both separators, so "App" and "Templates" give
// "App\BatchSetMetadata\Templates".
std::wstring BatchSetMetadataStore::KeyPath(const std::wstring& below) const {
    return m_applicationKey + kStoreKey + below;
}

void BatchSetMetadataStore::LoadValueSet(const std::wstring& setName) {
    RegistryKey set;
    set.Open(m_root, KeyPath(setName).c_str());
    for (ISetMetadataValueItem* item : m_items) item->Load(set);
    // Options not found under the key fall back to off, except StartAtNumbers, which falls back to
    // on.
    OnlyEmpty = set.GetDWORD(L"BatchSetMetadataOnlyEmpty", 0);
    AutoClose = set.GetDWORD(L"BatchSetMetadataAutoClose", 0);
    SaveAsDefault = set.GetDWORD(L"BatchSetMetadataSaveAsDefault", 0);
    StartAtNumbers = set.GetDWORD(L"BatchSetMetadataStartAtNumbers", 1);
}

void BatchSetMetadataStore::SaveValueSet(const std::wstring& setName, bool optionsOnly) {
    RegistryKey set;
    set.Open(m_root, KeyPath(setName).c_str());
    if (!optionsOnly) {
        for (ISetMetadataValueItem* item : m_items) item->Save(set);
        set.SetDWORD(L"BatchSetMetadataOnlyEmpty", OnlyEmpty);
        set.SetDWORD(L"BatchSetMetadataAutoClose", AutoClose);
        set.SetDWORD(L"BatchSetMetadataStartAtNumbers", StartAtNumbers);
    }
    // Written in both cases. With optionsOnly it is the only value touched, and the items and
    // other options keep what was saved before.
    set.SetDWORD(L"BatchSetMetadataSaveAsDefault", SaveAsDefault);
}

// The text lists are saved even with optionsOnly; the items receive the cancelled flag and decide
// what it means for their lists.
void BatchSetMetadataStore::SaveState(bool optionsOnly, bool cancelled) {
    SaveValueSet(kLastUsed, optionsOnly);
    RegistryKey recent, stored;
    recent.Open(m_root, KeyPath(kRecentlyUsed).c_str());
    stored.Open(m_root, KeyPath(kStoredText).c_str());
    for (ISetMetadataValueItem* item : m_items) item->SaveTextLists(recent, stored, cancelled);
}

// A backslash would turn the name into a path to a deeper key, and an empty name would address the
// key that holds all templates. Saving, loading and deleting all check this before they build a
// path.
bool BatchSetMetadataStore::IsTemplateName(const std::wstring& name) {
    return !name.empty() && name.size() <= kTemplateNameLimit && name.find(L'\\') == std::wstring::npos;
}

// Appends the subkey names, and leaves the vector as it was if the templates key can't be opened.
void BatchSetMetadataStore::GetTemplateNames(std::vector<std::wstring>& names) const {
    RegistryKey templates;
    if (templates.OpenReadKey(m_root, KeyPath(kTemplates).c_str()) != ERROR_SUCCESS) return;
    StringTable found;
    found.m_owner = 1;
    templates.EnumSubKeys(found);
    for (int i = 0; i < found.GetCount(); ++i) names.emplace_back(found.GetAt(i));
}

bool BatchSetMetadataStore::TemplateExists(const std::wstring& name) const {
    std::vector<std::wstring> names;
    GetTemplateNames(names);
    // Registry key names ignore case, so "Photo" and "photo" are the same template.
    return std::any_of(names.begin(), names.end(), [&](const std::wstring& n) { return win::EqualsNoCase(n, name); });
}

// Returns 0 both for an unusable name and for a taken one without overwrite; TemplateExists tells
// a caller which it was.
int BatchSetMetadataStore::SaveTemplate(const std::wstring& name, bool overwrite) {
    if (!IsTemplateName(name) || (!overwrite && TemplateExists(name))) return 0;
    SaveValueSet(std::wstring(kTemplates) + L"\\" + name, false);
    return 1;
}

int BatchSetMetadataStore::LoadTemplate(const std::wstring& name) {
    if (!IsTemplateName(name)) return 0;
    LoadValueSet(std::wstring(kTemplates) + L"\\" + name);
    return 1;
}

int BatchSetMetadataStore::DeleteTemplate(const std::wstring& name) {
    if (!IsTemplateName(name)) return 0;
    HKEY templates = nullptr;
    if (RegOpenKeyExW(m_root, KeyPath(kTemplates).c_str(), 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE,
                      &templates) != ERROR_SUCCESS)
        return 0;
    // The result is kept until the parent key is closed, so the handle is released whether or not
    // the deletion worked.
    const LONG deleted = DeleteRegistryKeyTree(templates, name.c_str());
    RegCloseKey(templates);
    return deleted == ERROR_SUCCESS ? 1 : 0;
}
