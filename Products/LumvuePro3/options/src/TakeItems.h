// A group taking over the items of a caller's pointer table as its own.
#pragma once

#include <algorithm>
#include <vector>

// `mine` (which owns its items and deletes them) drops its old items and holds those of `theirs`.
// An old item that `theirs` holds too (the caller passed back a copy it got from the
// group) is kept, not deleted.
template <class Tbl>
void TakeItems(Tbl& mine, const Tbl& theirs) {
    using P = decltype(theirs.GetAt(0));
    std::vector<P> fresh;
    for (int i = 0; i < theirs.GetCount(); ++i) fresh.push_back(theirs.GetAt(i));
    std::vector<P> old;
    for (int i = 0; i < mine.GetCount(); ++i) old.push_back(mine.GetAt(i));
    mine.m_owner = 0;
    mine.RemoveAll();
    for (P item : old) {
        if (std::find(fresh.begin(), fresh.end(), item) == fresh.end()) delete item;
    }
    for (P item : fresh) mine.Add(item);
    mine.m_owner = 1;
}
