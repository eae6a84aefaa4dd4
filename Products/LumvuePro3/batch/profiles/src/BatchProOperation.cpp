#include "BatchProfiles/BatchProOperation.h"

#include "Win/CaseFold.h"

void CBatchProOperation::CopyFrom(const CBatchProOperation* source) {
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

void CBatchProOperation::AddName(std::wstring_view name, int32_t value) {
    m_names.emplace_back(name);
    m_nameValues.push_back(value);
}

int32_t CBatchProOperation::LookupName(std::wstring_view name) const {
    for (size_t i = 0; i < m_names.size(); ++i)
        if (win::EqualsNoCase(m_names[i], name)) return m_nameValues[i];
    return -1;
}

std::wstring CBatchProOperation::GetName(int32_t value) const {
    for (size_t i = 0; i < m_nameValues.size(); ++i)
        if (m_nameValues[i] == value) return m_names[i];
    return {};
}

void CBatchProOperation::AddValueName(std::wstring_view name, uint32_t value) {
    m_valueNames.emplace_back(name);
    m_valueNameValues.push_back(value);
}

uint32_t CBatchProOperation::LookupValueName(std::wstring_view name) const {
    for (size_t i = 0; i < m_valueNames.size(); ++i)
        if (win::EqualsNoCase(m_valueNames[i], name)) return m_valueNameValues[i];
    return kNoValue;
}

std::wstring CBatchProOperation::GetValueName(uint32_t value) const {
    for (size_t i = 0; i < m_valueNameValues.size(); ++i)
        if (m_valueNameValues[i] == value) return m_valueNames[i];
    return {};
}
