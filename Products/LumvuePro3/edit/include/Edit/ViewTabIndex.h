// The view tab manager's tab numbers, which the edit manager and the drawing tools read: the
// original (before editing), the edited and the third tab. While the original tab is removed they
// are -1, 0 and 1. One process-wide set, changed only by the tab manager.
#pragma once

int OriginalTabIndex();
int EditedTabIndex();
int ThirdTabIndex();
// The tab manager removes (false) or restores (true) the original tab.
void SetOriginalTabPresent(bool present);
