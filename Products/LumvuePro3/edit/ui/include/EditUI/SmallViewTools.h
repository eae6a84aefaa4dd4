// The small view tools by their identifiers: what the edit manager's tool table makes for the
// angle, point, colour, preview-location, drag, selection and perspective tools.
#pragma once

#include <memory>

#include "Edit/FilterCB.h"
#include "EditUI/EditViewTool.h"

// A new tool of one of those identifiers; null for any other.
std::unique_ptr<CEditViewTool> CreateSmallViewTool(const ToolGuid& id);

// Those, and the tools with a layer of their own (red-eye box, watermark), which the edit
// `manager` serves; null for an identifier no tool has.
std::unique_ptr<CEditViewTool> CreateEditViewTool(const ToolGuid& id, IFilterCB* manager);
