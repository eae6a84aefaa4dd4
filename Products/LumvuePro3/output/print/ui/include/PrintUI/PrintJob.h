// The print job of the printer kinds: the composed pages from the first to the last of the range
// drawn through the toolkit's GTK printing, and the copies and the range kept in the printer's
// block as GTK print-settings text, which the printer tab shows again.
#pragma once

#include <optional>
#include <string>

// The block's settings text with `copies` and the range (1-based, inclusive; `all` for every
// page). Text that does not parse is replaced.
std::string PageRangeKeyFile(const std::string& keyFile, int copies, bool all, int first, int last);

struct StoredPageRange {
    int first = 1;
    int last = 1;
};
// The one range a block's text printed; none for all pages, several ranges or text that is no
// settings text or names pages out of range (the block comes from the registry).
std::optional<StoredPageRange> ReadPageRangeKeyFile(const std::string& keyFile);
// The copies a block's text printed: 1 to 999, else none.
std::optional<int> ReadCopiesKeyFile(const std::string& keyFile);
