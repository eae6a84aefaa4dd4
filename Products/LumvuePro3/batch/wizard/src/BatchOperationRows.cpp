/*
 * Maps the rows of the wizard's operation list to operation types, text ids and dialog names, and
 * back. Row 0 is the source row and the last row the final one; between them, row n shows entry n
 * - 1 of kBatchOperationRows.
 */
#include "BatchWizard/BatchOperationRows.h"

#include "BatchProfileSet/BatchProfile.h"

namespace {

constexpr UINT kSourceRowText = 12006, kFinalRowText = 12007;

}  // namespace

// The order here fixes both the row and the number shown before its text, so moving an entry
// renumbers the list: kResize, the third entry, is row 3.
const BatchOperationRow kBatchOperationRows[kOperationRowCount] = {
    {CBatchProfile::kRotate, 10627, "CDialogBatchRotate"},
    {CBatchProfile::kCrop, 10628, "CDialogBatchCrop"},
    {CBatchProfile::kResize, 10629, "CDialogBatchProcessResize"},
    {CBatchProfile::kColor, 21324, "CDialogBatchColor"},
    {CBatchProfile::kChannelMixer, 21242, "CDialogBatchChannelMixer"},
    {CBatchProfile::kSepia, 21325, "CDialogBatchSepia"},
    {CBatchProfile::kExposure, 10631, "CDialogBatchProcessExposure"},
    {CBatchProfile::kLCE, 21239, "CDialogBatchLCE"},
    {CBatchProfile::kNoiseRemoval, 10633, "CDialogBatchNoiseReduction"},
    {CBatchProfile::kSharpness, 10632, "CDialogBatchSharpness"},
    {CBatchProfile::kVignette, 10634, "CDialogBatchProcessVignette"},
    {CBatchProfile::kTextOverlay, 10635, "CDialogBatchProcessTextOverlay"},
    {CBatchProfile::kImageOverlay, 10636, "CDialogBatchProcessWaterMarkMain"},
};

int TypeOfRow(int row) {
    if (row == 0) return kSourceRowType;
    if (row == kBatchRowCount - 1) return kFinalRowType;
    // This range check must stay ahead of the table access below.
    if (row < 0 || row >= kBatchRowCount) return kNoRowType;
    return kBatchOperationRows[row - 1].type;
}

int RowOfType(int type) {
    if (type == kSourceRowType) return 0;
    if (type == kFinalRowType) return kBatchRowCount - 1;
    for (int i = 0; i < kOperationRowCount; ++i)
        if (kBatchOperationRows[i].type == type) return i + 1;
    return -1;
}

const BatchOperationRow* FindOperationRow(int type) {
    const int row = RowOfType(type);
    // The source row, the final row and the -1 for an unknown type all fall outside this range and
    // give null.
    return row >= 1 && row <= kOperationRowCount ? &kBatchOperationRows[row - 1] : nullptr;
}

std::wstring RowLabel(int row, const std::wstring& text) {
    if (row < 1 || row > kOperationRowCount) return text;
    return std::to_wstring(row) + L". " + text;
}

UINT RowTextId(int row) {
    if (row == 0) return kSourceRowText;
    if (row == kBatchRowCount - 1) return kFinalRowText;
    // A row outside the list gets text id 0.
    return row >= 1 && row <= kOperationRowCount ? kBatchOperationRows[row - 1].textId : 0;
}
