// Text that follows a mask such as "##/##/####": symbols stand for classes of characters, every
// other mask character is a literal that the edit puts in as the user types.
#pragma once

#include "Controls/edits/AMSEdit.h"

class CAMSEdit::MaskedBehavior : public CAMSEdit::Behavior {
public:
    class Symbol {
    public:
        using Validator = int (*)(wchar_t);
        using Converter = wchar_t (*)(wchar_t);

        Symbol() = default;
        Symbol(wchar_t symbol, Validator validator, Converter converter)
            : m_symbol(symbol), m_validator(validator), m_converter(converter) {}
        virtual ~Symbol() = default;
        Symbol(const Symbol&) = default;
        Symbol& operator=(const Symbol&) = default;

        virtual bool Validate(wchar_t c) const { return !m_validator || m_validator(c) != 0; }
        virtual wchar_t Convert(wchar_t c) const { return m_converter ? m_converter(c) : c; }
        operator wchar_t() const { return m_symbol; }

    private:
        wchar_t m_symbol = 0;
        Validator m_validator = nullptr;
        Converter m_converter = nullptr;
    };

    // '#' (a decimal digit) is the one symbol from the start.
    MaskedBehavior(CAMSEdit* edit, const std::wstring& mask = {});

    void SetMask(const std::wstring& mask);
    const std::wstring& GetMask() const { return m_mask; }
    std::vector<Symbol>& GetSymbolArray() { return m_symbols; }
    // The text's decimal digits.
    std::wstring GetDigits() const;

    std::wstring FilterText() override;
    void HandleChar(wchar_t ch) override;
    void HandleKeyDown(UINT key) override;

protected:
    std::wstring m_mask;

private:
    const Symbol* SymbolFor(wchar_t maskChar, wchar_t c) const;
    bool IsSymbol(wchar_t maskChar) const;
    void ReplaceAt(int start, int end, int textLength, const std::wstring& with);

    std::vector<Symbol> m_symbols;
};

using CAMSMaskedEdit = CAMSBehaviorEdit<CAMSEdit::MaskedBehavior>;
