// Catalog status codes that the records answer with. The full table of codes belongs to
// the catalog connection; these are the ones the records themselves return.
#pragma once

inline constexpr int kDBStatusOK = 1013;
inline constexpr int kDBStatusInvalidArgument = 1030;
