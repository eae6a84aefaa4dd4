#include "Data/MetadataFieldGroup.h"

#include "Foundation/ResourceModule.h"

void MetadataFieldGroup::SetInfo(int32_t id, int32_t nameStringID, int32_t iconResourceID) {
    groupID = id;
    nameID = nameStringID;
    if (nameStringID != 0) name = LoadResourceString(nullptr, UINT(nameStringID));
    iconID = iconResourceID;
}
