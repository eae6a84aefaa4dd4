// The values of a page made of on/off switches: each switch's option value, its check box and the
// value restore-defaults gives it, with a current and a loaded copy. Every read and write holds
// its group's lock for that one value.
#pragma once

#include <array>
#include <cstddef>

#include "OptionsDialog/FileListPageValues.h"

class COptions;

struct SwitchPageRow {
    OptionValueAccess access;
    int control;
    int restoreValue;
};

template <size_t N>
class CSwitchPageValues {
public:
    using Rows = std::array<SwitchPageRow, N>;
    using Values = std::array<int, N>;

    explicit CSwitchPageValues(const Rows& rows) : m_rows(rows) {}

    // Reads every value into both copies, in the rows' order.
    void Load(COptions& options) {
        for (size_t i = 0; i < N; ++i) m_current[i] = m_rows[i].access.read(options);
        m_loaded = m_current;
    }
    // Writes each value that differs from its loaded copy, in the rows' order; how many were.
    int Save(COptions& options) {
        int written = 0;
        for (size_t i = 0; i < N; ++i) {
            if (m_current[i] == m_loaded[i]) continue;
            m_rows[i].access.write(options, m_current[i]);
            ++written;
        }
        return written;
    }
    // The restore-defaults column; writes nothing.
    void RestoreDefaults() {
        for (size_t i = 0; i < N; ++i) m_current[i] = m_rows[i].restoreValue;
    }

    int& operator[](int value) { return m_current[size_t(value)]; }
    const Values& Current() const { return m_current; }
    const Values& Loaded() const { return m_loaded; }
    const Rows& RowsOf() const { return m_rows; }

private:
    const Rows& m_rows;
    Values m_current{}, m_loaded{};
};
