// The acquire wizard's page history: a page that moves on by its own decision pushes its
// template id, and its Back pops the id on top. The flow pushes at most four ids; a push past the
// eleven places is refused (a debug assertion), never written past the array.
#pragma once

#include <array>

class CAcquirePageHistory {
public:
    static constexpr int kPlaces = 11;

    // False when every place is taken.
    bool Push(int templateId);
    // The id on top, removed; 0 (the page beside it) when the history is empty.
    int Pop();
    int GetCount() const { return m_top + 1; }

private:
    int m_top = -1;
    std::array<int, kPlaces> m_ids{};
};
