// The typed criteria: operators offered, phrases, saved forms and the value rules.
#include <locale.h>

#include "BrowserSearch/SearchPhrases.h"
#include "BrowserSearch/SearchProperty.h"
#include "Data/MetadataField.h"
#include "Foundation/NumberFormat.h"
#include "Foundation/ResourceModule.h"
#include "SearchTestSupport.h"

namespace SearchPropertyTest_cpp {
namespace {
namespace {

// Joins the parts of a phrase's Values: the two ends of a between, the tokens of a text, the
// chosen list entries. Expected strings append it as a separate character, because inside a
// literal the hex escape would also swallow hex digits that follow it, such as the 3 of "1",
// separator, "3".
constexpr wchar_t kSep = L'\x0004';

// Without a dbid the field gets 1000 + id, so field 21 has DBID 1021, the number phrases carry as
// FieldName. The criteria are given the raw pointer, so each test keeps the returned owner alive
// longer than the criterion.
std::unique_ptr<MetadataField> Field(int32_t id, int32_t kind, int64_t dbid = 0) {
    auto field = std::make_unique<MetadataField>(id, 0, 0, 0, false, false, 0, false, 0, 0);
    field->SetKind(kind);
    field->SetDBID(dbid ? dbid : 1000 + id);
    return field;
}

template <class P>
P& As(const std::unique_ptr<CSearchProperty>& p) {
    return dynamic_cast<P&>(*p);
}

TEST(SearchProperty, ClassesAndOperatorsByValueKind) {
    struct Case {
        int32_t id, kind;
        std::vector<int32_t> operators;
        int32_t storedKind;
    };
    // The kind picks the operators, but the id can narrow them: 52, 24 and 26 are all of kind 3,
    // yet 24 and 26 offer operator 1 alone.
    const Case cases[] = {
        {50, 0, {1, 2, 3, 4, 5, 6, 7}, 0}, {51, 2, {1, 2, 3, 4, 5, 6, 7}, 2}, {52, 3, {1, 2}, 3},
        {24, 3, {1}, 3},                   {26, 3, {1}, 3},                   {53, 4, {4, 6, 7}, 4},
        {54, 5, {1, 2, 8, 10, 11}, 5},     {55, 6, {1, 2, 8, 10, 11}, 5},     {56, 8, {8}, 8},
        {57, 9, {8, 9}, 9},                {58, 11, {8, 9}, 11},              {59, 10, {1, 2, 3, 4, 5, 6, 7}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto field = Field(c.id, c.kind);
        auto p = CSearchProperty::Create(nullptr, field.get());
        ASSERT_TRUE(p);
        EXPECT_EQ(p->GetOperators(), c.operators);
        // A new criterion starts on the first operator it offers, which is 4 for a date and 8 for
        // kinds 8, 9 and 11, not a common default of 1.
        EXPECT_EQ(p->GetOperator(), c.operators.front());
        EXPECT_EQ(p->GetKind(), c.storedKind);
    }
    // Kind 1 has no criterion. Create answers with null for it, as for a null field, so callers
    // have to test the result before using it.
    auto heap = Field(60, 1);
    EXPECT_FALSE(CSearchProperty::Create(nullptr, heap.get()));
    EXPECT_FALSE(CSearchProperty::Create(nullptr, nullptr));
}

TEST(SearchProperty, OperatorTextIds) {
    auto date = Field(53, 4), yesno = Field(52, 3), whole = Field(50, 0);
    auto d = CSearchProperty::Create(nullptr, date.get());
    auto y = CSearchProperty::Create(nullptr, yesno.get());
    auto w = CSearchProperty::Create(nullptr, whole.get());
    // Text ids mostly follow 1224 + operator: 3 gives 1227 and 7 gives 1231. Dates have their own
    // texts for 4 and 6, and a yes/no criterion shows operator 2 with the text of operator 1,
    // 1225.
    EXPECT_EQ(d->GetOperatorTextID(4), 1327u);
    EXPECT_EQ(d->GetOperatorTextID(6), 1328u);
    EXPECT_EQ(d->GetOperatorTextID(7), 1231u);
    EXPECT_EQ(y->GetOperatorTextID(2), 1225u);
    EXPECT_EQ(w->GetOperatorTextID(3), 1227u);
}

// The rating's "less than" searches, built and saved.
TEST(SearchProperty, RatingRewrite) {
    struct Case {
        int32_t id, oper, first;
        int32_t kind;
        std::wstring values;
        int32_t savedOper;
        std::vector<uint32_t> saved;
    };
    // Field 21 is the rating. Below 1 leaves just 0, so it becomes "equals 0", and "up to 1"
    // becomes "equals 1"; both are saved in that rewritten form. Below 4 is searched as between 1
    // and 3, which keeps 0 out, but is saved as operator 3 with 4. Below 0 and operator 5 pass
    // unchanged, and so does field 50, which shows that the rewrite belongs to the rating.
    const Case cases[] = {
        {21, 3, 1, 1, L"0", 1, {0}},
        {21, 4, 1, 1, L"1", 1, {1}},
        {21, 3, 4, 7, std::wstring(L"1") + kSep + L"3", 3, {4}},
        {21, 4, 4, 7, std::wstring(L"1") + kSep + L"4", 4, {4}},
        {21, 3, 0, 3, L"0", 3, {0}},
        {21, 5, 2, 5, L"2", 5, {2}},
        {50, 3, 1, 3, L"1", 3, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " oper " << c.oper << " first " << c.first);
        auto field = Field(c.id, 0);
        CIntSearchProperty p(nullptr, field.get());
        p.SetOperator(c.oper);
        ASSERT_TRUE(p.SetValueText(std::to_wstring(c.first), false).accepted);
        CDBQueryPhraseRec phrase;
        ASSERT_TRUE(p.BuildPhrase(phrase));
        // The phrase names the field by its DBID, not by its id.
        EXPECT_EQ(phrase.FieldName, std::to_string(1000 + c.id));
        EXPECT_EQ(phrase.Kind, c.kind);
        EXPECT_EQ(phrase.Values, c.values);
        auto saved = p.MakeSaved();
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->oper, c.savedOper);
        // Value type 4 goes with uint32_t values. The static_cast below does not check this, so a
        // change of the stored type has to change the cast too.
        EXPECT_EQ(saved->valueType, 4);
        EXPECT_EQ(static_cast<SavedSearchAdv<uint32_t>&>(*saved).values, c.saved);
    }
}

TEST(SearchProperty, NumberTextRules) {
    auto rating = Field(21, 0), whole = Field(50, 0), real = Field(51, 2);
    CIntSearchProperty r(nullptr, rating.get());
    // The rating has a range of its own: 7 and -1 are numbers but fall outside it, message 1370.
    // Text that is no number gives 1371. The plain whole number further down takes negative
    // values.
    EXPECT_EQ(r.SetValueText(L"7", false).message, 1370u);
    EXPECT_EQ(r.SetValueText(L"-1", false).message, 1370u);
    EXPECT_EQ(r.SetValueText(L"12a", false).message, 1371u);
    EXPECT_TRUE(r.SetValueText(L"5", false).accepted);

    CIntSearchProperty w(nullptr, whole.get());
    struct Case {
        const wchar_t* text;
        bool accepted;
        int32_t value;
    };
    // Empty text counts as 0, a fraction is cut toward zero (-3.7 gives -3), and a number too
    // large for 32 bits stops at INT32_MAX. An exponent, a second point or a leading space refuses
    // the whole text.
    for (const Case& c : {Case{L"", true, 0}, Case{L"+12", true, 12}, Case{L"-3.7", true, -3}, Case{L"1.2.3", false, 0},
                          Case{L"1e5", false, 0}, Case{L" 4", false, 0}, Case{L"99999999999", true, INT32_MAX}}) {
        SCOPED_TRACE(c.text);
        // Back to 0 before each case, so that a refused text is seen to leave the value alone.
        // Without this, "1.2.3" would find the -3 of the case before it.
        w.SetValueText(L"0", false);
        EXPECT_EQ(w.SetValueText(c.text, false).accepted, c.accepted);
        EXPECT_EQ(w.GetValue(false), c.value);
    }

    // Between keeps first <= second; switching to between raises the second.
    w.SetValueText(L"5", false);
    w.SetOperator(7);
    // The second value has not been set yet and is below 5, so Normalize lifts it to 5.
    w.Normalize();
    EXPECT_EQ(w.GetValue(true), 5);
    // A refusal for order carries message 0, unlike the 1370 and 1371 above. Callers must
    // therefore look at accepted; a zero message does not mean that the value was taken.
    const SearchValueResult refused = w.SetValueText(L"3", true);
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.message, 0u);
    EXPECT_FALSE(w.SetValueText(L"6", false).accepted);
    EXPECT_TRUE(w.SetValueText(L"9", true).accepted);

    CDoubleSearchProperty d(nullptr, real.get());
    struct Shown {
        const wchar_t* text;
        const wchar_t* shown;
    };
    for (const Shown& s : {Shown{L"2.5", L"2.500000"}, Shown{L"3", L"3"}, Shown{L"-1.5", L"-2"}, Shown{L"+.25", L"0.250000"},
                           Shown{L"", L"0"}}) {
        SCOPED_TRACE(s.text);
        ASSERT_TRUE(d.SetValueText(s.text, false).accepted);
        EXPECT_EQ(d.FormatValue(false), s.shown);
    }
    // The decimal sign is the point; a comma makes the text no number.
    EXPECT_EQ(d.SetValueText(L"1,5", false).message, 1371u);
    d.SetOperator(7);
    EXPECT_FALSE(d.SetValueText(L"1.5", false).accepted) << "the first may not pass the second (0)";
    // The order of the two calls matters under between. The second has to go up to 2 first; only
    // then does 1.5 fit below it.
    ASSERT_TRUE(d.SetValueText(L"2", true).accepted);
    ASSERT_TRUE(d.SetValueText(L"1.5", false).accepted);
    CDBQueryPhraseRec phrase;
    d.BuildPhrase(phrase);
    // Phrases write six decimals even for a whole number, so 2 becomes 2.000000, while FormatValue
    // shows 3 as plain 3.
    EXPECT_EQ(phrase.Values, std::wstring(L"1.500000") + kSep + L"2.000000");
}

TEST(SearchProperty, Tokenizer) {
    struct Case {
        const wchar_t* text;
        std::vector<std::wstring> tokens;
    };
    // Space, semicolon and comma separate tokens, and runs of them yield nothing. A quote groups
    // words only if it starts a token and has a closing partner: "x y" is one token, but an
    // unclosed quote stays as a letter and the text still splits at the space. Quotes in the
    // middle of a word are letters too, and an empty pair gives no token.
    const Case cases[] = {
        {L"a b;c,d", {L"a", L"b", L"c", L"d"}},
        {L"\"x y\" z", {L"x y", L"z"}},
        {L"\"open", {L"\"open"}},
        {L"\"open more", {L"\"open", L"more"}},
        {L" ;, ,; ", {}},
        {L"\"\" a", {L"a"}},
        {L"red, \"dark blue\";green", {L"red", L"dark blue", L"green"}},
        {L"mid\"dle x\"", {L"mid\"dle", L"x\""}},
        {L"a\"b c\"d", {L"a\"b", L"c\"d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CStringSearchProperty::Tokenize(c.text), c.tokens);
    }
}

TEST(SearchProperty, TextPhrasesAndSavedForm) {
    auto field = Field(54, 5);
    CStringSearchProperty p(nullptr, field.get());
    p.SetText(L"red, \"dark blue\";green");
    CDBQueryPhraseRec phrase;
    // Operator 8 searches the tokens, so the text becomes three values and the quotes are gone.
    p.SetOperator(8);
    p.BuildPhrase(phrase);
    EXPECT_EQ(phrase.Values, std::wstring(L"red") + kSep + L"dark blue" + kSep + L"green");
    // Operator 1 compares the text as a whole: one value exactly as typed, with its quotes and
    // separators.
    p.SetOperator(1);
    p.BuildPhrase(phrase);
    EXPECT_EQ(phrase.Values, L"red, \"dark blue\";green");

    auto saved = p.MakeSaved();
    ASSERT_TRUE(saved);
    // The saved form holds the tokens whatever the operator is; here it is 1, whose phrase used
    // the whole text.
    EXPECT_EQ(static_cast<SavedSearchAdv<std::wstring>&>(*saved).values,
              (std::vector<std::wstring>{L"red", L"dark blue", L"green"}));
    CStringSearchProperty back(nullptr, field.get());
    ASSERT_TRUE(back.LoadSaved(*saved));
    // Loading joins the saved values with single spaces, so the text is not the one that was
    // typed.
    EXPECT_EQ(back.GetText(), L"red dark blue green");
    EXPECT_EQ(back.GetOperator(), 1);

    // The value separator inside typed text would split one value into two.
    p.SetText(std::wstring(L"a") + kSep + L"b c");
    p.SetOperator(8);
    p.BuildPhrase(phrase);
    // The separator is dropped rather than read as a break: its neighbours a and b close up to
    // "ab", and the space still splits off c.
    EXPECT_EQ(phrase.Values, std::wstring(L"ab") + kSep + L"c");
    // Text made of separators alone has no tokens, and without values there is nothing to save.
    p.SetText(L" ; ");
    EXPECT_FALSE(p.MakeSaved());
}

TEST(SearchProperty, LoadSavedOfAnotherTypeChangesNothing) {
    auto whole = Field(50, 0), yesno = Field(52, 3), text = Field(54, 5), list = Field(57, 9), date = Field(53, 4),
         rational = Field(59, 10), real = Field(51, 2);
    // The third argument is the value type: 0 comes without values, 4 with uint32_t and 1 with
    // strings. The operator is 2 in all three, so a load that took it over can be told from one
    // that did not.
    const auto none = Criterion<uint32_t>(52, 2, 0, {});
    const auto four = Criterion<uint32_t>(52, 2, 4, {3});
    const auto words = Criterion<std::wstring>(54, 2, 1, {L"x"});

    CIntSearchProperty w(nullptr, whole.get());
    w.SetValueText(L"8", false);
    // The type has to be checked before anything is assigned. Taking the operator first would
    // leave 2 here, although the load reports failure.
    EXPECT_FALSE(w.LoadSaved(*words));
    EXPECT_EQ(w.GetOperator(), 1);
    EXPECT_EQ(w.GetValue(false), 8);

    CBooleanSearchProperty y(nullptr, yesno.get());
    // A yes/no criterion accepts both the record without values and the one of type 4. In between,
    // the operator goes back to 1 so that each load has to set the 2 itself.
    EXPECT_TRUE(y.LoadSaved(*none));
    EXPECT_EQ(y.GetOperator(), 2);
    y.SetOperator(1);
    EXPECT_TRUE(y.LoadSaved(*four));
    EXPECT_EQ(y.GetOperator(), 2);
    y.SetOperator(1);
    EXPECT_FALSE(y.LoadSaved(*words));
    EXPECT_EQ(y.GetOperator(), 1);

    for (CSearchProperty* p : std::initializer_list<CSearchProperty*>{
             new CStringSearchProperty(nullptr, text.get()), new CListSearchProperty(nullptr, list.get()),
             new CDateSearchProperty(nullptr, date.get()), new CRationalSearchProperty(nullptr, rational.get()),
             new CDoubleSearchProperty(nullptr, real.get())}) {
        // Each criterion gets its owner when the loop reaches it. An ASSERT in this loop could
        // return early and leak the ones still to come, so keep to EXPECT.
        std::unique_ptr<CSearchProperty> owned(p);
        const int32_t before = p->GetOperator();
        // Each criterion gets a record of a type it does not hold: numbers for the text criterion,
        // strings for the others. Both records carry operator 2, while these criteria start on 1,
        // 4 or 8, so a copied operator would show.
        const SavedSearchAdvBase& other =
            dynamic_cast<CStringSearchProperty*>(p) ? static_cast<const SavedSearchAdvBase&>(*four) : *words;
        EXPECT_FALSE(p->LoadSaved(other));
        EXPECT_EQ(p->GetOperator(), before);
    }
}

TEST(SearchProperty, ListEntries) {
    auto field = Field(57, 9);
    // The linked DBID of the field is what the criterion reports as its list id.
    field->SetLinkedDBID(4242);
    CListSearchProperty p(nullptr, field.get());
    EXPECT_TRUE(p.IsMultipleChoice());
    EXPECT_EQ(p.GetListID(), 4242);
    EXPECT_FALSE(p.MakeSaved());
    // The second entry is above INT32_MAX, so any step through a signed 32-bit number would turn
    // it negative in the phrase or in the saved values.
    p.GetChosen() = {7, 4000000000u};
    CDBQueryPhraseRec phrase;
    p.SetOperator(9);
    p.BuildPhrase(phrase);
    EXPECT_EQ(phrase.Kind, 9);
    EXPECT_EQ(phrase.Values, std::wstring(L"7") + kSep + L"4000000000");
    auto saved = p.MakeSaved();
    CListSearchProperty back(nullptr, field.get());
    ASSERT_TRUE(back.LoadSaved(*saved));
    EXPECT_EQ(back.GetChosen(), (std::vector<uint32_t>{7, 4000000000u}));
    // A list criterion starts on operator 8, so the 9 must have come from the saved record.
    EXPECT_EQ(back.GetOperator(), 9);
}

TEST(SearchProperty, RationalsNeverDivideByZero) {
    auto field = Field(59, 10);
    CRationalSearchProperty p(nullptr, field.get());
    CDBQueryPhraseRec phrase;
    EXPECT_FALSE(p.BuildPhrase(phrase)) << "0/0 at start";
    EXPECT_FALSE(p.MakeSaved());
    // The 9s show that GetRational writes both results even when it returns false; a caller's
    // earlier values do not survive the call.
    int32_t n = 9, d = 9;
    EXPECT_FALSE(p.GetRational(n, d, false));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(d, 0);
    EXPECT_FALSE(p.SetRational(1, 0, false));
    EXPECT_TRUE(p.SetRational(1, 4, false));
    EXPECT_EQ(p.GetText(false), L"1/4");
    EXPECT_TRUE(p.BuildPhrase(phrase));
    EXPECT_EQ(phrase.Values, L"0.250000");
    // Between needs both values, and the second is still 0/0. The phrase and the saved form are
    // refused until it has a denominator.
    p.SetOperator(7);
    EXPECT_FALSE(p.BuildPhrase(phrase)) << "between needs a second denominator";
    EXPECT_FALSE(p.MakeSaved());
    p.SetRational(1, 8, true);
    p.Normalize();
    EXPECT_EQ(p.GetText(true), L"1/4") << "a second below the first is raised";
    // The comparison has to respect the signs of the denominators. Plain cross multiplication
    // would set -1 * 4 = -4 against 1 * -2 = -2 and call -1/-2 the smaller, so Normalize would
    // wrongly raise it.
    p.SetRational(-1, -2, true);
    p.Normalize();
    EXPECT_EQ(p.GetText(true), L"-1/-2") << "-1/-2 is a half, above a quarter";
    ASSERT_TRUE(p.BuildPhrase(phrase));
    // The phrase carries the quotients as decimals, while GetText keeps the terms as they were
    // entered.
    EXPECT_EQ(phrase.Values, std::wstring(L"0.250000") + kSep + L"0.500000");
}

// The user locale is shared by the whole process. The fixture stores the current one, sets German
// patterns for the test and puts the old one back, so tests that run later do not inherit it.
class DateProperty : public testing::Test {
protected:
    void SetUp() override {
        saved_ = GetUserLocale();
        UserLocale german;
        german.shortDatePattern = L"dd.MM.yyyy";
        german.timePattern = L"HH:mm:ss";
        SetUserLocale(german);
    }
    void TearDown() override { SetUserLocale(saved_); }
    UserLocale saved_;
};

TEST_F(DateProperty, OperatorsPickTheirDates) {
    auto field = Field(53, 4);
    CDateSearchProperty p(nullptr, field.get());
    // A new criterion spans whole days: the first date starts at 0:00:00 and the second ends at
    // 23:59:59.
    EXPECT_EQ(p.GetDate(false).time.wHour, 0);
    EXPECT_EQ(p.GetDate(true).time.wHour, 23);
    EXPECT_EQ(p.GetDate(true).time.wSecond, 59);
    // The third member of SYSTEMTIME is the day of the week, left at 0 here; the day of the month
    // comes fourth. These are 29 February and 1 March.
    const SYSTEMTIME first{2024, 2, 0, 29, 0, 0, 0, 0}, second{2024, 3, 0, 1, 23, 59, 59, 0};
    p.SetDate(first, false);
    p.SetDate(second, true);
    struct Case {
        int32_t oper;
        std::vector<WORD> savedDays;
        bool from, to;
        WORD fromDay;
    };
    // Operator 4 uses the second date, 6 the first and 7 both. A single date always goes into
    // From, so for operator 4 From holds day 1, the second date, and To stays empty. The saved
    // values follow the same choice.
    for (const Case& c : {Case{4, {1}, true, false, 1}, Case{6, {29}, true, false, 29}, Case{7, {29, 1}, true, true, 29}}) {
        SCOPED_TRACE(c.oper);
        p.SetOperator(c.oper);
        CDBQueryPhraseRec phrase;
        ASSERT_TRUE(p.BuildPhrase(phrase));
        // Dates travel in From and To, not as text in Values.
        EXPECT_TRUE(phrase.Values.empty());
        EXPECT_EQ(!phrase.From.IsEmpty(), c.from);
        EXPECT_EQ(!phrase.To.IsEmpty(), c.to);
        EXPECT_EQ(phrase.From.GetSystemTime().wDay, c.fromDay);
        auto saved = p.MakeSaved();
        std::vector<WORD> days;
        for (const SYSTEMTIME& t : static_cast<SavedSearchAdv<SYSTEMTIME>&>(*saved).values) days.push_back(t.wDay);
        EXPECT_EQ(days, c.savedDays);

        CDateSearchProperty back(nullptr, field.get());
        ASSERT_TRUE(back.LoadSaved(*saved));
        // Loading has to put a single value back where its operator reads it: into the second date
        // for 4, into the first for 6. The 59 seconds come from the date set above.
        if (c.oper == 4) {
            EXPECT_EQ(back.GetDate(true).time.wSecond, 59) << "on or before keeps the day's end";
        } else {
            EXPECT_EQ(back.GetDate(false).time.wDay, 29);
        }
    }
}

TEST_F(DateProperty, TextsInTheUsersLocale) {
    auto field = Field(53, 4);
    CDateSearchProperty p(nullptr, field.get());
    p.SetDate(SYSTEMTIME{2024, 2, 0, 29, 0, 0, 0, 0}, false);
    EXPECT_EQ(p.GetDateText(false), L"29.02.2024 00:00:00");
    p.SetDate(SYSTEMTIME{2024, 3, 0, 1, 23, 59, 58, 0}, true);
    EXPECT_EQ(p.GetDateText(true), L"01.03.2024 23:59:58");
    // Text that cannot be read does not keep the previous date; the criterion turns invalid and
    // shows a fixed text. The next readable text makes it valid again, even without a time.
    p.SetDateText(L"kein Datum", false);
    EXPECT_EQ(p.GetDateText(false), L"Invalid DateTime");
    p.SetDateText(L"31.12.2023", false);
    EXPECT_EQ(p.GetDate(false).status, SearchDate::kValid);
    EXPECT_EQ(p.GetDate(false).time.wMonth, 12);

    // A saved value that is no date loads as an invalid date and builds no time.
    const auto bad = Criterion<SYSTEMTIME>(53, 6, 2, {SYSTEMTIME{2024, 13, 0, 40, 0, 0, 0, 0}});
    // True means that the value type fits, not that the date is usable.
    ASSERT_TRUE(p.LoadSaved(*bad));
    EXPECT_EQ(p.GetDateText(false), L"Invalid DateTime");
    CDBQueryPhraseRec phrase;
    p.BuildPhrase(phrase);
    EXPECT_TRUE(phrase.From.IsEmpty());
}

TEST(SearchPhrases, FieldTextIsTheLowUnsignedPart) {
    EXPECT_EQ(search::FieldText(0), "0");
    // The largest unsigned 32-bit value; read as signed it would come out as -1.
    EXPECT_EQ(search::FieldText(4294967295LL), "4294967295");
    EXPECT_EQ(search::RealText(1.5), L"1.500000");
    // Rounding to six decimals leaves zero here, but the sign stays.
    EXPECT_EQ(search::RealText(-0.0000004), L"-0.000000");
}

}  // namespace

namespace {

// Dates in the locales of the environment, read as the program reads them.
TEST(DatePropertyLocale, ShownAndReadInTheEnvironmentsLocale) {
    struct Case {
        const char* name;
        const wchar_t* midnight;
        const wchar_t* typed;
    };
    const UserLocale saved = GetUserLocale();
    const char* before = getenv("LC_ALL");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards that
    // pointer serves just to tell whether the variable was set at all.
    const std::string restore = before ? before : "";
    for (const Case& c : {Case{"C.UTF-8", L"2/29/2024 00:00:00", L"12/31/2023"},
                          Case{"de_DE.UTF-8", L"29.02.2024 00:00:00", L"31.12.2023"}}) {
        SCOPED_TRACE(c.name);
        // The probe asks whether the system has this locale; a missing one skips the case instead
        // of failing it.
        locale_t probe = newlocale(LC_ALL_MASK, c.name, locale_t(0));
        if (!probe) continue;  // not installed here
        freelocale(probe);
        // The variable must be set before ReadUserLocale, which takes the locale from the
        // environment. Keep ASSERT out of this loop: it would return from the test and skip the
        // restoring below.
        setenv("LC_ALL", c.name, 1);
        SetUserLocale(ReadUserLocale());
        auto field = Field(53, 4);
        CDateSearchProperty p(nullptr, field.get());
        p.SetDate(SYSTEMTIME{2024, 2, 0, 29, 0, 0, 0, 0}, false);
        EXPECT_EQ(p.GetDateText(false), c.midnight);
        p.SetDateText(c.typed, true);
        EXPECT_EQ(p.GetDate(true).status, SearchDate::kValid);
        // Day 31 proves the order of the parts: read day first, 12/31/2023 would have a month 31.
        EXPECT_EQ(p.GetDate(true).time.wDay, 31);
    }
    if (before) setenv("LC_ALL", restore.c_str(), 1);
    else unsetenv("LC_ALL");
    SetUserLocale(saved);
}

}  // namespace

namespace {

// Labels and operator texts come from the language's strings by id.
TEST(SearchPropertyTexts, LabelsAndOperatorTexts) {
    ResourceModule texts;
    // Each string spells its own id, so an expected "T1327" names the very text that was looked
    // up.
    for (UINT id : {1224u + 1, 1224u + 7, 1327u, 1344u, 1345u, 900u}) texts.SetString(id, L"T" + std::to_wstring(id));
    SetDefaultResourceModule(&texts);
    struct Case {
        int32_t id, kind, oper;
        const wchar_t* label;
        const wchar_t* operatorText;
    };
    // Fields 8 and 158 add a second text, 1344 or 1345, to the field's name; the others show the
    // name alone.
    for (const Case& c : {Case{8, 5, 1, L"T900 T1344", L"T1225"}, Case{158, 5, 1, L"T900 T1345", L"T1225"},
                          Case{53, 4, 4, L"T900", L"T1327"}, Case{52, 3, 2, L"T900", L"T1225"},
                          Case{50, 0, 7, L"T900", L"T1231"}}) {
        SCOPED_TRACE(c.id);
        // Built by hand because Field passes 0 where this test needs 900, the id of the field's
        // name.
        auto field = std::make_unique<MetadataField>(c.id, 0, 0, 0, false, false, 900, false, 0, 0);
        field->SetKind(c.kind);
        auto p = CSearchProperty::Create(nullptr, field.get());
        p->SetOperator(c.oper);
        EXPECT_EQ(p->GetLabel(), c.label);
        EXPECT_EQ(p->GetOperatorText(), c.operatorText);
    }
    // The default module points to the local texts, so it has to be cleared before they go out of
    // scope.
    SetDefaultResourceModule(nullptr);
}

}  // namespace
}  // namespace
}  // namespace SearchPropertyTest_cpp
