/*
 * Formats the three version numbers as dotted text, such as "4.0.12".
 */
#include "Catalog/records/MiscRecords.h"

#include <cstdio>

std::string CDBConfigRec::GetVersionText() const {
    char text[40];
    std::snprintf(text, sizeof text, "%d.%d.%d", MajorVersion, MinorVersion, PatchVersion);
    return text;
}
