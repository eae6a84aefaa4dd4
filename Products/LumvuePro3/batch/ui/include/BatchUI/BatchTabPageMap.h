// The main page's operation tabs: each made on the first selection of its operation by the filter
// page registry under the tab's class name (Edit/FilterPageFactory.h; each tab library registers
// its own), and kept until the map goes. One tab at a time is current.
#pragma once

#include <map>

class CBatchProOperation;
class CTabFilterPageEx;
class IBatchProcessHostCB;
class IFilterCB;
class wxWindow;

class CBatchTabPageMap {
public:
    CBatchTabPageMap() = default;
    // Destroys every tab it made.
    ~CBatchTabPageMap();
    CBatchTabPageMap(const CBatchTabPageMap&) = delete;
    CBatchTabPageMap& operator=(const CBatchTabPageMap&) = delete;

    // The tab of an operation type, made on first use inside `area` with both hosts attached and
    // filled from `operation`; null when the type has no tab, its class is not registered or is
    // no batch tab, or the tab could not be made.
    CTabFilterPageEx* Create(int type, wxWindow* area, IFilterCB* filterHost, IBatchProcessHostCB* batchHost,
                             CBatchProOperation* operation);
    CTabFilterPageEx* Find(int type) const;
    // Makes the type's tab current: the current one ends its tool and hides; the new one starts
    // its tool when it has no preview tool, reloads its settings and shows. A type without a tab
    // (-1 among them) leaves none current.
    void Select(int type, CBatchProOperation* operation);
    int GetCurrentType() const { return m_currentType; }
    CTabFilterPageEx* GetCurrent() const { return Find(m_currentType); }

private:
    std::map<int, CTabFilterPageEx*> m_pages;  // windows; destroyed by the map
    int m_currentType = -1;
};
