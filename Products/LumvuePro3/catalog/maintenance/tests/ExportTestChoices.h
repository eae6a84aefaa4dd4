// The export choices of a table row: mode, variant and options, to "/x/Export" and "list.txt".
#pragma once

#include "Maintenance/CatalogExport.h"

inline ExportChoices ExportTestChoices(int mode, int variant, int a, int b, int c) {
    ExportChoices choices;
    choices.mode = mode;
    choices.variant = variant;
    choices.optionA = a;
    choices.optionB = b;
    choices.optionC = c;
    choices.path = L"/x/Export";
    choices.fileName = L"list.txt";
    return choices;
}
