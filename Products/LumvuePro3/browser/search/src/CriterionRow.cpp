// The advanced search list's row layout and hit test.
#include "BrowserSearch/CriterionRow.h"

#include <algorithm>

#include "BrowserSearch/SearchPhrases.h"
#include "Foundation/ResourceModule.h"

namespace {

// Turns one criterion of the advanced search into a line of text parts and leads a mouse position
// back to the part it hits and the editor that part opens. Layout asks the criterion for its
// texts, places them from left to right with wrapping, and stores texts and rectangles in the row.
// HitTestRow and HotPartAt only read those rectangles, so a row has to be laid out before it is
// tested. The layout object shares two values among its rows: a character width taken from the
// first label that has text, and a column width that only grows.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool IsFixedValueField(int32_t id) {
    return std::find(std::begin(kFixedValueFields), std::end(kFixedValueFields), id) != std::end(kFixedValueFields);
}

}  // namespace

// The strings are filled in by position, so their order here has to follow that of the struct's
// members.
CriterionRowTexts CriterionRowTexts::Load() {
    return {LoadResourceString(nullptr, kCriterionBetweenWord), LoadResourceString(nullptr, kCriterionYesText),
            LoadResourceString(nullptr, kCriterionNoText), LoadResourceString(nullptr, kCriterionListJoin),
            LoadResourceString(nullptr, kCriterionMissingValue)};
}

// With a single operator there is nothing to choose. EditorFor applies the same limit of two, and
// both have to change together.
bool CriterionRow::IsOperatorHot() const { return criterion_ && criterion_->GetOperators().size() >= 2; }

// Fields in kFixedValueFields show their value but do not react to the mouse. EditorFor does not
// consult that list, so this rule takes effect through HotPartAt.
bool CriterionRow::IsFirstValueHot() const { return criterion_ && !IsFixedValueField(criterion_->GetFieldID()); }

std::wstring CriterionRow::ItemText() const {
    std::wstring text = label;
    for (const std::wstring* part : {&operatorText, &firstText, &betweenText, &secondText}) {
        if (part->empty()) continue;
        // Layout ends the operator text with a blank, so none is added after it: "Size", "is " and
        // "3" give "Size is 3".
        if (!text.empty() && text.back() != L' ') text += L' ';
        text += *part;
    }
    return text;
}

CriterionRowLayout::CriterionRowLayout(const ICriterionTextMeasure& measure, CriterionRowTexts texts,
                                       LookupNameFn lookup)
    : measure_(measure), texts_(std::move(texts)), lookup_(std::move(lookup)) {}

RECT CriterionRowLayout::Place(int left, int top, const std::wstring& text) const {
    const SIZE size = measure_.Measure(text);
    return RECT{left, top, left + size.cx, top + size.cy};
}

void CriterionRowLayout::ValueTexts(CriterionRow& row) {
    CSearchProperty* criterion = row.criterion();
    const bool between = criterion->GetOperator() == search::kOperBetween;
    const auto orMissing = [&](std::wstring text) { return text.empty() ? texts_.missing : text; };
    // The branches below set the second text only for between, so an old one would otherwise
    // survive a change of operator.
    row.firstText.clear();
    row.secondText.clear();
    if (auto* p = dynamic_cast<CIntSearchProperty*>(criterion)) {
        row.firstText = search::IntText(p->GetValue(false));
        if (between) row.secondText = search::IntText(p->GetValue(true));
    } else if (auto* p = dynamic_cast<CDoubleSearchProperty*>(criterion)) {
        row.firstText = p->FormatValue(false);
        if (between) row.secondText = p->FormatValue(true);
    } else if (dynamic_cast<CBooleanSearchProperty*>(criterion)) {
        // A yes/no criterion has no value of its own; the operator carries the answer, equal for
        // yes and anything else for no.
        row.firstText = criterion->GetOperator() == search::kOperEqual ? texts_.yes : texts_.no;
    } else if (auto* p = dynamic_cast<CDateSearchProperty*>(criterion)) {
        // "On or before" keeps its bound in the second date.
        const bool onOrBefore = criterion->GetOperator() == search::kOperLessEqual;
        row.firstText = orMissing(p->GetDateText(onOrBefore));
        if (between) row.secondText = orMissing(p->GetDateText(true));
    } else if (auto* p = dynamic_cast<CStringSearchProperty*>(criterion)) {
        row.firstText = orMissing(p->GetText());
    } else if (auto* p = dynamic_cast<CListSearchProperty*>(criterion)) {
        // Names are looked up once and kept in the row until namesValid_ is cleared, so a change
        // of the chosen entries shows only after that.
        if (!row.namesValid_) {
            row.names_.clear();
            for (uint32_t entry : p->GetChosen()) row.names_.push_back(lookup_ ? lookup_(p->GetListID(), entry) : L"");
            row.namesValid_ = true;
        }
        std::wstring joined;
        for (const std::wstring& name : row.names_) {
            if (!joined.empty()) joined += L" " + texts_.listJoin + L" ";
            joined += name;
        }
        row.firstText = orMissing(joined);
    } else if (auto* p = dynamic_cast<CRationalSearchProperty*>(criterion)) {
        // A fraction without a denominator shows the missing-value text instead of "0/0".
        const auto text = [&](bool second) {
            int32_t n, d;
            return p->GetRational(n, d, second) ? p->GetText(second) : texts_.missing;
        };
        row.firstText = text(false);
        if (between) row.secondText = text(true);
    }
    // The between word depends on the second text alone, so the two appear or vanish together.
    row.betweenText = row.secondText.empty() ? std::wstring() : texts_.between;
}

void CriterionRowLayout::Layout(CriterionRow& row, const RECT& iconBounds, const RECT& labelBounds, int rightEdge) {
    // Only the geometry is compared here, so new criterion contents need `fitted` cleared first. A
    // row without a criterion never becomes fitted and passes through each time.
    if (row.fitted && row.laidIcon_ == iconBounds && row.laidLabel_ == labelBounds && row.laidRight_ == rightEdge &&
        averageCharWidth_ > 0)
        return;
    row.laidIcon_ = iconBounds;
    row.laidLabel_ = labelBounds;
    row.laidRight_ = rightEdge;
    row.icon = iconBounds;
    // An empty rectangle contains no point, so a part that is not placed this time cannot be hit
    // at its old position.
    row.labelRect = row.operatorRect = row.first = row.between = row.second = RECT{};
    row.lines = 1;
    CSearchProperty* criterion = row.criterion();
    if (!criterion) return;

    row.label = criterion->GetLabel();
    row.labelRect = Place(labelBounds.left + 5, labelBounds.top, row.label);
    // 0 means not measured yet, hence the minimum of 1. A label 60 wide with 10 characters gives
    // 6, which becomes the gap before the operator.
    if (averageCharWidth_ == 0 && !row.label.empty())
        averageCharWidth_ = std::max<int>(1, (row.labelRect.right - row.labelRect.left) / int(row.label.size()));

    int top = labelBounds.top;
    // The next part after `left`, on a new line when it would pass the right edge.
    const auto next = [&](int left, const std::wstring& text) {
        RECT part = Place(left, top, text);
        // A right edge of 0 or less turns wrapping off. A part already at the start of a line
        // stays there even if it is too wide, since another line would not help. With label bounds
        // 20 high, a wrapped part moves down 22, and `top` keeps that value for the parts that
        // follow.
        if (rightEdge > 0 && part.right > rightEdge && left > row.labelRect.left) {
            top += labelBounds.bottom - labelBounds.top + 2;
            ++row.lines;
            part = Place(row.labelRect.left, top, text);
        }
        return part;
    };
    row.operatorText = criterion->GetOperatorText() + L" ";
    row.operatorRect = next(row.labelRect.right + averageCharWidth_, row.operatorText);
    // Has to run before the value parts are placed, because their widths come from the texts it
    // sets.
    ValueTexts(row);
    row.first = next(row.operatorRect.right, row.firstText);
    if (!row.secondText.empty()) {
        row.between = next(row.first.right, L" " + row.betweenText + L" ");
        row.second = next(row.between.right, row.secondText);
    }

    // Widen, never narrow: a shorter row must not cut the longer ones off.
    const int wanted = int(measure_.Measure(row.ItemText()).cx) + 31;
    // The wanted width is that of the whole text on one line plus 31, even when this row was
    // wrapped: 200 asks for 231.
    if (columnWidth_ < wanted) columnWidth_ = wanted;
    row.fitted = true;
}

CriterionPart HitTestRow(const CriterionRow& row, POINT point) {
    const std::pair<const RECT*, CriterionPart> parts[] = {
        {&row.icon, CriterionPart::Icon},          {&row.labelRect, CriterionPart::Label},
        {&row.operatorRect, CriterionPart::Operator}, {&row.first, CriterionPart::FirstValue},
        {&row.between, CriterionPart::Between},    {&row.second, CriterionPart::SecondValue},
    };
    // The first match wins, so the icon takes precedence wherever rectangles overlap.
    for (const auto& [rect, part] : parts)
        if (Inside(*rect, point)) return part;
    return CriterionPart::None;
}

CriterionPart HotPartAt(const CriterionRow& row, POINT point) {
    switch (const CriterionPart part = HitTestRow(row, point)) {
    case CriterionPart::Operator: return row.IsOperatorHot() ? part : CriterionPart::None;
    case CriterionPart::FirstValue: return row.IsFirstValueHot() ? part : CriterionPart::None;
    // Needs no further test: without a second value its rectangle is empty and HitTestRow cannot
    // return it.
    case CriterionPart::SecondValue: return part;
    default: return CriterionPart::None;
    }
}

// The criterion's class decides the editor. Dates and fractions open the same dialog from either
// value, numbers have an edit for each end, and text and lists have only a first value. A yes/no
// criterion falls through to None because its value is changed through the operator.
CriterionEditor EditorFor(const CSearchProperty& criterion, CriterionPart part) {
    if (part == CriterionPart::Operator)
        return criterion.GetOperators().size() >= 2 ? CriterionEditor::OperatorCombo : CriterionEditor::None;
    if (part != CriterionPart::FirstValue && part != CriterionPart::SecondValue) return CriterionEditor::None;
    const bool second = part == CriterionPart::SecondValue;
    if (dynamic_cast<const CIntSearchProperty*>(&criterion) || dynamic_cast<const CDoubleSearchProperty*>(&criterion))
        return second ? CriterionEditor::SecondEdit : CriterionEditor::FirstEdit;
    if (dynamic_cast<const CDateSearchProperty*>(&criterion)) return CriterionEditor::TimeRangeDialog;
    if (dynamic_cast<const CStringSearchProperty*>(&criterion))
        return second ? CriterionEditor::None : CriterionEditor::FirstEdit;
    if (dynamic_cast<const CListSearchProperty*>(&criterion))
        return second ? CriterionEditor::None : CriterionEditor::ListDialog;
    if (dynamic_cast<const CRationalSearchProperty*>(&criterion)) return CriterionEditor::RationalDialog;
    return CriterionEditor::None;
}
