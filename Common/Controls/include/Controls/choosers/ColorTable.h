// The colour buttons' table: 20 colours shared by every colour button of the process, with their
// ages (1 the most recently picked, 20 the least), saved to the registry and to archives. Ages
// read from outside that are not a permutation of 1 to 20 give way to the default ages.
#pragma once

#include "Win/WinTypes.h"

#include <cstdint>
#include <span>
#include <vector>

class CColorTable {
public:
    static constexpr int kCount = 20;
    static constexpr int kColorBytes = 4 * kCount;  // "%s-ClrTable"
    static constexpr int kAgeBytes = kCount;        // "%s-ClrTableMRU"

    CColorTable() { Reset(); }
    // The one table of the process (user-interface thread only).
    static CColorTable& Shared();

    COLORREF Color(int entry) const { return Valid(entry) ? m_colors[entry] : 0; }
    int Age(int entry) const { return Valid(entry) ? m_ages[entry] : 0; }
    void Reset();

    // The entry becomes the most recent (age 1); the younger ones age by one.
    void Pick(int entry);
    // A colour from the colour dialog: its entry when the table holds it, else it replaces the
    // oldest entry; either way that entry is picked. Returns the entry.
    int PickColor(COLORREF color);

    // HKEY_CURRENT_USER\<keyPath>, values "<name>-ClrTable" and "<name>-ClrTableMRU" (REG_BINARY).
    // Save: FALSE when the key cannot be created, else whether the ages were written. Load: FALSE
    // when the key cannot be opened, else whether the ages were read. A binary value of at most the
    // table's length replaces that many whole entries; a longer or non-binary value is not read.
    BOOL Save(const wchar_t* keyPath, const wchar_t* name) const;
    BOOL Load(const wchar_t* keyPath, const wchar_t* name);

    // The archive form: the 80 colour bytes, then the 20 ages. Loading needs both whole; a short
    // stream changes nothing and answers false.
    std::vector<uint8_t> Store() const;
    bool Load(std::span<const uint8_t> bytes);

private:
    static bool Valid(int entry) { return entry >= 0 && entry < kCount; }
    void SetColorBytes(std::span<const uint8_t> bytes);
    // Takes the first bytes as ages; a result that is no permutation becomes the default ages.
    void SetAgeBytes(std::span<const uint8_t> bytes);

    COLORREF m_colors[kCount];
    uint8_t m_ages[kCount];
};
