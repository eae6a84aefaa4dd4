// The viewer's list printer over the program's print component: File › Print the List and the
// context menu's Print open the print dialog in its general mode over the viewer's items.
#pragma once

#include "Viewer/HandOffs.h"

class CPrintComponent;

class CComponentListPrinter : public IListPrinter {
public:
    explicit CComponentListPrinter(CPrintComponent& component) : m_component(component) {}
    bool Available() const override { return true; }
    void PrintItems(void* owner, const CDirRefTable& items) override;
    void PrintShownPicture(void* owner, const CDirRefTable& items, Image* picture) override;

private:
    CPrintComponent& m_component;
};
