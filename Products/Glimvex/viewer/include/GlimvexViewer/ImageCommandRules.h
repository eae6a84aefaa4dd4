// The rules of the viewer's image commands that need no window: which entry shows after a
// delete, the text naming a failed start of the main program, and how rotations add up.
#pragma once

#include "Win/WinTypes.h"

namespace glimvex {

// The entry shown after the entry at `index` of `countBefore` entries was deleted: -1 when it
// was the only one (the viewer closes), the one before when it was the last, else the one that
// moved up into its place.
int IndexAfterDelete(int index, int countBefore);

// The text of the message (caption 107) for a start of the main program that answered `code`
// below 33: 0 no memory, 2 and anything unknown not found, 3 no folder, 11 not a program.
UINT StartFailureText(int code);

// The turn of the held copy after one more turn by `angle`, in degrees within (-360, 360); a
// whole turn is 0.
int AddRotation(int sum, int angle);

// String ids of the commands' messages.
inline constexpr UINT kStartFailedCaption = 107, kClipboardFailedCaption = 108;
inline constexpr UINT kNoPictureLeftText = 139, kNoPictureLeftCaption = 140;
inline constexpr UINT kDeepPictureText = 142, kDeepPictureCaption = 143;
inline constexpr UINT kReadOnlyText = 148, kReadOnlyCaption = 149;
inline constexpr UINT kTrashQuestion = 157, kDeleteForGoodQuestion = 158, kDeleteCaption = 159;
inline constexpr UINT kAssociationsQuestion = 160;

}  // namespace glimvex
