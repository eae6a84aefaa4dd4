// Texts of our plug-ins' own codes (-1000 to -1005), answered by IDP_GetError and IEP_GetError.
#pragma once

#include <cstdint>

namespace codec {

// Null for a code without a text of ours.
const char* ErrorText(int32_t code);
// Copies the text, cut to `size` with a NUL; PI_E_BAD_ARGUMENT for an unknown code or no room.
int32_t CopyErrorText(int32_t code, char* buffer, int32_t size);

}  // namespace codec
