// New names of imported files from a naming template: the text with its metadata tokens
// ("<Group:Field>") expanded for the file, "*" for the source's own base name and each run of
// "#" for the counter in as many digits (more when the counter has more).
#pragma once

#include <string>

#include "Data/DirEntryRefCountPtr.h"

class COptions;

// The new base name (without extension) of the item's copy. Dates in tokens take the browser's
// custom formats when they are switched on. Characters a long file name may not hold become "-";
// the name is cut to 259 characters and to what leaves room for the source's extension in a
// component of NAME_MAX bytes; a name of "." or ".." becomes "-", so that it never leaves the
// folder. A "#" of the source's own name stays as it is: only the template's and the metadata's
// runs count. 1 with `out` the name; 0 for an empty handle, `out` then unchanged.
int BuildImportFileName(const DirEntryRefCountPtr& item, COptions* options, const wchar_t* nameTemplate, int counter,
                        std::wstring* out);
