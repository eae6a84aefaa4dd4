// Window messages that workers post to the file lists and the frames (wxThreadEvent ids,
// WM_APP + n): the numbers cross threads and stay those of the original message table.
#pragma once

// A thumbnail of the item with this unique ID (the event's int) was made: the list redraws it.
inline constexpr int kItemUpdatedByIDMessage = 32771;
