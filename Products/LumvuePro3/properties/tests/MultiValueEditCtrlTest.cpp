#include <gtest/gtest.h>

#include "Properties/MultiValueEditCtrl.h"
#include "Properties/MultiValueOwner.h"
#include "PropsFixture.h"

namespace MultiValueEditCtrlTest_cpp {
namespace {
namespace {

// An edit box without a window: the text, the selection and how often it was set.
class FakeEdit : public CMultiValueEditCtrl {
public:
    // The user's key leaves `text` with the caret at `caret`.
    void Type(const std::wstring& text, long caret) {
        m_text = text;
        m_start = m_end = caret;
        OnTextChanged();
    }
    std::wstring text() const { return m_text; }
    long start() const { return m_start; }
    long end() const { return m_end; }

protected:
    std::wstring GetText() const override { return m_text; }
    void SetText(const std::wstring& text) override {
        m_text = text;
        OnTextChanged();  // the box reports its own change, which must not complete again
    }
    void GetSel(long& start, long& end) const override { start = m_start, end = m_end; }
    void SetSel(long start, long end) override { m_start = start, m_end = end; }

private:
    std::wstring m_text;
    long m_start = 0, m_end = 0;
};

}  // namespace

TEST(CMultiValueEditCtrl, CompletesTheTokenAtTheCaret) {
    PropsManager f;
    for (const wchar_t* name : {L"Seashore", L"Harbour", L"Seagull", L"boat"}) f.AddName(name);
    CMultiValueOwner owner(22);
    owner.Reload(&f.manager);
    struct Case {
        const char* name;
        std::wstring typed;
        long caret;
        std::wstring shown;
        long selStart, selEnd;
    };
    const std::vector<Case> cases{
        {"shared prefix: the first in the owner's order", L"Sea", 3, L"Seagull", 3, 7},
        {"after a comma and a space", L"Harbour, Sea", 12, L"Harbour, Seagull", 12, 16},
        {"a token in the middle keeps the rest", L"S, boat", 1, L"Seagull, boat", 1, 7},
        {"a space separates too", L"old H", 5, L"old Harbour", 5, 11},
        {"a case variant is not completed", L"sea", 3, L"sea", 3, 3},
        {"no name matches", L"Seaweed", 7, L"Seaweed", 7, 7},
        {"an empty token", L"Harbour, ", 9, L"Harbour, ", 9, 9},
        {"caret at the start", L"Sea", 0, L"Sea", 0, 0},
    };
    for (const Case& c : cases) {
        FakeEdit edit;
        edit.SetOwner(&owner);
        edit.Type(c.typed, c.caret);
        EXPECT_EQ(edit.text(), c.shown) << c.name;
        EXPECT_EQ(edit.start(), c.selStart) << c.name;
        EXPECT_EQ(edit.end(), c.selEnd) << c.name;
    }
}

// Delete and Backspace switch completion off, typing over a selection skips one change; neither
// lasts past the next key.
TEST(CMultiValueEditCtrl, SwitchesStopCompletion) {
    PropsManager f;
    f.AddName(L"Harbour");
    CMultiValueOwner owner(22);
    owner.Reload(&f.manager);
    FakeEdit edit;
    edit.Type(L"H", 1);
    EXPECT_EQ(edit.text(), L"H") << "no owner";
    edit.SetOwner(&owner);
    edit.SetAutoComplete(false);
    edit.Type(L"Ha", 2);
    EXPECT_EQ(edit.text(), L"Ha") << "completion off";
    edit.SetAutoComplete(true);
    edit.SkipNextChange();
    edit.Type(L"Har", 3);
    EXPECT_EQ(edit.text(), L"Har") << "skipped once";
    edit.Type(L"Harb", 4);
    EXPECT_EQ(edit.text(), L"Harbour") << "then completed again";
}

}  // namespace
}  // namespace MultiValueEditCtrlTest_cpp
