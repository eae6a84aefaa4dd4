// Registers every filter family with the filter registry. The band runner makes its workers by
// type id, and filters such as the unsharp mask make the blur they need the same way: without
// this, those runs fail. The program calls it once at start-up.
#pragma once

void RegisterAllFilters();
