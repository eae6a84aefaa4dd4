// The notifications the file-list area's small windows send their parents (`CControlEvent`s
// whose message is the number the owners know them by).
#pragma once

// The file list's tool bar was shown or hidden (First: 1 shown, 0 hidden); posted.
inline constexpr int kFileListToolBarShownMessage = 1064;  // WM_USER + 40
// An in-place label edit ended (First: the item, Second: 1 when the text is to be discarded);
// sent once per edit.
inline constexpr int kLabelEditEndedMessage = 1075;  // WM_USER + 51
