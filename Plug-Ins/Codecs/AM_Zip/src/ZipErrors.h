#pragma once

#include <cstdint>

namespace amzip {

// Our result code for a libzip error code and the errno that came with it.
int32_t FromZipError(int zipError, int systemError);

// The text of one of our result codes (never null).
const char* ErrorText(int32_t code);

}  // namespace amzip
