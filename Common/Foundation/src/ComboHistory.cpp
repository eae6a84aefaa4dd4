#include "Foundation/ComboHistory.h"

#include <cwctype>

#include "Win/TextCodec.h"

namespace {

bool SameText(const std::wstring& a, const std::wstring& b, bool ignoreCase) {
    if (!ignoreCase) return a == b;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(wint_t(a[i])) != std::towlower(wint_t(b[i]))) return false;
    return true;
}

}  // namespace

std::vector<uint8_t> BuildComboHistory(IComboList& combo, bool moveCurrentToTop, UINT maxItems, UINT maxBytes,
                                       bool ignoreCase) {
    if (moveCurrentToTop) {
        int sel = combo.GetSelection();
        std::wstring current = sel <= 0 ? combo.GetEditText().substr(0, 259) : combo.GetString(sel);
        if (!current.empty()) {
            for (int i = 0; i < combo.GetCount(); ++i) {
                if (SameText(combo.GetString(i), current, ignoreCase)) {
                    combo.Delete(i);
                    break;
                }
            }
            combo.Insert(current, 0);
            combo.Select(0);
        }
    }
    int count = combo.GetCount();
    if (maxItems != 0 && UINT(count) > maxItems) count = int(maxItems);

    std::u16string list;
    uint64_t total = 1;  // the closing null
    for (int i = 0; i < count; ++i) {
        std::u16string item = win::WideToUtf16(combo.GetString(i));
        uint64_t next = total + item.size() + 1;
        if (maxBytes != 0 && next * 2 > maxBytes) break;
        total = next;
        list += item;
        list += u'\0';
    }
    list += u'\0';
    std::vector<uint8_t> bytes(list.size() * 2);
    for (size_t i = 0; i < list.size(); ++i) {
        bytes[2 * i] = uint8_t(list[i] & 0xFF);
        bytes[2 * i + 1] = uint8_t(list[i] >> 8);
    }
    return bytes;
}

void FillComboHistory(IComboList& combo, const uint8_t* data, size_t size) {
    if (!data) return;
    size_t units = size / 2;
    size_t start = 0;
    for (size_t i = 0; i <= units; ++i) {
        bool end = i == units || (data[2 * i] == 0 && data[2 * i + 1] == 0);
        if (!end) continue;
        if (i == start) return;  // the first empty text ends the list
        combo.Append(win::Utf16LEToWide(data + 2 * start, (i - start) * 2));
        start = i + 1;
    }
}
