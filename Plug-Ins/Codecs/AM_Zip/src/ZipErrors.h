#pragma once

#include <cstdint>

namespace amzip {

// Our result code for a libzip error code and the errno that came with it.
int32_t FromZipError(int zipError, int systemError);

// Our result code for an errno value of a file operation.
int32_t FromSystemError(int systemError);

// The text of one of our result codes (never null).
const char* ErrorText(int32_t code);

}  // namespace amzip
