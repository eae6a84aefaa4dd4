#include "LumvueAppUI/ListPrinter.h"

#include "Data/DirEntry.h"
#include "Data/DirRefTable.h"
#include "PrintUI/PrintComponent.h"

namespace {

constexpr PrintLaunch kViewerLaunch{CPrintDlgSettings::kLaunchGeneral, kPrintFullPage};

// The data manager is the items' own: the dialog only keeps it.
CDataManager* DataManagerOf(const CDirRefTable& items) {
    const DirEntryRefCountPtr first = items.GetCount() > 0 ? items.GetAt(0) : DirEntryRefCountPtr();
    return first ? first->GetDataManager() : nullptr;
}

}  // namespace

void CComponentListPrinter::PrintItems(void* owner, const CDirRefTable& items) {
    if (items.GetCount() == 0) return;
    m_component.PrintItems(m_component.Request(owner), DataManagerOf(items), items, kViewerLaunch);
}

void CComponentListPrinter::PrintShownPicture(void* owner, const CDirRefTable& items, Image* picture) {
    if (!picture) return;
    Table<Image, Image*> pictures;
    pictures.Add(picture);
    PrintRequest request = m_component.Request(owner);
    // The picture is decoded already and is printed as it is.
    request.keepImagesLoaded = 1;
    if (items.GetCount() > 0) {
        m_component.PrintItemsAndImages(request, DataManagerOf(items), items, pictures, kViewerLaunch);
    } else {
        m_component.PrintImages(request, pictures, kViewerLaunch);
    }
}
