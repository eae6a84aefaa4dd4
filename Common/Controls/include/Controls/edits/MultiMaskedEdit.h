// An edit that carries every behaviour of the family and takes one of them from a mask: free text
// of the mask's length, a number, a date, a time, a date with a time, or a character mask. Each
// part keeps its own settings and flags, whether it is the current one or not.
#pragma once

#include "Controls/edits/AlphanumericBehavior.h"
#include "Controls/edits/DateTimeBehavior.h"
#include "Controls/edits/MaskedBehavior.h"
#include "Controls/edits/NumericBehavior.h"

class CAMSMultiMaskedEdit : public CAMSEdit {
public:
    CAMSMultiMaskedEdit();

    // Chooses the behaviour: no '#' gives free text; the date and time masks add their flags to
    // the date-and-time part (they accumulate); a mask with only digits and separators after its
    // first '#', ending in '#', gives a number; anything else a character mask.
    void SetMask(const std::wstring& mask);
    const std::wstring& GetMask() const { return m_masked.GetMask(); }
    CAMSEdit::Behavior& GetCurrentBehavior();

    CAMSEdit::AlphanumericBehavior& Alphanumeric() { return m_alphanumeric; }
    CAMSEdit::NumericBehavior& Numeric() { return m_numeric; }
    CAMSEdit::MaskedBehavior& Masked() { return m_masked; }
    CAMSEdit::DateTimeBehavior& DateTime() { return m_dateTime; }

    std::wstring FilterText() override { return GetCurrentBehavior().FilterText(); }
    void OnChar(wchar_t ch) override { GetCurrentBehavior().HandleChar(ch); }
    void OnKeyDown(UINT key) override { GetCurrentBehavior().HandleKeyDown(key); }
    void OnKillFocus() override { GetCurrentBehavior().HandleKillFocus(); }
    void OnPaste() override { GetCurrentBehavior().HandlePaste(); }

private:
    // The mask part's mask doubles as the edit's, stored without a refresh.
    struct MaskPart : CAMSEdit::MaskedBehavior {
        using MaskedBehavior::MaskedBehavior;
        void Store(const std::wstring& mask) { m_mask = mask; }
    };

    CAMSEdit::AlphanumericBehavior m_alphanumeric;
    CAMSEdit::NumericBehavior m_numeric;
    MaskPart m_masked;
    CAMSEdit::DateTimeBehavior m_dateTime;
    CAMSEdit::Behavior* m_current;
};
