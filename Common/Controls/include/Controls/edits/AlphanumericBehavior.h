// Free text limited in length and to a character set (allowed or forbidden characters).
#pragma once

#include "Controls/edits/AMSEdit.h"

class CAMSEdit::AlphanumericBehavior : public CAMSEdit::Behavior {
public:
    // A maximum of 0 means no limit; an empty set restricts nothing.
    AlphanumericBehavior(CAMSEdit* edit, int maxChars = 0, const std::wstring& charSet = {},
                         BOOL setListsForbidden = TRUE);

    void SetMaxChars(int count);
    int GetMaxChars() const { return m_maxChars; }
    // Changing only the mode does not refresh.
    void SetCharSet(const std::wstring& set, BOOL setListsForbidden = TRUE);
    std::wstring& GetCharSet() { return m_charSet; }

    std::wstring FilterText() override;
    void HandleChar(wchar_t ch) override;

private:
    bool IsAllowed(wchar_t ch) const;

    int m_maxChars;
    std::wstring m_charSet;
    BOOL m_setListsForbidden;
};

using CAMSAlphanumericEdit = CAMSBehaviorEdit<CAMSEdit::AlphanumericBehavior>;
