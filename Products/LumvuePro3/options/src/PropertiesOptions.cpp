/*
 * Stores the settings of a properties view: the chosen tab, label widths, the state of each
 * metadata group and the answers to keyword and category conflicts. The group states are kept as
 * byte blocks, which Load lays over the states already in memory, so the constructor sets defaults
 * before it loads. The other values are plain numbers with their own defaults in Load. Accessors
 * take a kind number that selects the member, and the setters change memory only, until the group
 * is saved.
 */
#include "Options/PropertiesOptions.h"

#include <algorithm>
#include <vector>

#include "OptionsKey.h"
#include "Registry/RegistryStore.h"
#include "Win/ByteCursor.h"

namespace {

// The stored form of a list: id and state of each record, 32-bit little-endian each.
std::vector<uint8_t> Encode(const MetadataGroupPropertyState* states, int count) {
    std::vector<uint8_t> bytes;
    for (int i = 0; i < count; ++i) {
        // Shifting the bytes out makes the stored form independent of the machine's byte order. A
        // record with id 6 and state 0 becomes 6 followed by seven zero bytes.
        for (uint32_t v : {uint32_t(states[i].id), uint32_t(states[i].state)})
            for (int b = 0; b < 4; ++b) bytes.push_back(uint8_t(v >> (8 * b)));
    }
    return bytes;
}

// A value shorter than the list replaces its leading bytes; a longer one is ignored.
void ReadStates(const OptionsKey& key, const wchar_t* name, MetadataGroupPropertyState* states, int count) {
    std::vector<uint8_t> stored;
    // Each record takes 8 bytes. A missing or oversized value leaves the present states as they
    // are.
    if (!key.Bytes(name, stored) || stored.size() > size_t(count) * 8) return;
    // The present states fill whatever the stored value does not reach. With 12 stored bytes,
    // record 0 and the id of record 1 come from the key, while the state of record 1 and all later
    // records stay.
    std::vector<uint8_t> merged = Encode(states, count);
    std::copy(stored.begin(), stored.end(), merged.begin());
    win::ByteCursor in(merged.data(), merged.size());
    // Braces guarantee evaluation from left to right, so the id is read before the state. The
    // buffer holds exactly count records, so the fallback zeros are not expected to be used.
    for (int i = 0; i < count; ++i) states[i] = {in.i32().value_or(0), in.i32().value_or(0)};
}

void WriteStates(OptionsKey& key, const wchar_t* name, const MetadataGroupPropertyState* states, int count) {
    const std::vector<uint8_t> bytes = Encode(states, count);
    key.PutBytes(name, bytes.data(), bytes.size());
}

}  // namespace

CPropertiesOptions::CPropertiesOptions(std::wstring keyPath) : COptionsTemplate(HKEY_CURRENT_USER, std::move(keyPath)) {
    // Has to run before Load, because ReadStates merges into the present states and keeps them
    // when nothing is stored.
    SetDefaults();
    Load();
}

CPropertiesOptions::~CPropertiesOptions() { SaveOnClose(); }

void CPropertiesOptions::Load() {
    OptionsKey key(m_keyPath);
    // Read replaces the member even when the value is missing, so a key without it gives 0 in
    // place of the 2 just set by SetDefaults.
    key.Read(L"DefaultPropertyTab", m_defaultPropertyTab, 0);
    ReadStates(key, L"ExifGroupPropertyStates", m_exifStates, kExifGroups);
    ReadStates(key, L"IptcGroupPropertyStates", m_iptcStates, kIptcGroups);
    key.Read(L"ExifLabelWidth", m_exifLabelWidth, 0);
    key.Read(L"IptcLabelWidth", m_iptcLabelWidth, 0);
    key.Read(L"CustomLabelWidth", m_customLabelWidth, 0);
    key.Read(L"ExifSummaryLabelWidth", m_exifSummaryLabelWidth, 0);
    key.Read(L"IptcConflictKeywordsAction", m_keywordsAction, 0);
    key.Read(L"IptcConflictSuppCatsAction", m_suppCatsAction, 0);
    key.Read(L"IptcConflictKeywordsDontAskAgain", m_keywordsDontAskAgain, 0);
    key.Read(L"IptcConflictSuppCatsDontAskAgain", m_suppCatsDontAskAgain, 0);
    key.Read(L"IptcConflictApplyToAll", m_applyToAll, 1);
    // 95 is the code of the underscore, the same default that SetDefaults uses. Only the low 16
    // bits count: a stored 65631 also gives 95.
    m_keywordsReplaceChar = wchar_t(uint16_t(key.Int(L"IptcConflictKeywordsReplaceChar", 95)));
    m_suppCatsReplaceChar = wchar_t(uint16_t(key.Int(L"IptcConflictSuppCatsReplaceChar", 95)));
}

void CPropertiesOptions::Save() {
    registry::WriteBatch batch;  // the whole group in one durable transaction
    OptionsKey key(m_keyPath);
    key.Put(L"DefaultPropertyTab", m_defaultPropertyTab);
    WriteStates(key, L"ExifGroupPropertyStates", m_exifStates, kExifGroups);
    WriteStates(key, L"IptcGroupPropertyStates", m_iptcStates, kIptcGroups);
    key.Put(L"ExifLabelWidth", m_exifLabelWidth);
    key.Put(L"IptcLabelWidth", m_iptcLabelWidth);
    key.Put(L"CustomLabelWidth", m_customLabelWidth);
    key.Put(L"ExifSummaryLabelWidth", m_exifSummaryLabelWidth);
    key.Put(L"IptcConflictKeywordsAction", m_keywordsAction);
    key.Put(L"IptcConflictSuppCatsAction", m_suppCatsAction);
    key.Put(L"IptcConflictKeywordsDontAskAgain", m_keywordsDontAskAgain);
    key.Put(L"IptcConflictSuppCatsDontAskAgain", m_suppCatsDontAskAgain);
    key.Put(L"IptcConflictApplyToAll", m_applyToAll);
    // Going through uint16_t keeps the stored number between 0 and 65535, whether or not wchar_t
    // is signed or wider than 16 bits.
    key.Put(L"IptcConflictKeywordsReplaceChar", int(uint16_t(m_keywordsReplaceChar)));
    key.Put(L"IptcConflictSuppCatsReplaceChar", int(uint16_t(m_suppCatsReplaceChar)));
}

void CPropertiesOptions::SetDefaults() {
    m_defaultPropertyTab = 2;
    // Exif ids start at 6 and follow the index, so index 2 gets id 8; the Iptc ids below equal
    // their index. The state starts at 0 in both.
    for (int i = 0; i < kExifGroups; ++i) m_exifStates[i] = {6 + i, 0};
    for (int i = 0; i < kIptcGroups; ++i) m_iptcStates[i] = {i, 0};
    m_exifLabelWidth = m_iptcLabelWidth = m_customLabelWidth = m_exifSummaryLabelWidth = 0;
    m_keywordsAction = m_suppCatsAction = 0;
    m_keywordsDontAskAgain = m_suppCatsDontAskAgain = 0;
    m_applyToAll = 1;
    m_keywordsReplaceChar = m_suppCatsReplaceChar = L'_';
}

// The summary width is not reachable by kind, and an unknown kind gives 0.
int CPropertiesOptions::GetLabelWidth(int kind) const {
    switch (kind) {
        case kExif: return m_exifLabelWidth;
        case kIptc: return m_iptcLabelWidth;
        case kCustom: return m_customLabelWidth;
        default: return 0;
    }
}

// Counterpart of GetLabelWidth for the same three kinds; a width for any other kind is dropped.
void CPropertiesOptions::SetLabelWidth(int kind, int width) {
    switch (kind) {
        case kExif: m_exifLabelWidth = width; break;
        case kIptc: m_iptcLabelWidth = width; break;
        case kCustom: m_customLabelWidth = width; break;
        default: break;
    }
}

void CPropertiesOptions::GetGroupStates(GroupStateTable& table, int kind) const {
    // Emptied before the kind is checked, so an unknown kind gives an empty table and not the
    // caller's old entries.
    table.RemoveAll();
    const MetadataGroupPropertyState* states = kind == kExif ? m_exifStates : kind == kIptc ? m_iptcStates : nullptr;
    // An unknown kind also gets the Iptc count here, but the null test below returns before it is
    // used.
    const int count = kind == kExif ? kExifGroups : kIptcGroups;
    if (!states) return;
    // The table receives new copies, so editing its entries changes nothing in this group until
    // they come back through SetGroupStates.
    for (int i = 0; i < count; ++i) table.Add(new MetadataGroupPropertyState(states[i]));
}

void CPropertiesOptions::SetGroupStates(const GroupStateTable& table, int kind) {
    MetadataGroupPropertyState* states = kind == kExif ? m_exifStates : kind == kIptc ? m_iptcStates : nullptr;
    const int count = kind == kExif ? kExifGroups : kIptcGroups;
    if (!states) return;
    // Stops at the shorter of the two: a short table leaves the remaining states as they were, and
    // surplus entries are ignored. Records are matched by position, not by id.
    for (int i = 0; i < count && i < table.GetCount(); ++i) states[i] = *table.GetAt(i);
}

int CPropertiesOptions::GetConflictAction(int kind) const {
    return kind == kKeywords ? m_keywordsAction : kind == kSuppCats ? m_suppCatsAction : 0;
}

int CPropertiesOptions::GetConflictDontAskAgain(int kind) const {
    return kind == kKeywords ? m_keywordsDontAskAgain : kind == kSuppCats ? m_suppCatsDontAskAgain : 0;
}

wchar_t CPropertiesOptions::GetConflictReplaceChar(int kind) const {
    // An unknown kind gives the underscore, the same character as the default, so the result can
    // always be used as a replacement.
    return kind == kKeywords ? m_keywordsReplaceChar : kind == kSuppCats ? m_suppCatsReplaceChar : L'_';
}

namespace {

// A null kind sets both members; a pointer to 358 or 356 one of them; any other none.
template <class V>
void SetByKind(const int* kind, V& keywords, V& suppCats, V value) {
    // The null test comes first, so the pointer is read only when there is one. Two separate
    // tests, with no else, let a null kind reach both members.
    if (!kind || *kind == CPropertiesOptions::kKeywords) keywords = value;
    if (!kind || *kind == CPropertiesOptions::kSuppCats) suppCats = value;
}

}  // namespace

// Takes a pointer, unlike the matching getter, so that null can mean both kinds: one call then
// stores the same action for keywords and categories. The two setters below follow the same rule.
void CPropertiesOptions::SetConflictAction(const int* kind, int action) {
    SetByKind(kind, m_keywordsAction, m_suppCatsAction, action);
}

void CPropertiesOptions::SetConflictDontAskAgain(const int* kind, int flag) {
    SetByKind(kind, m_keywordsDontAskAgain, m_suppCatsDontAskAgain, flag);
}

void CPropertiesOptions::SetConflictReplaceChar(const int* kind, wchar_t character) {
    SetByKind(kind, m_keywordsReplaceChar, m_suppCatsReplaceChar, character);
}
