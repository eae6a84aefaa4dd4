// The part an edit control mixes in when it holds a list of names: it completes the name being
// typed from the names of a value owner, and marks the names only some items hold for a rich
// text box. The control gives it its text and selection; nothing here touches a window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CMultiValueOwner;

class CMultiValueEditCtrl {
public:
    // Names are separated by these when they are completed.
    static constexpr std::wstring_view kCompletionSeparators = L",; ";

    virtual ~CMultiValueEditCtrl() = default;

    void SetOwner(const CMultiValueOwner* owner) { m_owner = owner; }
    const CMultiValueOwner* GetOwner() const { return m_owner; }
    void SetAutoComplete(bool on) { m_autoComplete = on; }
    bool IsAutoComplete() const { return m_autoComplete; }
    // The next change of the text is not completed (the user typed over a selection).
    void SkipNextChange() { m_skipNext = true; }
    // Completes the token before the caret with the first of the owner's names (in the owner's
    // order, exact case) that begins with it; the completed rest is selected, so typing on
    // replaces it.
    void OnTextChanged();

protected:
    virtual std::wstring GetText() const = 0;
    virtual void SetText(const std::wstring& text) = 0;
    virtual void GetSel(long& start, long& end) const = 0;
    virtual void SetSel(long start, long end) = 0;
    virtual void PrepareText(std::wstring&) {}
    virtual void WrapText(std::wstring&) {}

private:
    const CMultiValueOwner* m_owner = nullptr;
    bool m_autoComplete = true;
    bool m_skipNext = false;
    bool m_completing = false;  // our own SetText changes the text again
};

// The RTF of a typed list: each run between separators escaped, those equal to one of
// `partialNames` (exact case) between "\i " and "\i0 ", the whole in "{\rtf1 " and "}".
std::wstring MarkPartialValues(std::wstring_view separators, const std::wstring& text,
                               const std::vector<std::wstring>& partialNames);
