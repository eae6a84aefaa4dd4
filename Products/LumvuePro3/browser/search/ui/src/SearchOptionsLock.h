// The frame's search options under their lock for one scope; empty without a frame or options.
#pragma once

#include "Browser/IBrowser.h"
#include "Options/Options.h"

class SearchOptionsLock {
public:
    explicit SearchOptionsLock(IBrowser* frame) : m_group(GroupOf(frame)), m_lock(m_group.Lock()) {}
    explicit operator bool() const { return !!m_group.GetPointer(); }
    CSearchOptions* operator->() { return m_lock.Get(); }

private:
    static OptionsPtr<CSearchOptions> GroupOf(IBrowser* frame) {
        COptions* options = frame ? frame->GetOptions() : nullptr;
        return options ? options->GetSearchOptions() : OptionsPtr<CSearchOptions>();
    }

    OptionsPtr<CSearchOptions> m_group;
    OptionsLock<CSearchOptions> m_lock;
};
