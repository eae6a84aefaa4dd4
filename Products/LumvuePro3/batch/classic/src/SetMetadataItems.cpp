/*
 * Implements the items of a metadata batch, each of which holds the new value for one field,
 * trades it with a dialog control, keeps it in the registry, previews it and writes it to a file.
 * Text runs through the sequence handler and then the context's expansion before it is cut, parsed
 * or split and handed to a setter of MetadataWriteContext. Number, date and choice items can
 * instead take their value from another field of the same file: m_sourceField holds that field's
 * ID, and a negative one means the item's own value. Apply and FormatNewValue share helpers such
 * as Expanded and ResolveChoice, so a change there alters both the preview and the write.
 */
#include "BatchClassic/SetMetadataItems.h"

#include <algorithm>
#include <climits>
#include <cwctype>
#include <string_view>

#include "BatchClassic/BatchOperation.h"
#include "BatchClassic/MetadataWriteContext.h"
#include "Data/AssetStore.h"
#include "Data/DataManager.h"
#include "Data/MetadataHandler.h"
#include "Data/MetadataUtility.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/RegistryKey.h"
#include "Properties/MultiValueOwner.h"
#include "Win/CaseFold.h"
#include "Win/WinTime.h"

namespace BatchSetMetadata {

namespace {

// These are names of stored registry values: renaming one makes settings saved under the old name
// read as their defaults.
constexpr const wchar_t* kFieldValue = L"FieldValue";
constexpr const wchar_t* kEnabled = L"Enabled";
constexpr const wchar_t* kDateValue = L"Value";
constexpr const wchar_t* kListSeparators = L",;";

// Fields no field menu offers.
bool IsNeverOffered(int32_t id) { return id == 16 || id == 25 || id == 29 || id == 30 || (id >= 32 && id <= 38); }

// The fallback is used only when the read fails. An empty text that was stored comes back empty.
std::wstring ReadString(const RegistryKey& key, const std::wstring& name, const std::wstring& fallback) {
    std::wstring text;
    return key.QueryStringValue(name.c_str(), text) == ERROR_SUCCESS ? text : fallback;
}

// A missing value reads as DWORD(-1), which converts to -1, the sign for "own value". Settings
// without a source field thus load correctly.
int32_t ReadSourceField(const RegistryKey& sub) { return int32_t(sub.GetDWORD(kFieldValue, DWORD(-1))); }

// The parts between separators trimmed of spaces, empty ones skipped, each text once (with case).
std::vector<std::wstring_view> SplitList(std::wstring_view text, std::wstring_view separators) {
    // The parts are views into the caller's text, which must stay alive and unchanged while they
    // are used. With the separators ",;" the text "a; b,,a" gives "a" and "b": the blank part is
    // skipped and the second "a" is already there.
    std::vector<std::wstring_view> parts;
    parts.reserve(8);
    size_t start = 0;
    while (start <= text.size()) {
        // With no separator left, or none given at all, the rest of the text is a single part.
        size_t end = text.find_first_of(separators, start);
        if (end == std::wstring_view::npos) end = text.size();
        const size_t first = text.find_first_not_of(L' ', start);
        // For a blank part, first lands on the separator, beyond it, or at npos when only spaces
        // remain. None of these is below end, so one test covers them. It also ensures end is at
        // least 1 for the end - 1 below.
        if (first < end) {
            const std::wstring_view part = text.substr(first, text.find_last_not_of(L' ', end - 1) - first + 1);
            if (std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
        }
        // After the last part this becomes size + 1, which ends the loop.
        start = end + 1;
    }
    return parts;
}

// FileTimeToSystemTime shifts no time zone, so the value is shown as it stands and has to hold
// local time already. A value it cannot convert gives an empty text.
std::wstring FormatLocalTime(uint64_t value) {
    const FILETIME time = U64ToFileTime(value);
    SYSTEMTIME shown{};
    if (!FileTimeToSystemTime(&time, &shown)) return {};
    return FormatDateTime(shown, TRUE, TRUE);
}

// A text list as the text menu's entries.
struct MenuEntries : ITextListMenu {
    // Keeps a reference to the caller's vector, so the adapter must not outlive it. Entries are
    // appended, and their ID is 0 because a text is found again by its command alone.
    explicit MenuEntries(std::vector<MenuEntry>& entries_) : entries(entries_) {}
    void Append(int command, const std::wstring& text) override { entries.push_back({command, text, 0}); }
    std::vector<MenuEntry>& entries;
};

}  // namespace

// ---- menus ----

const MenuEntry* FindMenuEntry(const std::vector<MenuEntry>& entries, int command) {
    // The result points into the vector and is valid only until the vector changes. An unknown
    // command gives null, which callers treat as "not chosen from this list".
    for (const MenuEntry& entry : entries)
        if (entry.command == command) return &entry;
    return nullptr;
}

const std::vector<int32_t>& ComboMenuExclusions() {
    // Built on the first call and then shared. ChooseSourceField adds these IDs to its own
    // exclusions only when asked to, which the choice items do.
    static const std::vector<int32_t> ids = {
        96,  119, 120, 117, 71,  66,  124, 100, 87,  86,  59,  109, 127, 129, 131, 135, 136, 138, 140,
        142, 145, 147, 149, 151, 44,  41,  39,  42,  40,  43,  56,  73,  88,  105, 108, 110, 113, 114,
        115, 118, 121, 122, 157, 168, 169, 171, 172, 173, 174, 175, 176, 177, 178, 179, 180};
    return ids;
}

// Both tests must pass: an excluded ID is refused whatever its kind, and an empty list of kinds
// offers nothing.
bool IsFieldOffered(const MetadataField& field, const std::vector<int32_t>& exclusions,
                    const std::vector<int32_t>& kinds) {
    if (std::find(exclusions.begin(), exclusions.end(), field.GetID()) != exclusions.end()) return false;
    return std::find(kinds.begin(), kinds.end(), field.GetKind()) != kinds.end();
}

// Walks the tree depth first and appends one entry per offered field, a node's own table before
// its children. The vector is shared through the recursion because its size numbers the commands,
// so it should be empty on the first call.
void AddFieldMenuEntries(std::vector<MenuEntry>& entries, const CTree::Node* node,
                         const std::vector<int32_t>& exclusions, const std::vector<int32_t>& kinds,
                         const std::wstring& path) {
    // The cast is unchecked: each node passed in must come from a MetadataFieldTree.
    const auto* fieldNode = static_cast<const MetadataFieldTree::MetadataFieldTreeNode*>(node);
    const MetadataFieldTable* table = fieldNode->GetTable();
    const std::wstring name = table ? table->GetName() : std::wstring();
    for (size_t i = 0; table && i < table->GetCount(); ++i) {
        const MetadataField* field = table->GetAt(i);
        if (!IsFieldOffered(*field, exclusions, kinds) || IsNeverOffered(field->GetID())) continue;
        const int command = kFirstFieldCommand + int(entries.size());
        // Leaves only this node. Callers further up go on to the next nodes, but the size no
        // longer grows, so each stops at its first offered field.
        if (command > kLastFieldCommand) return;  // the command range is full
        // With path "A", table "B" and field "C" the entry reads "A : B : C"; at the top, with no
        // path, it reads "B : C".
        entries.push_back({command, (path.empty() ? L"" : path + L" : ") + name + L" : " + field->GetName(),
                           field->GetID()});
    }
    // A node without a name adds nothing to the path, so its children show no empty step between
    // colons.
    const std::wstring below = path.empty() ? name : name.empty() ? path : path + L" : " + name;
    for (const CTree::Node* child = node->GetFirstChild(); child; child = child->GetNextSibling())
        AddFieldMenuEntries(entries, child, exclusions, kinds, below);
}

// ---- choice fields ----

int ComboSpecialIndex(int32_t fieldID) {
    // Gives the position of "(Leave unchanged)"; "(Clear)" is the next one. ComboEntries puts both
    // after the lookup items, so the number must equal the count of those items: with 6 for field
    // 21 the items take 0 to 5. Other fields have no such position and get -1.
    switch (fieldID) {
        case 21: return 6;
        case 354: return 8;
        case 355: return 17;
        case 363: return 3;
        default: return -1;
    }
}

bool IsComboSpecialIndex(int index, int32_t fieldID) {
    // The sign is tested as well, or index -1 would count as special for a field that has no
    // special entry.
    const int special = ComboSpecialIndex(fieldID);
    return special >= 0 && index == special;
}

namespace {

bool LookupItems(CDataManager* manager, int64_t listID, std::vector<CDBLookupListItemRec>& items) {
    // Cleared first, so that without a manager or store the caller is not left with rows from an
    // earlier call.
    items.clear();
    CAssetStore* store = manager ? manager->GetAssetStore() : nullptr;
    return store && store->GetLookupListItems(listID, items);
}

// Goes from the field to the ID of its linked list and reads that list. It fails without a manager
// or handler, before anything is read.
bool FieldLookupItems(CDataManager* manager, int32_t fieldID, std::vector<CDBLookupListItemRec>& items) {
    CMetadataHandler* handler = manager ? manager->GetMetadataHandler() : nullptr;
    return handler && LookupItems(manager, handler->GetFieldLinkedDBID(fieldID), items);
}

}  // namespace

// Fills in the order the indexes rely on: lookup items, then "(Leave unchanged)", then "(Clear)".
// When the lookup fails nothing is added, so a caller does not get a list of the two special
// entries alone.
bool ComboEntries(int32_t fieldID, CDataManager* manager, std::vector<std::wstring>& texts) {
    std::vector<CDBLookupListItemRec> items;
    if (!FieldLookupItems(manager, fieldID, items)) return false;
    for (const CDBLookupListItemRec& item : items) texts.push_back(item.Value);
    texts.push_back(BatchText(kTextComboUnchanged, L"(Leave unchanged)"));
    texts.push_back(BatchText(kTextComboClear, L"(Clear)"));
    return true;
}

void NormalizeList(std::wstring& out, const std::wstring& text, const std::wstring& separators) {
    // The output must not be the same string as the text: it is emptied before the text is split.
    // With both separators "a;b, a" becomes "a, b".
    out.clear();
    out.reserve(text.size() + 8);
    for (const std::wstring_view part : SplitList(text, separators)) {
        if (!out.empty()) out += L", ";
        out += part;
    }
}

// Skips leading white space, takes one optional sign and reads digits up to the first other
// character, so " 12abc" gives 12. Text without digits gives 0 and still succeeds; false means
// only that the number does not fit. The value is then left as it was.
bool ParseLeadingInteger(const std::wstring& text, int32_t& value) {
    size_t i = 0;
    while (i < text.size() && std::iswspace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    int64_t number = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        number = number * 10 + (text[i] - L'0');
        // Testing after each digit keeps the 64-bit number far from its own limit, however long
        // the text. The extra 1 lets "-2147483648" through, while "2147483648" is refused.
        if (number > int64_t(INT_MAX) + (negative ? 1 : 0)) return false;
    }
    value = int32_t(negative ? -number : number);
    return true;
}

// ---- CItem ----

CItem::CItem(int32_t group, int32_t fieldID, int tabID, int controlID, std::wstring settingName, CDataManager* manager)
    : m_group(group),
      m_fieldID(fieldID),
      m_tabID(tabID),
      m_controlID(controlID),
      m_settingName(std::move(settingName)),
      m_manager(manager) {}

// Null when there is no manager or handler, or when the handler finds no such field; callers test
// for it.
const MetadataField* CItem::GetField() const {
    CMetadataHandler* handler = m_manager ? m_manager->GetMetadataHandler() : nullptr;
    return handler ? handler->GetField(m_fieldID) : nullptr;
}

std::wstring CItem::FieldName(int32_t fieldID) const {
    CMetadataHandler* handler = m_manager ? m_manager->GetMetadataHandler() : nullptr;
    const MetadataField* field = handler ? handler->GetField(fieldID) : nullptr;
    return field ? field->GetName() : std::wstring();
}

// Joins the group's name and the field's name. Number items put it into the note about an invalid
// value.
std::wstring CItem::GetDisplayName() const {
    CMetadataHandler* handler = m_manager ? m_manager->GetMetadataHandler() : nullptr;
    if (!handler) return {};
    return handler->GetGroupName(m_group) + L" : " + FieldName(m_fieldID);
}

// Reads from the item the context was made for, so one source field can give each file of a batch
// a different value.
bool CItem::SourceValue(MetadataWriteContext& context, int32_t fieldID, MetadataValue& value) {
    return context.GetFieldValue(fieldID, value);
}

// Lets the user pick the field a value is taken from, or go back to the item's own value. The
// source is changed only on a real choice: a closed menu or unknown command returns false and
// keeps it.
bool CItem::ChooseSourceField(IMenuHost& host, int32_t& source, const std::vector<int32_t>& kinds,
                              bool comboExclusions) {
    CMetadataHandler* handler = m_manager ? m_manager->GetMetadataHandler() : nullptr;
    if (!handler) return false;
    // The item's own field is left out because it cannot be its own source, and the current source
    // because choosing it again would change nothing.
    std::vector<int32_t> exclusions{m_fieldID};
    if (source >= 0) exclusions.push_back(source);
    if (comboExclusions)
        exclusions.insert(exclusions.end(), ComboMenuExclusions().begin(), ComboMenuExclusions().end());
    FieldMenu menu;
    // Going back to the item's own value makes sense only while a source field is set.
    menu.ownValueEnabled = source >= 0;
    const std::unique_ptr<MetadataFieldTree> tree = handler->BuildFieldTree();
    AddFieldMenuEntries(menu.fields, tree->GetRoot(), exclusions, kinds, L"");
    const int command = host.TrackFieldMenu(menu);
    if (command == kCommandOwnValue) {
        source = -1;
        return true;
    }
    const MenuEntry* entry = FindMenuEntry(menu.fields, command);
    if (!entry) return false;
    source = int32_t(entry->id);
    return true;
}

// ---- CStringItem ----

CStringItem::CStringItem(const RegistryKey& recentKey, const RegistryKey& storedKey, int32_t group, int32_t fieldID,
                         int tabID, int controlID, std::wstring settingName, std::wstring defaultValue,
                         CDataManager* manager, int maxLength)
    : CItem(group, fieldID, tabID, controlID, std::move(settingName), manager),
      m_maxLength(maxLength),
      m_value(defaultValue),
      m_defaultValue(std::move(defaultValue)) {
    // Uses the member because the parameter of that name has already been moved into the base
    // class and no longer holds the text.
    m_lists.Load(recentKey, storedKey, m_settingName);
}

// Only a lone star counts. A star within a longer text is replaced by the field's current value
// during expansion, so "* new" appends to it.
bool CStringItem::IsUnchangedMark(const std::wstring& value) { return win::EqualsNoCase(value, L"*"); }

// Works on a copy, since m_value is used again for the next file. The sequence handler runs first,
// so it sees only the user's text and not what expansion brings in from the file's metadata.
std::wstring CStringItem::Expanded(MetadataWriteContext& context, const CSequenceHandler& sequence) const {
    std::wstring text = m_value;
    sequence.Process(text);
    context.ExpandValue(m_fieldID, text);
    return text;
}

bool CStringItem::Apply(MetadataWriteContext& context, const CSequenceHandler& sequence, ApplyNotes& notes) {
    // Tested on the text as typed. After expansion the star would already be the current value and
    // could not be recognised.
    if (IsUnchangedMark(m_value)) return true;
    std::wstring text = Expanded(context, sequence);
    // The limit applies to the expanded text and counts wchar_t units. A negative limit means none
    // and must be tested before the conversion to size_t, which would turn it into a huge number.
    if (m_maxLength >= 0 && text.size() > size_t(m_maxLength)) {
        text.resize(size_t(m_maxLength));
        notes.truncated = 1;
    }
    const MetadataField* field = GetField();
    if (field && field->GetKind() == MetadataField::kOpenList2) {
        // A field of this kind is written as a list, but from an edit for a single text. Passing
        // false for the split gives the parser no separators.
        CMultiValueOwner owner(m_fieldID);
        return context.SetMultiValue(m_group, m_fieldID, text, owner, false);
    }
    return context.SetText(m_group, m_fieldID, text);
}

void CStringItem::Load(const RegistryKey& set) { m_value = ReadString(set, m_settingName, m_defaultValue); }

void CStringItem::Save(RegistryKey& set) { set.SetString(m_settingName.c_str(), m_value.c_str()); }

// False means the item belongs to another tab. On its own tab it returns true even if the control
// is not found, and m_value then stays as it is.
bool CStringItem::Exchange(int tabID, IFieldExchange& exchange) {
    if (tabID != m_tabID) return false;
    if (IFieldEdit* edit = exchange.FindEdit(m_controlID)) {
        if (exchange.IsSaving())
            m_value = edit->GetText();
        else
            edit->SetText(m_value);
    }
    return true;
}

void CStringItem::FormatNewValue(std::wstring& out, MetadataWriteContext& context, const CSequenceHandler& sequence) {
    // On true the out text already holds what the row should show, a reason or the value that is
    // kept, so it must not be overwritten.
    if (context.GetSkipReason(m_group, m_fieldID, out)) return;
    out = Expanded(context, sequence);
    // Puts the preview on one line. The search resumes at the space just written, so adjacent line
    // breaks are found too: two of them become two spaces.
    for (size_t at = out.find(L"\r\n"); at != std::wstring::npos; at = out.find(L"\r\n", at)) out.replace(at, 2, L" ");
}

// Passes the current text to the lists along with the cancelled flag; the list object decides what
// is stored.
void CStringItem::SaveTextLists(RegistryKey& recentKey, RegistryKey& storedKey, bool cancelled) {
    m_lists.SaveTextLists(recentKey, storedKey, m_settingName, m_value, cancelled);
}

bool CStringItem::FillRecentMenu(TextMenu& menu) const {
    MenuEntries entries(menu.recent);
    return m_lists.FillRecentMenu(entries);
}

bool CStringItem::FillStoredMenu(TextMenu& menu) const {
    MenuEntries entries(menu.stored);
    return m_lists.FillStoredMenu(entries);
}

// Plain texts have no lookup values. CMultiValueStringItem replaces this together with
// OnMenuCommand, and the two must agree on the lookup commands.
void CStringItem::PrepareMenu(TextMenu& menu) {
    menu.hasLookup = false;
    menu.lookup.clear();
}

bool CStringItem::OnMenuCommand(int, const TextMenu&, IFieldEdit&) { return false; }

void CStringItem::NormalizeList(std::wstring& out, const std::wstring& text, const std::wstring& separators) const {
    // The qualified name is needed: the plain name would find this member again and recurse
    // without end.
    BatchSetMetadata::NormalizeList(out, text, separators);
}

// Fills the menu, waits for a command and changes the edit, not m_value, which takes the new text
// at the next saving Exchange. True means the edit's text was changed here.
bool CStringItem::ShowPopupMenu(IMenuHost& host) {
    TextMenu menu;
    PrepareMenu(menu);
    FillRecentMenu(menu);
    FillStoredMenu(menu);
    const int command = host.TrackTextMenu(menu);
    IFieldEdit* edit = host.FindEdit(m_controlID);
    if (!edit) return false;
    if (command == kCommandInsertFields) {
        CMetadataHandler* handler = m_manager ? m_manager->GetMetadataHandler() : nullptr;
        std::vector<int32_t> groups, fields;
        if (!handler || !host.PickFields(groups, fields)) return false;
        // Tokens for the picked fields are inserted, not their values. They are expanded later,
        // for each file, in Expanded.
        std::wstring tokens;
        CMetadataUtility::FormatMetadataConditionList(tokens, *handler, groups, fields);
        edit->ReplaceSelection(tokens);
        return true;
    }
    // False because the edit keeps its text: only the stored texts may have changed.
    if (command == kCommandEditStoredTexts) {
        host.EditStoredTexts(*this);
        return false;
    }
    for (const std::vector<MenuEntry>* list : {&menu.recent, &menu.stored})
        if (const MenuEntry* entry = FindMenuEntry(*list, command)) {
            edit->ReplaceSelection(entry->text);
            return true;
        }
    // What is left may be a lookup command of a derived class, or no command at all when the menu
    // was closed.
    return OnMenuCommand(command, menu, *edit);
}

// ---- CNumericStringItem ----

CNumericStringItem::CNumericStringItem(const RegistryKey& recentKey, const RegistryKey& storedKey, int32_t group,
                                       int32_t fieldID, int tabID, int controlID, int referenceLabelID,
                                       std::wstring settingName, std::wstring defaultValue, CDataManager* manager)
    : CStringItem(recentKey, storedKey, group, fieldID, tabID, controlID, std::move(settingName),
                  std::move(defaultValue), manager, -1),
      m_labelID(referenceLabelID) {}

// With a source field the preview shows that field's text as it is, before any parsing. If it
// cannot be read the text stays empty.
void CNumericStringItem::FormatNewValue(std::wstring& out, MetadataWriteContext& context,
                                        const CSequenceHandler& sequence) {
    if (context.GetSkipReason(m_group, m_fieldID, out)) return;
    if (m_sourceField < 0) {
        out = Expanded(context, sequence);
        return;
    }
    out.clear();
    MetadataValue value;
    if (SourceValue(context, m_sourceField, value)) value.GetText(out);
}

bool CNumericStringItem::Apply(MetadataWriteContext& context, const CSequenceHandler& sequence, ApplyNotes& notes) {
    // The star counts only while the item uses its own value. With a source field set, m_value may
    // still hold a star that no longer matters.
    if (m_sourceField < 0 && IsUnchangedMark(m_value)) return true;
    // The number's own text, not a skip reason the preview would show in its place.
    std::wstring text;
    if (m_sourceField < 0) {
        text = Expanded(context, sequence);
    } else {
        MetadataValue value;
        if (SourceValue(context, m_sourceField, value)) value.GetText(text);
    }
    int32_t number = 0;
    // Both origins meet here, so a source text is cut down to its leading number just like a typed
    // one. A number that does not fit fails this file, and the note carries the field and text for
    // the log.
    if (!ParseLeadingInteger(text, number)) {
        notes.invalidLine = L"invalid value : " + GetDisplayName() + L" = " + text;
        return false;
    }
    return context.SetInteger(m_group, m_fieldID, number);
}

// Unlike a plain text, a number keeps its settings in a subkey named after the setting. The text
// lies there under that same name, beside the source field.
void CNumericStringItem::Load(const RegistryKey& set) {
    RegistryKey sub;
    sub.OpenSubKey(set, m_settingName.c_str());
    m_value = ReadString(sub, m_settingName, m_defaultValue);
    m_sourceField = ReadSourceField(sub);
}

void CNumericStringItem::Save(RegistryKey& set) {
    RegistryKey sub;
    sub.OpenSubKey(set, m_settingName.c_str());
    sub.SetString(m_settingName.c_str(), m_value.c_str());
    // An own value is stored as DWORD(-1), which ReadSourceField turns back into -1.
    sub.SetDWORD(kFieldValue, DWORD(m_sourceField));
}

// The base class knows nothing of the source field, so it is dropped here; otherwise the field
// would still supply the value after a reset.
void CNumericStringItem::Reset() {
    CStringItem::Reset();
    m_sourceField = -1;
}

void CNumericStringItem::Show(IFieldEdit& edit, bool focus) const {
    if (m_sourceField < 0) return edit.ShowValue(m_value, focus);
    edit.ShowFieldReference(FieldName(m_sourceField), focus);
}

bool CNumericStringItem::Exchange(int tabID, IFieldExchange& exchange) {
    if (tabID != m_tabID) return false;
    IFieldEdit* edit = exchange.FindEdit(m_controlID);
    if (edit && !exchange.IsSaving()) Show(*edit, false);
    // While the control shows a field reference, its text is not a typed value. Leaving m_value
    // alone keeps the user's own text for a later return to it.
    if (edit && exchange.IsSaving() && edit->GetReferenceText().empty()) m_value = edit->GetText();
    return true;
}

bool CNumericStringItem::ShowPopupMenu(IMenuHost& host) {
    // Only integer fields are offered as a source, and the extra exclusions of the choice fields
    // are not applied.
    if (!ChooseSourceField(host, m_sourceField, {MetadataField::kInteger}, false)) return false;
    if (IFieldEdit* edit = host.FindEdit(m_controlID)) Show(*edit, true);
    return true;
}

// ---- CMultiValueStringItem ----

CMultiValueStringItem::CMultiValueStringItem(const RegistryKey& recentKey, const RegistryKey& storedKey,
                                             int32_t group, int32_t fieldID, int tabID, int controlID,
                                             std::wstring settingName, std::wstring defaultValue,
                                             CDataManager* manager)
    : CStringItem(recentKey, storedKey, group, fieldID, tabID, controlID, std::move(settingName),
                  std::move(defaultValue), manager, -1) {}

// Passes true for the split, so the expanded text "a;b" is parsed with separators into several
// values. The star is tested first, as in the base class, to leave the present list alone.
bool CMultiValueStringItem::Apply(MetadataWriteContext& context, const CSequenceHandler& sequence, ApplyNotes&) {
    if (IsUnchangedMark(m_value)) return true;
    CMultiValueOwner owner(m_fieldID);
    return context.SetMultiValue(m_group, m_fieldID, Expanded(context, sequence), owner, true);
}

void CMultiValueStringItem::FormatNewValue(std::wstring& out, MetadataWriteContext& context,
                                           const CSequenceHandler& sequence) {
    if (context.GetSkipReason(m_group, m_fieldID, out)) return;
    // Shows the list as its separate trimmed values, each once, rather than the typed text.
    NormalizeList(out, Expanded(context, sequence), kListSeparators);
}

void CMultiValueStringItem::NormalizeList(std::wstring& out, const std::wstring& text,
                                          const std::wstring& separators) const {
    BatchSetMetadata::NormalizeList(out, text, separators);
}

// Reads the lookup values anew for each popup. Their commands are numbered from
// kFirstLookupCommand, and values beyond the last command of that range are left out, so that no
// number runs into other commands.
void CMultiValueStringItem::PrepareMenu(TextMenu& menu) {
    menu.hasLookup = true;
    menu.lookup.clear();
    CMultiValueOwner owner(m_fieldID);
    owner.Reload(m_manager);
    for (uint32_t i = 0; i < owner.GetCount() && kFirstLookupCommand + int(i) <= kLastLookupCommand; ++i)
        menu.lookup.push_back({kFirstLookupCommand + int(i), owner.GetItemName(i), owner.GetItemID(i)});
}

bool CMultiValueStringItem::OnMenuCommand(int command, const TextMenu& menu, IFieldEdit& control) {
    const MenuEntry* entry = FindMenuEntry(menu.lookup, command);
    if (!entry) return false;
    // The list is read again: a value deleted meanwhile is not offered back.
    CMultiValueOwner owner(m_fieldID);
    owner.Reload(m_manager);
    for (uint32_t i = 0; i < owner.GetCount(); ++i) {
        // Compared by ID because positions may have shifted since the menu was built.
        if (owner.GetItemID(i) != entry->id) continue;
        const std::wstring text = control.GetText();
        // The value goes to the end of the text, not to the selection, and needs no comma when the
        // text is empty.
        control.SetText(text.empty() ? owner.GetItemName(i) : text + L", " + owner.GetItemName(i));
        return true;
    }
    return false;
}

// ---- CCategoryItem ----

bool CCategoryItem::Apply(MetadataWriteContext& context, const CSequenceHandler& sequence, ApplyNotes&) {
    if (IsUnchangedMark(m_value)) return true;
    // Kept in a variable because the parts below are views into it; splitting the temporary
    // directly would leave them pointing at freed memory.
    const std::wstring text = Expanded(context, sequence);
    const std::vector<std::wstring_view> parts = SplitList(text, kListSeparators);
    // The names are copied into strings for the context. Without a category tree it returns false
    // and assigns nothing.
    return context.AssignCategories(std::vector<std::wstring>(parts.begin(), parts.end()), m_tree);
}

// ---- CDateItem ----

CDateItem::CDateItem(int32_t group, int32_t fieldID, int tabID, int controlID, int referenceLabelID,
                     std::wstring settingName, uint64_t defaultValue, CDataManager* manager)
    : CSourcedItem(group, fieldID, tabID, controlID, referenceLabelID, std::move(settingName), manager),
      m_value(defaultValue),
      m_defaultValue(defaultValue) {}

bool CDateItem::Apply(MetadataWriteContext& context, const CSequenceHandler&, ApplyNotes&) {
    // A source field comes before the enabled flag, so a date taken from another field is written
    // even when the item's own date is switched off. A source that cannot be read as a time fails
    // the file.
    if (m_sourceField >= 0) {
        MetadataValue value;
        uint64_t time = 0;
        if (!SourceValue(context, m_sourceField, value) || !value.GetInt64(&time)) return false;
        return context.SetDateTime(m_group, m_fieldID, time);
    }
    // A date that is switched off is the "leave unchanged" case, so it counts as success.
    if (!m_enabled) return true;
    return context.SetDateTime(m_group, m_fieldID, m_value);
}

void CDateItem::FormatNewValue(std::wstring& out, MetadataWriteContext& context, const CSequenceHandler&) {
    if (context.GetSkipReason(m_group, m_fieldID, out)) return;
    out.clear();
    if (m_sourceField >= 0) {
        MetadataValue value;
        uint64_t time = 0;
        if (SourceValue(context, m_sourceField, value) && value.GetInt64(&time)) out = FormatLocalTime(time);
    } else if (m_enabled) {
        // Every row of the preview shows the item's own time: it is formatted once.
        if (m_shownValue != m_value || m_shownText.empty()) {
            // An empty cached text also leads here, which covers the first call, when the
            // remembered value could already equal the current one.
            m_shownText = FormatLocalTime(m_value);
            m_shownValue = m_value;
        }
        out = m_shownText;
    }
}

void CDateItem::Load(const RegistryKey& set) {
    RegistryKey sub;
    sub.OpenSubKey(set, m_settingName.c_str());
    m_enabled = sub.GetDWORD(kEnabled, 0) != 0;
    uint8_t bytes[8] = {};
    // The size goes in as the room available and comes back as the stored size, which is why it is
    // compared with 8 afterwards.
    DWORD size = sizeof bytes;
    DWORD type = 0;
    // A value of another type or size is no time: the default stands.
    if (sub.QueryValue(kDateValue, &type, bytes, &size) == ERROR_SUCCESS && type == REG_BINARY && size == 8) {
        m_value = 0;
        // The lowest byte is stored first, so reading starts with byte 7 and shifts upward: bytes
        // 02 01 followed by six zeros give 0x0102. Save has to keep the same order.
        for (int i = 7; i >= 0; --i) m_value = (m_value << 8) | bytes[i];
    } else {
        m_value = m_defaultValue;
    }
    m_sourceField = ReadSourceField(sub);
}

void CDateItem::Save(RegistryKey& set) {
    RegistryKey sub;
    sub.OpenSubKey(set, m_settingName.c_str());
    sub.SetDWORD(kEnabled, DWORD(m_enabled));
    uint8_t bytes[8];
    // Byte i takes bits 8 * i and up, so 0x0102 is stored as 02 01 and six zeros whatever the
    // machine's own byte order.
    for (int i = 0; i < 8; ++i) bytes[i] = uint8_t(m_value >> (8 * i));
    sub.SetBinary(kDateValue, bytes, sizeof bytes);
    sub.SetDWORD(kFieldValue, DWORD(m_sourceField));
}

// Restores all three parts of the state: the time, switched off, and no source field.
void CDateItem::Reset() {
    m_value = m_defaultValue;
    m_enabled = 0;
    m_sourceField = -1;
}

void CDateItem::Show(IFieldDate& date, bool focus) const {
    if (m_sourceField < 0) return date.ShowValue(m_value, m_enabled != 0, focus);
    date.ShowFieldReference(FieldName(m_sourceField), focus);
}

bool CDateItem::Exchange(int tabID, IFieldExchange& exchange) {
    if (tabID != m_tabID) return false;
    IFieldDate* date = exchange.FindDate(m_controlID);
    if (date && !exchange.IsSaving()) Show(*date, false);
    // GetValue writes the time into m_value and returns whether the date is switched on. Neither
    // is touched while the control shows a field reference.
    if (date && exchange.IsSaving() && date->GetReferenceText().empty()) m_enabled = date->GetValue(m_value);
    return true;
}

bool CDateItem::ShowPopupMenu(IMenuHost& host) {
    if (!ChooseSourceField(host, m_sourceField, {MetadataField::kDateTime}, false)) return false;
    if (IFieldDate* date = host.FindDate(m_controlID)) Show(*date, true);
    return true;
}

// ---- CComboItem ----

CComboItem::CComboItem(int32_t group, int32_t fieldID, int tabID, int controlID, int referenceLabelID,
                       std::wstring settingName, int defaultIndex, CDataManager* manager)
    : CSourcedItem(group, fieldID, tabID, controlID, referenceLabelID, std::move(settingName), manager),
      m_selected(defaultIndex),
      m_defaultIndex(defaultIndex) {}

bool CComboItem::TargetItems(std::vector<CDBLookupListItemRec>& items) const {
    return FieldLookupItems(m_manager, m_fieldID, items);
}

// Works out for one file what the choice means: leave, clear, or an index. The index is a position
// in the items for a list target and the rating number itself, 0 to 5, otherwise. Apply and
// FormatNewValue both go through here, so they follow the same rules.
bool CComboItem::ResolveChoice(MetadataWriteContext& context, Choice& choice,
                               std::vector<CDBLookupListItemRec>& items) const {
    CMetadataHandler* handler = m_manager ? m_manager->GetMetadataHandler() : nullptr;
    if (!handler) return false;
    const int special = ComboSpecialIndex(m_fieldID);
    choice = Choice{Choice::Item, m_selected};
    const int32_t sourceKind = m_sourceField >= 0 ? handler->GetFieldKind(m_sourceField) : -1;
    if (m_sourceField < 0) {
        if (m_selected == special) choice.kind = Choice::Unchanged;
        if (m_selected == special + 1) choice.kind = Choice::Clear;
    } else {
        MetadataValue value;
        const bool read = SourceValue(context, m_sourceField, value);
        // An integer source gives the index directly and is brought into range further down. One
        // that cannot be read clears the target instead of failing the file.
        if (sourceKind == MetadataField::kInteger) {
            int32_t number = 0;
            if (read && value.GetInt(&number))
                choice.index = number;
            else
                choice.kind = Choice::Clear;
        } else if (sourceKind == MetadataField::kClosedList) {
            MetadataValueArray held;
            std::vector<CDBLookupListItemRec> sourceItems;
            // Clearing is the answer unless the source's first value is found in its own list.
            // What carries over is its position, not its ID, because the target may use a
            // different list.
            choice.kind = Choice::Clear;
            if (read && value.GetList(held) && !held.empty() && LookupItems(m_manager, held.front().ListID, sourceItems))
                for (size_t i = 0; i < sourceItems.size(); ++i)
                    if (sourceItems[i].ID == held.front().ID) choice = Choice{Choice::Item, int(i)};
        }
    }
    const bool listTarget = handler->GetFieldKind(m_fieldID) == MetadataField::kClosedList;
    // A list target cannot be written without its items; the rating's serve only the preview.
    if (!TargetItems(items) && listTarget) return false;
    if (choice.kind != Choice::Item) return true;
    if (listTarget) {
        // With no items there is nothing to select, and the clamp below would get an upper bound
        // of -1.
        if (items.empty()) {
            choice.kind = Choice::Clear;
            return true;
        }
        // An integer source can hold any number: with 8 items, 40 becomes 7 and -3 becomes 0.
        choice.index = std::clamp(choice.index, 0, int(items.size()) - 1);
        // Rating 0 means no rating and clears the list; the others move down by one to match
        // positions that start at 0. With 8 items, rating 1 selects item 0 and rating 5 item 4.
        // The last index is not shifted.
        if (m_sourceField == MetadataWriteContext::kRatingField) {
            if (choice.index == 0)
                choice.kind = Choice::Clear;
            else if (choice.index < int(items.size()) - 1)
                choice.index -= 1;
        }
        return true;
    }
    choice.index = std::clamp(choice.index, 0, 5);
    // The reverse step, from a list position to a rating: position 0 becomes 1 and position 4
    // becomes 5, while 5 stays the maximum. A number from an integer source is already a rating
    // and stays as it is.
    if (m_sourceField >= 0 && sourceKind != MetadataField::kInteger && choice.index < 5) choice.index += 1;
    return true;
}

bool CComboItem::Apply(MetadataWriteContext& context, const CSequenceHandler&, ApplyNotes&) {
    Choice choice;
    std::vector<CDBLookupListItemRec> items;
    if (!ResolveChoice(context, choice, items)) return false;
    // The pointers need no test here, because ResolveChoice has already failed without a manager
    // or handler.
    CMetadataHandler* handler = m_manager->GetMetadataHandler();
    const bool listTarget = handler->GetFieldKind(m_fieldID) == MetadataField::kClosedList;
    switch (choice.kind) {
        case Choice::Unchanged: return true;
        // The rating takes no list: it is cleared to 0.
        case Choice::Clear:
            return listTarget ? context.SetList(m_group, m_fieldID, {}) : context.SetInteger(m_group, m_fieldID, 0);
        case Choice::Item:
            // The index is in range: ResolveChoice clamps it for a list target and turns an empty
            // list into a clear.
            if (listTarget) return context.SetList(m_group, m_fieldID, {items[size_t(choice.index)]});
            return context.SetInteger(m_group, m_fieldID, choice.index);
    }
    return false;
}

void CComboItem::FormatNewValue(std::wstring& out, MetadataWriteContext& context, const CSequenceHandler&) {
    if (context.GetSkipReason(m_group, m_fieldID, out)) return;
    out.clear();
    Choice choice;
    std::vector<CDBLookupListItemRec> items;
    if (!ResolveChoice(context, choice, items)) return;
    // Leaving the field unchanged shows its current value, while a clear shows an empty text.
    if (choice.kind == Choice::Unchanged) {
        MetadataValue value;
        if (SourceValue(context, m_fieldID, value)) value.GetText(out);
    } else if (choice.kind == Choice::Item && !items.empty()) {
        // Clamped again because a rating is limited to 0 to 5 without regard to how many items its
        // list holds.
        out = items[size_t(std::clamp(choice.index, 0, int(items.size()) - 1))].Value;
    }
}

void CComboItem::Load(const RegistryKey& set) {
    m_selected = int(set.GetDWORD(m_settingName.c_str(), DWORD(m_defaultIndex)));
    // A stored index past the "clear" entry is no choice of this field.
    const int special = ComboSpecialIndex(m_fieldID);
    // For field 363 the special index is 3, so 0 to 4 are accepted and a stored 5 falls back to
    // the default.
    if (special >= 0 && (m_selected < 0 || m_selected > special + 1)) m_selected = m_defaultIndex;
    RegistryKey sub;
    sub.OpenSubKey(set, m_settingName.c_str());
    m_sourceField = ReadSourceField(sub);
}

// The index is a value directly in the set, while the source field lies in a subkey of the same
// name. Load reads both from these places.
void CComboItem::Save(RegistryKey& set) {
    set.SetDWORD(m_settingName.c_str(), DWORD(m_selected));
    RegistryKey sub;
    sub.OpenSubKey(set, m_settingName.c_str());
    sub.SetDWORD(kFieldValue, DWORD(m_sourceField));
}

void CComboItem::Reset() {
    m_selected = m_defaultIndex;
    m_sourceField = -1;
}

bool CComboItem::Exchange(int tabID, IFieldExchange& exchange) {
    if (tabID != m_tabID) return false;
    IFieldCombo* combo = exchange.FindCombo(m_controlID);
    if (!combo) return true;
    // The entries are filled in once, while the control is empty, and before Show, which selects
    // by position among them.
    if (combo->IsEmpty()) {
        std::vector<std::wstring> texts;
        if (ComboEntries(m_fieldID, m_manager, texts)) combo->SetEntries(texts);
    }
    if (!exchange.IsSaving()) Show(*combo, false);
    // The index is taken only when no field reference is shown, so the user's own choice survives
    // while a source field is in use.
    if (exchange.IsSaving() && combo->GetReferenceText().empty()) m_selected = combo->GetSelectedIndex();
    return true;
}

void CComboItem::Show(IFieldCombo& combo, bool focus) const {
    if (m_sourceField < 0) return combo.ShowValue(m_selected, focus);
    combo.ShowFieldReference(FieldName(m_sourceField), focus);
}

bool CComboItem::ShowPopupMenu(IMenuHost& host) {
    // Both numbers and closed lists can serve as a source, the two kinds ResolveChoice converts.
    // The flag also keeps the fields of ComboMenuExclusions out of the menu.
    if (!ChooseSourceField(host, m_sourceField, {MetadataField::kInteger, MetadataField::kClosedList}, true))
        return false;
    if (IFieldCombo* combo = host.FindCombo(m_controlID)) Show(*combo, true);
    return true;
}

}  // namespace BatchSetMetadata
