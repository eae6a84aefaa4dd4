// The small view tools by their identifiers: what the edit manager's tool table makes for the
// angle, point, colour, preview-location, drag, selection and perspective tools.
#pragma once

#include <memory>

#include "Edit/FilterCB.h"
#include "EditUI/EditViewTool.h"

// A new tool of one of those identifiers; null for any other.
std::unique_ptr<CEditViewTool> CreateSmallViewTool(const ToolGuid& id);
