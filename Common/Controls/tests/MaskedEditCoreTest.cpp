/*
 * Runs the alphanumeric and masked edits against a fake host that holds the text, selection,
 * clipboard and beep count. A test attaches an edit to a host, puts text and caret straight into
 * the host, then types, pastes, cuts or changes a setting and reads the host back. Text placed in
 * the host directly has not passed the edit's rules; filtering happens when the edit itself acts.
 * The shared editing steps come first, then the character-set rules, then the mask rules.
 */
#include "Controls/edits/AlphanumericBehavior.h"
#include "Controls/edits/MaskedBehavior.h"
#include "FakeEditHost.h"

#include <gtest/gtest.h>

namespace MaskedEditCoreTest_cpp {
namespace {
namespace {

// The slash is not in this set, which the setter test relies on when it adds one later.
const std::wstring kSystemForbidden = L"%'*\"+?><:\\";

// An edit joined to its host, with the text and caret set up.
template <class Edit>
struct Fixture {
    // The host is declared before the edit so that it is destroyed after it. The edit holds a
    // pointer to this member, so a copied or moved fixture would still point at the old host.
    FakeEditHost host;
    Edit edit;
    template <class... Args>
    explicit Fixture(Args&&... args) : edit(std::forward<Args>(args)...) { edit.Attach(&host); }
    Fixture& With(const std::wstring& text, int s, int e = -1) {
        host.text = text;
        host.Caret(s, e);
        return *this;
    }
};

// Counts the refreshes a behaviour asks for.
struct CountingEdit : CAMSAlphanumericEdit {
    int refreshes = 0;
    // Counts and then passes the call on, so the edit still refreshes as usual.
    void Refresh() override { ++refreshes; CAMSAlphanumericEdit::Refresh(); }
};

}  // namespace

TEST(MaskedEditCore, SetTextShowsFilteredText) {
    Fixture<CAMSAlphanumericEdit> f(0, kSystemForbidden, TRUE);
    f.edit.SetText(L"a*b?c");
    EXPECT_EQ(f.host.text, L"abc");
    EXPECT_EQ(f.edit.FilterText(), f.host.text);
}

TEST(MaskedEditCore, RejectingPasteRestoresTheEarlierSelection) {
    Fixture<CAMSMaskedEdit> f(L"###");
    f.With(L"123", 1, 3);
    f.host.clipboard = L"x";
    f.edit.OnPaste();
    // The paste replaces characters 1 to 3, and the mask refuses the x, so just the first digit is
    // left.
    EXPECT_EQ(f.host.text, L"1");
    // The earlier selection lies past the end now; the edit clamps it.
    EXPECT_EQ(f.host.start, 1);
    EXPECT_EQ(f.host.end, 1);

    Fixture<CAMSAlphanumericEdit> a(0, kSystemForbidden, TRUE);
    a.With(L"xy", 1);
    a.host.clipboard = L"a*b";
    a.edit.OnPaste();
    EXPECT_EQ(a.host.text, L"xaby");
    // The star is dropped and the rest goes in, but the caret returns to 1 instead of standing
    // after the pasted text at 3.
    EXPECT_EQ(a.host.start, 1);
}

TEST(MaskedEditCore, CutAndClear) {
    Fixture<CAMSMaskedEdit> f(L"##/##");
    f.With(L"12/34", 2);
    f.host.clipboard = L"keep";
    f.edit.Cut();  // empty selection: nothing copied, nothing changed
    EXPECT_EQ(f.host.clipboard, L"keep");
    EXPECT_EQ(f.host.text, L"12/34");

    f.host.Caret(0, 2);
    f.edit.Clear();  // Delete inside the mask is refused
    EXPECT_EQ(f.host.text, L"12/34");
    f.edit.Cut();  // cut does not ask the mask
    EXPECT_EQ(f.host.clipboard, L"12");
    EXPECT_EQ(f.host.text, L"/34");

    // This selection reaches the end of the text, so the mask allows the deletion it refused for 0
    // to 2.
    f.With(L"12/34", 3, 5);
    f.edit.Clear();
    EXPECT_EQ(f.host.text, L"12/");
}

TEST(MaskedEditCore, ChangeFlagsRefreshesOnlyOnChange) {
    CountingEdit edit;
    FakeEditHost host;
    edit.Attach(&host);
    // The first argument adds flags and the second removes them. The result is nonzero when
    // something changed, so adding a set flag or removing a clear one gives 0 and no refresh.
    EXPECT_NE(edit.ChangeFlags(0x0011, 0), 0u);
    EXPECT_EQ(edit.refreshes, 1);
    EXPECT_EQ(edit.ChangeFlags(0x0001, 0), 0u);
    EXPECT_EQ(edit.ChangeFlags(0, 0x0100), 0u);
    EXPECT_EQ(edit.refreshes, 1);
    EXPECT_NE(edit.ChangeFlags(0x0004, 0x0010), 0u);
    // 0x0011 plus 0x0004 less 0x0010 leaves 0x0005.
    EXPECT_EQ(edit.GetFlags(), 0x0005u);
}

TEST(MaskedEditCore, SelectionKeeperRestoresOnLeaving) {
    FakeEditHost host;
    host.text = L"abcdef";
    host.Caret(1, 2);
    {
        SelectionKeeper keeper(&host);
        host.Caret(5);
        // Shifts the saved selection, not the current one: 1..2 becomes 2..4, and the caret at 5
        // is discarded on leaving.
        keeper.Shift(1, 2);
    }
    EXPECT_EQ(host.start, 2);
    EXPECT_EQ(host.end, 4);
    {
        SelectionKeeper keeper(&host);
        host.Caret(0);
        // After detaching, nothing is restored and the caret stays at 0.
        keeper.Detach();
    }
    EXPECT_EQ(host.start, 0);
}

struct AlphaCase {
    const char* name;
    int maxChars;
    std::wstring set;
    BOOL forbidden;
    std::wstring text;
    int caret;
    std::wstring typed;
    std::wstring expected;
    int beeps;
};

TEST(AlphanumericBehavior, Keystrokes) {
    // A limit of 0 means no limit. With TRUE the set lists refused characters, with FALSE the
    // accepted ones, and then backspace is refused too unless listed: "\b3x" beeps for the
    // backspace and the x. Typing into a full text overwrites the next character; at the end there
    // is none, so the key is dropped without a beep.
    const AlphaCase cases[] = {
        {"forbidden star beeps", 0, kSystemForbidden, TRUE, L"ab", 2, L"*", L"ab", 1},
        {"forbidden set passes others", 0, kSystemForbidden, TRUE, L"", 0, L"a b", L"a b", 0},
        {"full text overwritten", 3, L"", TRUE, L"abc", 1, L"x", L"axc", 0},
        {"full text at its end", 3, L"", TRUE, L"abc", 3, L"x", L"abc", 0},
        {"backspace in a full text", 3, L"", TRUE, L"abc", 3, L"\b", L"ab", 0},
        {"allowed set without backspace", 0, L"0123456789", FALSE, L"12", 2, L"\b3x", L"123", 2},
        {"empty allowed set", 0, L"", FALSE, L"", 0, L"*?:", L"*?:", 0},
        {"empty forbidden set", 0, L"", TRUE, L"", 0, L"*?:", L"*?:", 0},
    };
    for (const AlphaCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture<CAMSAlphanumericEdit> f(c.maxChars, c.set, c.forbidden);
        f.With(c.text, c.caret);
        Type(f.edit, c.typed);
        EXPECT_EQ(f.host.text, c.expected);
        EXPECT_EQ(f.host.beeps, c.beeps);
    }
}

TEST(AlphanumericBehavior, OverwriteLeavesTheCaretAfterTheCharacter) {
    Fixture<CAMSAlphanumericEdit> f(3, L"", TRUE);
    f.With(L"abc", 1);
    Type(f.edit, L"x");
    EXPECT_EQ(f.host.start, 2);
}

TEST(AlphanumericBehavior, SettersRefreshOnChange) {
    Fixture<CAMSAlphanumericEdit> f(0, kSystemForbidden, TRUE);
    f.host.text = L"hello/world";
    f.edit.SetMaxChars(8);
    EXPECT_EQ(f.host.text, L"hello/wo");
    // Changes the stored set in place, without a refresh. The next call then finds an equal set
    // and leaves the slash in the text; the semicolon added after that makes the set differ and
    // forces the filtering.
    f.edit.GetCharSet() += L"/";
    f.edit.SetCharSet(f.edit.GetCharSet(), TRUE);  // same set: no refresh
    EXPECT_EQ(f.host.text, L"hello/wo");
    f.edit.SetCharSet(kSystemForbidden + L"/;", TRUE);
    EXPECT_EQ(f.host.text, L"hellowo");
    f.edit.SetCharSet(L"", TRUE);  // an empty set restricts nothing
    f.edit.SetText(L"a*b");
    EXPECT_EQ(f.host.text, L"a*b");
}

TEST(AlphanumericBehavior, ReadOnlyDropsEverything) {
    Fixture<CAMSAlphanumericEdit> f(0, kSystemForbidden, TRUE);
    f.host.readOnly = true;
    Type(f.edit, L"a*");
    EXPECT_EQ(f.host.text, L"");
    // The star is forbidden, yet a read-only edit ignores it before any beep.
    EXPECT_EQ(f.host.beeps, 0);
}

struct MaskCase {
    const char* name;
    std::wstring mask;
    std::wstring text;
    int start, end;
    std::wstring typed;
    std::wstring expected;
    int caret;
};

TEST(MaskedBehavior, Keystrokes) {
    // Inside the text a digit overwrites and backspace just moves the caret, since removing a
    // character would shift the rest against the literals. Deleting is possible at the end of the
    // text.
    const MaskCase cases[] = {
        {"literals put in", L"##/##/####", L"", 0, 0, L"123", L"12/3", 4},
        {"typed literal", L"##/##/####", L"12", 2, 2, L"/3", L"12/3", 4},
        {"overwrite inside", L"##/##/####", L"12/34/5678", 0, 0, L"9", L"92/34/5678", 1},
        {"letter dropped", L"##/##/####", L"12/34/5678", 0, 0, L"a", L"12/34/5678", 0},
        {"past the mask", L"##", L"12", 2, 2, L"3", L"12", 2},
        {"backspace inside moves left", L"##/##", L"12/34", 1, 1, L"\b", L"12/34", 0},
        {"backspace at the end deletes", L"##/##", L"12/34", 5, 5, L"\b", L"12/3", 4},
        {"selection to the end replaced", L"##/##", L"12/34", 1, 5, L"7", L"17", 2},
        {"free text without a mask", L"", L"", 0, 0, L"a-1", L"a-1", 3},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture<CAMSMaskedEdit> f(c.mask);
        f.With(c.text, c.start, c.end);
        Type(f.edit, c.typed);
        EXPECT_EQ(f.host.text, c.expected);
        EXPECT_EQ(f.host.start, c.caret);
        // A mask refuses characters silently, unlike the alphanumeric edit.
        EXPECT_EQ(f.host.beeps, 0);
    }
}

TEST(MaskedBehavior, DeleteOnlyAtTheEnd) {
    // Delete works when the removed part reaches the end of the text: the caret at 4 takes the
    // last digit, while at 1 it is refused and at 5 nothing follows.
    const struct {
        int start, end;
        std::wstring expected;
    } cases[] = {{1, 1, L"12/34"}, {0, 2, L"12/34"}, {4, 4, L"12/3"}, {3, 5, L"12/"}, {5, 5, L"12/34"}};
    for (const auto& c : cases) {
        Fixture<CAMSMaskedEdit> f(L"##/##");
        f.With(L"12/34", c.start, c.end);
        f.edit.OnKeyDown(EditKeyDelete);
        EXPECT_EQ(f.host.text, c.expected) << c.start << ".." << c.end;
    }
}

TEST(MaskedBehavior, FilterStopsAtTheFirstMismatch) {
    Fixture<CAMSMaskedEdit> f(L"###");
    f.edit.SetText(L"1a2");
    EXPECT_EQ(f.host.text, L"1");
    f.edit.SetText(L"12345");
    EXPECT_EQ(f.host.text, L"123");
    // Filtering does not put in literals as typing does: the mask expects a bracket first, meets 1
    // and stops with nothing.
    f.edit.SetMask(L"(###)");
    EXPECT_EQ(f.host.text, L"");
}

TEST(MaskedBehavior, AddedSymbolsConvert) {
    Fixture<CAMSMaskedEdit> f(L"AA-##");
    // The symbol is added after the mask was given and still takes effect. The first function
    // decides whether a character fits, the second converts it, so "ab" becomes "AB".
    f.edit.GetSymbolArray().emplace_back(
        L'A', [](wchar_t c) { return int(std::iswalpha(wint_t(c))); },
        [](wchar_t c) { return wchar_t(std::towupper(wint_t(c))); });
    Type(f.edit, L"ab12");
    EXPECT_EQ(f.host.text, L"AB-12");
    EXPECT_EQ(f.edit.GetDigits(), L"12");
}

}  // namespace
}  // namespace MaskedEditCoreTest_cpp
