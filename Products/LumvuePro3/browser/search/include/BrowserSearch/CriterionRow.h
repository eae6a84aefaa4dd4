// One row of the advanced search list, laid out without a window: the criterion as a sentence
// (field, operator, values), the rectangles each part takes and which parts answer a click.
// The list view draws what this computes; the text widths come from an injected measurer so that
// the layout runs (and is tested) without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BrowserSearch/SearchProperty.h"
#include "Win/WinTypes.h"

// String ids of the list's own texts.
inline constexpr UINT kCriterionBetweenWord = 1221;
inline constexpr UINT kCriterionYesText = 1222;
inline constexpr UINT kCriterionNoText = 1223;
inline constexpr UINT kCriterionListJoin = 1224;
inline constexpr UINT kCriterionMissingValue = 1211;

// The two fields whose yes/no value is not offered for editing.
inline constexpr int32_t kFixedValueFields[] = {24, 26};

struct CriterionRowTexts {
    std::wstring between, yes, no, listJoin, missing;
    static CriterionRowTexts Load();  // from the program's strings
};

// Single-line extent of a text in the list's font.
class ICriterionTextMeasure {
public:
    virtual ~ICriterionTextMeasure() = default;
    virtual SIZE Measure(const std::wstring& text) const = 0;
};

// The name of one entry of a lookup list; empty when there is none.
using LookupNameFn = std::function<std::wstring(int64_t listId, uint32_t entry)>;

enum class CriterionPart { None, Icon, Label, Operator, FirstValue, Between, SecondValue };
enum class CriterionEditor { None, OperatorCombo, FirstEdit, SecondEdit, TimeRangeDialog, ListDialog, RationalDialog };

class CriterionRow {
public:
    explicit CriterionRow(std::unique_ptr<CSearchProperty> criterion) : criterion_(std::move(criterion)) {}

    CSearchProperty* criterion() const { return criterion_.get(); }
    std::unique_ptr<CSearchProperty> Release() { return std::move(criterion_); }
    // The criterion changed: texts, rectangles and lookup names are made again on the next layout.
    void Changed() {
        namesValid_ = false;
        fitted = false;
    }

    bool IsOperatorHot() const;
    bool IsFirstValueHot() const;
    bool IsBetween() const { return !IsRectEmpty(second); }
    // Label, operator and values joined by blanks.
    std::wstring ItemText() const;

    std::wstring label, operatorText, firstText, secondText, betweenText;
    RECT icon{}, labelRect{}, operatorRect{}, first{}, between{}, second{};
    bool fitted = false;
    int lines = 1;  // the lines the row takes: more when its parts wrap at the right edge

private:
    RECT laidIcon_{}, laidLabel_{};
    int laidRight_ = 0;
    friend class CriterionRowLayout;
    static bool IsRectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

    std::unique_ptr<CSearchProperty> criterion_;
    std::vector<std::wstring> names_;  // the chosen list entries' names, cached per row
    bool namesValid_ = false;
};

class CriterionRowLayout {
public:
    CriterionRowLayout(const ICriterionTextMeasure& measure, CriterionRowTexts texts, LookupNameFn lookup);

    // Fills the row's texts and rectangles from the item's icon and label bounds, and widens the
    // column when the row's sentence does not fit. With a right edge, a part that would pass it
    // starts a new line under the label, one label height and 2 pixels down. A row laid out at
    // the same bounds and not changed since is kept as it is.
    void Layout(CriterionRow& row, const RECT& iconBounds, const RECT& labelBounds, int rightEdge = 0);

    int ColumnWidth() const { return columnWidth_; }
    void SetColumnWidth(int width) { columnWidth_ = width; }
    int AverageCharWidth() const { return averageCharWidth_; }
    const CriterionRowTexts& Texts() const { return texts_; }

private:
    void ValueTexts(CriterionRow& row);
    RECT Place(int left, int top, const std::wstring& text) const;

    const ICriterionTextMeasure& measure_;
    CriterionRowTexts texts_;
    LookupNameFn lookup_;
    int averageCharWidth_ = 0;
    int columnWidth_ = 0;
};

// The part under a point, hot or not.
CriterionPart HitTestRow(const CriterionRow& row, POINT point);
// The part under a point when it answers a click (hot text only), else None.
CriterionPart HotPartAt(const CriterionRow& row, POINT point);
// What a click on a hot part opens.
CriterionEditor EditorFor(const CSearchProperty& criterion, CriterionPart part);
