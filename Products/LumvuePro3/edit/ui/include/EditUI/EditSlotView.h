// The edit view that the preview bar and the view tabs hold: the edit image view. Made only
// through MakeEditSlotView, so that the bar and the tabs create theirs in one way.
#pragma once

#include "EditUI/EditDIBView.h"

using CEditSlotView = CEditDIBView;

// A view as the bar and the tabs create theirs: a visible, bordered child.
CEditSlotView* MakeEditSlotView(wxWindow* parent, wxWindowID id, const wxString& name);
