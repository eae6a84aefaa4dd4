// An edit window as a string and a selection, for the masked edits' rules. Default character and
// key handling is that of a plain single-line edit.
#pragma once

#include "Controls/edits/AMSEdit.h"

#include <algorithm>

class FakeEditHost : public IEditHost {
public:
    std::wstring text;
    int start = 0, end = 0;
    bool readOnly = false;
    int beeps = 0;
    std::vector<std::wstring> warnings;
    int focusTaken = 0;
    std::wstring clipboard;
    int setTexts = 0;

    // Puts the caret (or a selection) at a position.
    void Caret(int s, int e = -1) { SetSel(s, e < 0 ? s : e); }

    std::wstring Text() const override { return text; }
    void GetSel(int* s, int* e) const override { *s = start; *e = end; }
    void SetSel(int s, int e) override {
        const int length = int(text.size());
        start = std::clamp(s, 0, length);
        end = std::clamp(e, 0, length);
        if (start > end)
            std::swap(start, end);
    }
    void ReplaceSel(const std::wstring& with, bool) override {
        text.replace(size_t(start), size_t(end - start), with);
        start = end = start + int(with.size());
    }
    void SetText(const std::wstring& t) override {
        ++setTexts;
        text = t;
        start = end = 0;
    }
    bool IsReadOnly() const override { return readOnly; }
    bool IsEnabled() const override { return true; }
    void Beep() override { ++beeps; }
    void ShowWarning(const std::wstring& w) override { warnings.push_back(w); }
    void TakeFocusBack() override { ++focusTaken; }
    void CopyToClipboard(const std::wstring& t) override { clipboard = t; }
    std::wstring ClipboardText() override { return clipboard; }
    void DefaultChar(wchar_t ch) override { PlainEditChar(*this, ch); }
    void DefaultKeyDown(UINT key) override { PlainEditKeyDown(*this, key); }
};

// Types a string one character at a time.
template <class Edit>
void Type(Edit& edit, const std::wstring& keys) {
    for (const wchar_t c : keys)
        edit.OnChar(c);
}
