// The criteria list's row sentences, rectangles, hot parts and editors, measured with a fixed
// character width so that every rectangle is known.
#include <map>

#include "BrowserSearch/CriterionRow.h"
#include "Data/MetadataField.h"
#include "Foundation/ResourceModule.h"
#include "SearchTestSupport.h"

namespace CriterionRowTest_cpp {
namespace {
namespace {

// Builds criteria rows from made-up fields, lays them out with a text measure of 7 by 13 pixels
// per character, and compares the texts, rectangles, hot parts and editors with known values. The
// fixture installs its own string table, and Make and MakeLayout supply the rows and the layout
// that the tests combine. A row must be laid out before its rectangles or texts are read, and told
// through Changed when its criterion was altered after a layout. The layout's list-name callback
// counts its calls, which is how caching is observed.
constexpr int kCharWidth = 7, kLineHeight = 13;

class FixedMeasure : public ICriterionTextMeasure {
public:
    SIZE Measure(const std::wstring& text) const override { return SIZE{LONG(text.size()) * kCharWidth, kLineHeight}; }
};

// The list's strings and a field name of four characters.
class CriterionRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        texts.SetString(900, L"Name");
        // Operator texts are numbered from 1: string 1231 is "op7", the text that operator 7 is
        // expected to show.
        for (UINT id = 1225; id <= 1235; ++id) texts.SetString(id, L"op" + std::to_wstring(id - 1224));
        texts.SetString(1327, L"before");
        texts.SetString(1328, L"after");
        texts.SetString(kCriterionBetweenWord, L"and");
        texts.SetString(kCriterionYesText, L"yes");
        texts.SetString(kCriterionNoText, L"no");
        texts.SetString(kCriterionListJoin, L"or");
        texts.SetString(kCriterionMissingValue, L"(none)");
        SetDefaultResourceModule(&texts);
    }
    // The default module points at a member of the fixture, so it is cleared before that member is
    // destroyed.
    void TearDown() override { SetDefaultResourceModule(nullptr); }

    // Builds a field named by string 900 and a row whose criterion is created from it. The
    // returned reference stays valid when later calls grow the vectors, because these hold
    // pointers and not the rows themselves. Every field links to list 77, the one list that the
    // layout's callback can name.
    CriterionRow& Make(int32_t id, int32_t kind) {
        fields.push_back(std::make_unique<MetadataField>(id, 0, 0, 0, false, false, 900, false, 0, 0));
        fields.back()->SetKind(kind);
        fields.back()->SetDBID(1000 + id);
        fields.back()->SetLinkedDBID(77);
        rows.push_back(std::make_unique<CriterionRow>(CSearchProperty::Create(nullptr, fields.back().get())));
        return *rows.back();
    }
    CriterionRowLayout MakeLayout() {
        // The callback captures the fixture, so a layout must not outlive the test. Another list
        // number gives an empty name, which would show up in the expected text.
        return CriterionRowLayout(measure, CriterionRowTexts::Load(), [this](int64_t list, uint32_t entry) {
            ++lookups;
            return list == 77 ? L"e" + std::to_wstring(entry) : std::wstring();
        });
    }

    ResourceModule texts;
    FixedMeasure measure;
    // Declared before the rows so that it is destroyed after them: the criteria in the rows were
    // created from raw pointers to these fields.
    std::vector<std::unique_ptr<MetadataField>> fields;
    std::vector<std::unique_ptr<CriterionRow>> rows;
    int lookups = 0;
};

template <class P>
P& As(CriterionRow& row) {
    // A cast to a reference throws when the kind produced another criterion class, so a wrong
    // pairing fails the test at once.
    return dynamic_cast<P&>(*row.criterion());
}

const RECT kIcon{2, 0, 18, 16}, kLabel{20, 0, 200, 16};

TEST_F(CriterionRowTest, SentencesByKind) {
    // The third number is the day of the week and the fourth the day: these are Thursday 29
    // February 2024 at 10:00 and Friday 1 March 2024.
    SYSTEMTIME d1{2024, 2, 4, 29, 10, 0, 0, 0}, d2{2024, 3, 5, 1, 0, 0, 0, 0};
    struct Case {
        const char* name;
        // The row is made when its case runs, which keeps the rows in table order for the lookup
        // by index further down.
        std::function<CriterionRow&()> make;
        std::wstring first, between, second;
    };
    const Case cases[] = {
        {"whole", [&]() -> CriterionRow& { auto& r = Make(50, 0); As<CIntSearchProperty>(r).SetValueText(L"-3", false); return r; }, L"-3", L"", L""},
        {"whole between", [&]() -> CriterionRow& {
             auto& r = Make(51, 0);
             auto& p = As<CIntSearchProperty>(r);
             p.SetOperator(7);
             // The flag selects the second value. It is set first here, yet 9 must still appear
             // after the word and 4 before it.
             p.SetValueText(L"9", true);
             p.SetValueText(L"4", false);
             return r;
         }, L"4", L"and", L"9"},
        {"real between", [&]() -> CriterionRow& {
             auto& r = Make(52, 2);
             auto& p = As<CDoubleSearchProperty>(r);
             p.SetOperator(7);
             // The two values differ in form on purpose: 2.5 is shown with six decimals, while a
             // whole 1 is shown without any.
             p.SetValueText(L"2.5", true);
             p.SetValueText(L"1", false);
             return r;
         }, L"1", L"and", L"2.500000"},
        {"yes", [&]() -> CriterionRow& { return Make(53, 3); }, L"yes", L"", L""},
        {"no", [&]() -> CriterionRow& { auto& r = Make(54, 3); r.criterion()->SetOperator(2); return r; }, L"no", L"", L""},
        {"text", [&]() -> CriterionRow& { auto& r = Make(55, 5); As<CStringSearchProperty>(r).SetText(L"sea"); return r; }, L"sea", L"", L""},
        {"empty text", [&]() -> CriterionRow& { return Make(56, 5); }, L"(none)", L"", L""},
        {"list of three", [&]() -> CriterionRow& {
             auto& r = Make(57, 9);
             // The names must come out in the order chosen, not sorted by entry number.
             As<CListSearchProperty>(r).GetChosen() = {3, 1, 8};
             return r;
         }, L"e3 or e1 or e8", L"", L""},
        {"empty list", [&]() -> CriterionRow& { return Make(58, 8); }, L"(none)", L"", L""},
        {"rational between", [&]() -> CriterionRow& {
             auto& r = Make(59, 10);
             auto& p = As<CRationalSearchProperty>(r);
             p.SetOperator(7);
             p.SetRational(1, 2, true);
             p.SetRational(-1, 4, false);
             return r;
         }, L"-1/4", L"and", L"1/2"},
        {"rational without denominator", [&]() -> CriterionRow& { return Make(60, 10); }, L"(none)", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new layout for each case is needed, since the column width does not shrink: a shared
        // one would keep the widest earlier row and break the exact width check at the end of the
        // loop.
        CriterionRowLayout layout = MakeLayout();
        CriterionRow& row = c.make();
        layout.Layout(row, kIcon, kLabel);
        EXPECT_EQ(row.firstText, c.first);
        EXPECT_EQ(row.betweenText, c.between);
        EXPECT_EQ(row.secondText, c.second);
        // Label 5 pixels right, operator one average character after it, each value after the last.
        EXPECT_EQ(row.icon, kIcon);
        // For the whole-number "between" case the label runs from 25 to 53, the gap of 7 puts the
        // operator at 60 to 81, and the value "4" takes 81 to 88.
        EXPECT_EQ(row.labelRect, (RECT{25, 0, 25 + 4 * kCharWidth, kLineHeight}));
        EXPECT_EQ(layout.AverageCharWidth(), kCharWidth);
        EXPECT_EQ(row.operatorRect.left, row.labelRect.right + kCharWidth);
        EXPECT_EQ(row.operatorRect.right - row.operatorRect.left, LONG(row.operatorText.size()) * kCharWidth);
        EXPECT_EQ(row.first.left, row.operatorRect.right);
        EXPECT_EQ(row.first.right - row.first.left, LONG(c.first.size()) * kCharWidth);
        // An expected second text marks the cases that use "between", so an empty one also demands
        // that the row is not such a range.
        EXPECT_EQ(row.IsBetween(), !c.second.empty());
        if (row.IsBetween()) {
            EXPECT_EQ(row.between.left, row.first.right);
            EXPECT_EQ(row.second.left, row.between.right);
            EXPECT_EQ(row.second.right - row.second.left, LONG(c.second.size()) * kCharWidth);
        }
        // The real "between" row reads "Name op7 1 and 2.500000", 23 characters, so its column is
        // 23 * 7 + 31 = 192 pixels wide.
        EXPECT_EQ(layout.ColumnWidth(), LONG(row.ItemText().size()) * kCharWidth + 31);
    }
    // "Between" reads label, operator, first value, the word and the second value.
    CriterionRowLayout layout = MakeLayout();
    // Index 2 is the "real between" case, because each case above adds one row. A case inserted
    // before it would shift this index.
    CriterionRow& real = *rows[2];
    layout.Layout(real, kIcon, kLabel);
    EXPECT_EQ(real.ItemText(), L"Name op7 1 and 2.500000");

    // Dates: "on or before" shows its bound (the second date) in the first place.
    CriterionRow& date = Make(61, 4);
    auto& p = As<CDateSearchProperty>(date);
    p.SetDate(d1, false);
    p.SetDate(d2, true);
    p.SetOperator(4);
    layout.Layout(date, kIcon, kLabel);
    EXPECT_EQ(date.firstText, p.GetDateText(true));
    EXPECT_FALSE(date.IsBetween());
    p.SetOperator(7);
    layout.Layout(date, kIcon, kLabel);
    EXPECT_FALSE(date.IsBetween());  // kept until the row is told of the change
    date.Changed();
    // This layout rebuilds the texts under operator 7, so the first place goes back to the first
    // date and the second date gets a place of its own.
    layout.Layout(date, kIcon, kLabel);
    EXPECT_EQ(date.firstText, p.GetDateText(false));
    EXPECT_EQ(date.secondText, p.GetDateText(true));
}

TEST_F(CriterionRowTest, ColumnWidensNeverNarrows) {
    CriterionRowLayout layout = MakeLayout();
    CriterionRow& longRow = Make(55, 5);
    As<CStringSearchProperty>(longRow).SetText(L"a rather long text");
    CriterionRow& shortRow = Make(56, 5);
    As<CStringSearchProperty>(shortRow).SetText(L"x");
    // The short row goes first to give a baseline. With a three-character operator text it needs
    // 10 * 7 + 31 = 101 pixels, and the long row needs 27 * 7 + 31 = 220.
    layout.Layout(shortRow, kIcon, kLabel);
    const int narrow = layout.ColumnWidth();
    layout.Layout(longRow, kIcon, kLabel);
    const int wide = layout.ColumnWidth();
    EXPECT_GT(wide, narrow);
    layout.Layout(shortRow, kIcon, kLabel);
    EXPECT_EQ(layout.ColumnWidth(), wide);
    // A width set from outside is a lower limit too: the long row needs far less than 1000, so
    // laying it out again must leave the width alone.
    layout.SetColumnWidth(1000);
    layout.Layout(longRow, kIcon, kLabel);
    EXPECT_EQ(layout.ColumnWidth(), 1000);
}

// Lookup names are fetched once per row until the row's values change.
TEST_F(CriterionRowTest, ListNamesCachedUntilChanged) {
    CriterionRowLayout layout = MakeLayout();
    CriterionRow& row = Make(57, 9);
    As<CListSearchProperty>(row).GetChosen() = {1, 2};
    // Two names over five layouts make 2 lookups. Without the cache there would be 10.
    for (int paint = 0; paint < 5; ++paint) layout.Layout(row, kIcon, kLabel);
    EXPECT_EQ(lookups, 2);
    // The list is altered through a reference, which the row has no part in, hence the explicit
    // Changed after it.
    As<CListSearchProperty>(row).GetChosen().push_back(4);
    row.Changed();
    layout.Layout(row, kIcon, kLabel);
    // Changed discards the whole set of names, not just the missing one: the earlier 2 lookups
    // plus 3 new ones make 5.
    EXPECT_EQ(lookups, 5);
    EXPECT_EQ(row.firstText, L"e1 or e2 or e4");
}

TEST_F(CriterionRowTest, HotPartsAndEditors) {
    CriterionRowLayout layout = MakeLayout();
    // The centre of a rectangle keeps the checks independent of which part owns a shared edge, as
    // neighbouring parts touch.
    const auto mid = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };

    CriterionRow& whole = Make(51, 0);
    // Operator 7 gives the row both values and the word between them, so one row has all five
    // parts to hit.
    whole.criterion()->SetOperator(7);
    layout.Layout(whole, kIcon, kLabel);
    struct Case {
        RECT rect;
        CriterionPart hit, hot;
        CriterionEditor editor;
    };
    // The cases copy the rectangles, so they must be built after the layout above. The label and
    // the word "and" are hit but not hot.
    for (const Case& c : {Case{whole.labelRect, CriterionPart::Label, CriterionPart::None, CriterionEditor::None},
                          Case{whole.operatorRect, CriterionPart::Operator, CriterionPart::Operator, CriterionEditor::OperatorCombo},
                          Case{whole.first, CriterionPart::FirstValue, CriterionPart::FirstValue, CriterionEditor::FirstEdit},
                          Case{whole.between, CriterionPart::Between, CriterionPart::None, CriterionEditor::None},
                          Case{whole.second, CriterionPart::SecondValue, CriterionPart::SecondValue, CriterionEditor::SecondEdit}}) {
        SCOPED_TRACE(int(c.hit));
        EXPECT_EQ(HitTestRow(whole, mid(c.rect)), c.hit);
        EXPECT_EQ(HotPartAt(whole, mid(c.rect)), c.hot);
        EXPECT_EQ(EditorFor(*whole.criterion(), c.hot), c.editor);
    }
    EXPECT_EQ(HotPartAt(whole, POINT{whole.second.right + 50, 5}), CriterionPart::None);

    // The editor each kind opens from its first and second value.
    struct KindCase {
        int32_t id, kind;
        CriterionEditor first, second;
    };
    for (const KindCase& c : {KindCase{70, 0, CriterionEditor::FirstEdit, CriterionEditor::SecondEdit},
                              KindCase{71, 2, CriterionEditor::FirstEdit, CriterionEditor::SecondEdit},
                              KindCase{72, 3, CriterionEditor::None, CriterionEditor::None},
                              KindCase{73, 4, CriterionEditor::TimeRangeDialog, CriterionEditor::TimeRangeDialog},
                              KindCase{74, 5, CriterionEditor::FirstEdit, CriterionEditor::None},
                              KindCase{75, 9, CriterionEditor::ListDialog, CriterionEditor::None},
                              KindCase{76, 10, CriterionEditor::RationalDialog, CriterionEditor::RationalDialog}}) {
        SCOPED_TRACE(c.kind);
        // No layout is needed, as EditorFor works from the criterion and the part. The operator
        // stays as created, and a second-value editor is still named for the kinds that have one.
        CriterionRow& row = Make(c.id, c.kind);
        EXPECT_EQ(EditorFor(*row.criterion(), CriterionPart::FirstValue), c.first);
        EXPECT_EQ(EditorFor(*row.criterion(), CriterionPart::SecondValue), c.second);
    }

    // Fields 24 and 26 offer one operator and a fixed value: nothing of theirs is hot.
    for (int32_t id : {24, 26}) {
        CriterionRow& fixed = Make(id, 3);
        layout.Layout(fixed, kIcon, kLabel);
        EXPECT_FALSE(fixed.IsOperatorHot());
        EXPECT_FALSE(fixed.IsFirstValueHot());
        // The points lie inside rectangles that were just laid out, so None means that the part is
        // refused, not that the point missed it.
        EXPECT_EQ(HotPartAt(fixed, mid(fixed.operatorRect)), CriterionPart::None);
        EXPECT_EQ(HotPartAt(fixed, mid(fixed.first)), CriterionPart::None);
        EXPECT_EQ(EditorFor(*fixed.criterion(), CriterionPart::Operator), CriterionEditor::None);
    }
    // One offered operator (a single-choice list) is not hot, its value is.
    CriterionRow& single = Make(77, 8);
    layout.Layout(single, kIcon, kLabel);
    EXPECT_EQ(HotPartAt(single, mid(single.operatorRect)), CriterionPart::None);
    // Nothing is chosen yet, but the "(none)" text gives the value a rectangle 42 pixels wide, so
    // an empty list can still be opened.
    EXPECT_EQ(HotPartAt(single, mid(single.first)), CriterionPart::FirstValue);
}

}  // namespace
}  // namespace
}  // namespace CriterionRowTest_cpp
