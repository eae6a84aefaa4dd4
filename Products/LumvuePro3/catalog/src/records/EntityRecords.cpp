#include "Catalog/records/EntityRecords.h"

#include "Foundation/TextHelpers.h"
#include "Win/CaseFold.h"

std::wstring CDBFolderRootRec::GetDisplayPath() const {
    static const wchar_t* const localKinds[] = {L"Local", L"Removable", L"Norrith", L"Unmarked", L"CD/DVD"};
    for (const wchar_t* kind : localKinds)
        if (win::EqualsNoCase(RootType, kind)) return RootType + L'\\' + DiscID;
    if (win::EqualsNoCase(RootType, L"Remote"))
        return RootType + L'\\' + (Name.size() > 2 ? Name.substr(2) : std::wstring());
    return {};
}

bool LookupItemLess(const CDBLookupListItemRec& a, const CDBLookupListItemRec& b) {
    return CompareUtf16Order(a.Value.c_str(), b.Value.c_str(), true) < 0;
}
