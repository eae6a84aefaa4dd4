// Drives every masked-edit behaviour with a byte stream of typed characters, keys, pastes and set
// texts on the fake host, checking after each step that the selection stays inside the text and
// (where the rules promise it) that the text is its own filtered text. Shared by the fuzz target
// and the random-sequence test; returns an explanation of the first broken rule, or "".
#pragma once

#include "Controls/edits/AlphanumericBehavior.h"
#include "Controls/edits/DateTimeBehavior.h"
#include "Controls/edits/MaskedBehavior.h"
#include "Controls/edits/MultiMaskedEdit.h"
#include "Controls/edits/NumericBehavior.h"
#include "FakeEditHost.h"
#include "Win/TextCodec.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>

inline std::string DriveMaskedEdit(const uint8_t* data, size_t size) {
    if (size < 3)
        return {};
    static const wchar_t alphabet[] = L"0123456789.,-$/#:() aZp*\b";
    const auto pick = [](uint8_t b) { return alphabet[b % (sizeof alphabet / sizeof alphabet[0] - 1)]; };
    const UINT flags = UINT(data[1]) << 8 | data[2];
    FakeEditHost host;
    std::unique_ptr<CAMSEdit> edit;
    // Typing may leave decimals unpadded until the next set text pads them.
    bool filteredAfterTyping = true;
    // Leave rules and the date and time layout flags.
    const UINT dateTimeFlags = flags & 0x73FF;
    switch (data[0] % 8) {
    case 0: edit = std::make_unique<CAMSAlphanumericEdit>(data[1] % 6, L"*:", BOOL(data[2] & 1)); break;
    case 1: edit = std::make_unique<CAMSMaskedEdit>(data[1] & 1 ? L"##/##/####" : L"(###) ###-####"); break;
    case 2: {
        auto numeric = std::make_unique<CAMSNumericEdit>(data[1] % 5, data[2] % 4);
        numeric->SetDigitsInGroup(data[2] % 3);
        numeric->SetPrefix(data[1] & 0x80 ? L"$" : L"");
        numeric->ChangeFlags(flags & 0xFF00, 0);
        filteredAfterTyping = !(flags & (CAMSEdit::NumericBehavior::PadDecimalsUnlessTyping |
                                           CAMSEdit::NumericBehavior::PadDecimalsAlways));
        edit = std::move(numeric);
        break;
    }
    case 3: edit = std::make_unique<CAMSCurrencyEdit>(); filteredAfterTyping = false; break;
    // Dates and times are filtered whole: a half-typed one is not its own filtered text.
    case 4: {
        auto date = std::make_unique<CAMSDateEdit>();
        date->ChangeFlags(dateTimeFlags, 0);
        if (data[1] & 1)
            date->SetRange(COleDateTime(2005, 3, 1, 0, 0, 0), COleDateTime(2005, 4, 15, 0, 0, 0));
        edit = std::move(date);
        filteredAfterTyping = false;
        break;
    }
    case 5: {
        auto time = std::make_unique<CAMSTimeEdit>();
        time->ChangeFlags(dateTimeFlags, 0);
        if (data[1] & 1)
            time->SetRange(COleDateTime(1899, 12, 30, 9, 0, 0), COleDateTime(1899, 12, 30, 17, 0, 0));
        edit = std::move(time);
        filteredAfterTyping = false;
        break;
    }
    case 6: {
        auto dateTime = std::make_unique<CAMSDateTimeEdit>();
        dateTime->ChangeFlags(dateTimeFlags, 0);
        edit = std::move(dateTime);
        filteredAfterTyping = false;
        break;
    }
    default: {
        static const wchar_t* const masks[] = {L"AAAAA", L"$#,###.##", L"(###) ###-####", L"##/##/####",
                                               L"##:##:##", L"##/##/#### ##:##", L"###-", L"##:##"};
        auto multi = std::make_unique<CAMSMultiMaskedEdit>();
        multi->SetMask(masks[data[1] % 8]);
        if (data[2] & 1)
            multi->SetMask(masks[(data[2] >> 1) % 8]);
        edit = std::move(multi);
        filteredAfterTyping = false;
        break;
    }
    }
    edit->Attach(&host);
    // Whether the text has been through the rules since the last cut (or unpadded typing).
    bool clean = true;
    for (size_t i = 3; i + 1 < size; i += 2) {
        const uint8_t op = data[i], arg = data[i + 1];
        bool typed = false, cut = false;
        switch (op % 8) {
        case 0: case 1: case 2: edit->OnChar(pick(arg)); typed = true; break;
        case 3: edit->OnKeyDown(arg & 1 ? EditKeyDelete : (arg & 2 ? EditKeyUp : EditKeyDown)); typed = true; break;
        case 4: host.Caret(arg % 16, (arg >> 4) % 16); break;
        case 5: host.clipboard = std::wstring(1, pick(arg)) + pick(arg >> 3) + pick(arg >> 5); edit->OnPaste(); break;
        case 6: edit->SetText(std::wstring(1, pick(arg)) + pick(arg / 7) + pick(arg / 3)); break;
        default: edit->Cut(); cut = true; break;
        }
        if (std::getenv("DRIVE_TRACE"))
            std::fprintf(stderr, "op %d arg %d -> [%s] %d..%d\n", op % 8, arg, win::WideToUtf8(host.text).c_str(), host.start, host.end);
        if (host.start < 0 || host.end < host.start || host.end > int(host.text.size()))
            return "selection outside the text";
        // Cut deletes without asking the rules, so it may leave an unfiltered text until the
        // next paste or set text filters it again.
        if (cut || (typed && !filteredAfterTyping))
            clean = false;
        else if (op % 8 == 5 || op % 8 == 6)
            clean = true;
        if (clean) {
            if (edit->FilterText() != host.text)
                return "text is not its own filtered text after op " + std::to_string(op % 8) + " arg " +
                       std::to_string(arg) + ": " + win::WideToUtf8(host.text) + " / " +
                       win::WideToUtf8(edit->FilterText());
        }
    }
    return {};
}
