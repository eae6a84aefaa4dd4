// What every caller that builds a show from files decides alike: which names are films, and
// which of the engine's transitions the chosen names pick. The catalog program and the
// stand-alone show program share these.
#pragma once

#include <string>
#include <vector>

#include "Win/WinTypes.h"

// A video by its name: the part after the last "." is, in lower case, one of avi, mpeg, mpg,
// mpe, asf, wm, wmv. A name without a "." is none.
bool IsVideoFileName(const std::wstring& path);

// The indexes of the engine's names that equal a chosen name: for each engine name in its
// order, once for every equal chosen name.
std::vector<UINT> SlideTransitionIndexes(const std::vector<std::wstring>& engineNames,
                                         const std::vector<std::wstring>& chosen);
