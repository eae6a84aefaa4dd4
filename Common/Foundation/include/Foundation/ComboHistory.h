// Most-recently-used lists of combo boxes, stored as a list of null-terminated
// texts followed by one more null (UTF-16LE bytes). The storing code speaks to
// the control through this small interface so it stays free of any toolkit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Win/WinTypes.h"

class IComboList {
public:
    virtual ~IComboList() = default;
    virtual int GetCount() const = 0;
    virtual std::wstring GetString(int index) const = 0;
    virtual int GetSelection() const = 0;  // -1 when none
    virtual std::wstring GetEditText() const = 0;
    virtual void Delete(int index) = 0;
    virtual void Insert(const std::wstring& text, int index) = 0;
    virtual void Select(int index) = 0;
    virtual void Append(const std::wstring& text) = 0;
};

// Moves the current text to the top when asked (its older entry goes, found exactly or, with
// `ignoreCase`, without letter case), keeps at most maxItems items and as many as fit in maxBytes
// (0 = no limit) and returns the stored bytes.
std::vector<uint8_t> BuildComboHistory(IComboList& combo, bool moveCurrentToTop, UINT maxItems, UINT maxBytes,
                                       bool ignoreCase = false);

// Appends each stored text to the list, up to the first empty one.
void FillComboHistory(IComboList& combo, const uint8_t* data, size_t size);
