// The entries of the file list's field lists: a field of the column list and the property
// pickers (field and group), and a field of the tile, thumbnail and info-tip lists, which also
// keeps its place in the list. Plain values.
#pragma once

#include <cstdint>

class CMetadataFieldRef {
public:
    CMetadataFieldRef() = default;
    CMetadataFieldRef(int32_t fieldIndex, int32_t group) : m_fieldIndex(fieldIndex), m_group(group) {}

    int32_t GetFieldIndex(int32_t& fieldIndex) const { return fieldIndex = m_fieldIndex; }
    void GetGroup(int32_t& group) const { group = m_group; }
    void SetFieldIndex(int32_t fieldIndex) { m_fieldIndex = fieldIndex; }
    void SetGroup(int32_t group) { m_group = group; }

private:
    int32_t m_fieldIndex = 0;
    int32_t m_group = 0;
};

class CMetadataFieldEntry {
public:
    CMetadataFieldEntry() = default;
    // The group comes before the field index here, unlike the members.
    CMetadataFieldEntry(int32_t group, int32_t fieldIndex, int32_t position)
        : m_fieldIndex(fieldIndex), m_group(group), m_position(position) {}

    void GetFieldIndex(int32_t& fieldIndex) const { fieldIndex = m_fieldIndex; }
    void GetGroup(int32_t& group) const { group = m_group; }
    int32_t GetPosition() const { return m_position; }

private:
    int32_t m_fieldIndex = 0;
    int32_t m_group = 0;
    int32_t m_position = 0;
};
