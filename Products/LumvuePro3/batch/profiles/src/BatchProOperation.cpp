/*
 * Holds an operation's enabled flag, its debug text and two tables pairing names with numbers, one
 * signed and one unsigned. Each table is two parallel lists that must grow together, because the
 * searches use an index found in one list on the other.
 */
#include "BatchProfiles/BatchProOperation.h"

#include "Win/CaseFold.h"

void CBatchProOperation::CopyFrom(const CBatchProOperation* source) {
    // Copying from itself has to stop here, since Clear would wipe the source before it is read.
    if (!source || source == this) return;
    Clear();
    m_bEnabled = source->m_bEnabled;
    m_strDebug = source->m_strDebug;
    m_names = source->m_names;
    m_nameValues = source->m_nameValues;
    m_valueNames = source->m_valueNames;
    m_valueNameValues = source->m_valueNameValues;
}

void CBatchProOperation::Clear() {
    m_bEnabled = 0;
    m_strDebug.clear();
    m_names.clear();
    m_nameValues.clear();
    m_valueNames.clear();
    m_valueNameValues.clear();
}

void CBatchProOperation::AddDebugInfo(std::wstring_view text) {
    m_strDebug += text;
    m_strDebug += L'\n';
}

// Duplicates are kept. After adding "Fit" as 1 and "fit" as 2, LookupName finds 1 for either
// spelling, while GetName(2) still gives "fit".
void CBatchProOperation::AddName(std::wstring_view name, int32_t value) {
    m_names.emplace_back(name);
    m_nameValues.push_back(value);
}

namespace {

// Both name tables: parallel lists, walked from the first pair; the first match wins.
template <typename V>
V LookupIn(const std::vector<std::wstring>& names, const std::vector<V>& values, std::wstring_view name, V absent) {
    for (size_t i = 0; i < names.size(); ++i)
        if (win::EqualsNoCase(names[i], name)) return values[i];
    return absent;
}

// Returns an empty string when no pair has the value.
template <typename V>
std::wstring NameIn(const std::vector<std::wstring>& names, const std::vector<V>& values, V value) {
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == value) return names[i];
    return {};
}

}  // namespace

// The -1 for an absent name is what CBatchOperationReader::ReadName tests for, so a name stored
// with -1 would read as unknown there.
int32_t CBatchProOperation::LookupName(std::wstring_view name) const { return LookupIn(m_names, m_nameValues, name, -1); }

std::wstring CBatchProOperation::GetName(int32_t value) const { return NameIn(m_names, m_nameValues, value); }

void CBatchProOperation::AddValueName(std::wstring_view name, uint32_t value) {
    m_valueNames.emplace_back(name);
    m_valueNameValues.push_back(value);
}

uint32_t CBatchProOperation::LookupValueName(std::wstring_view name) const {
    return LookupIn(m_valueNames, m_valueNameValues, name, kNoValue);
}

std::wstring CBatchProOperation::GetValueName(uint32_t value) const {
    return NameIn(m_valueNames, m_valueNameValues, value);
}
