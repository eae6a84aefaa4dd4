// The batch wizard's operation list: the source row, one row per operation and the final row,
// each row carrying its type (the operation's id in the operation set, -1 for the source and -2
// for the final image), the text of its label and the class name of the tab that edits it.
#pragma once

#include <string>

#include "Win/WinTypes.h"

inline constexpr int kSourceRowType = -1, kFinalRowType = -2;
// What a row number outside the list maps to.
inline constexpr int kNoRowType = -3;
inline constexpr int kOperationRowCount = 13, kBatchRowCount = kOperationRowCount + 2;

struct BatchOperationRow {
    int type;            // the operation's id in the operation set
    UINT textId;         // the row's label
    const char* tabClass;  // the tab page that edits it
};

// The operations in the order of the list (rows 1 to 13). Noise removal comes before sharpness,
// as in the operation table the engine runs, although the set numbers sharpness 8 and noise
// removal 9.
extern const BatchOperationRow kBatchOperationRows[kOperationRowCount];

// Row 0 is the source (-1), rows 1 to 13 the operations, row 14 the final image (-2); any other
// row gives kNoRowType.
int TypeOfRow(int row);
// The reverse; -1 for a type that has no row.
int RowOfType(int type);
// The row record of an operation type; null for the source, the final image and unknown types.
const BatchOperationRow* FindOperationRow(int type);
// The label of a row: "%d. %s" with the row number for an operation, the text itself for the
// source and final rows. `text` is the row string's text.
std::wstring RowLabel(int row, const std::wstring& text);
// The text id of a row: 12006 for the source, 12007 for the final image, else the operation's.
UINT RowTextId(int row);
