// The English display texts of the metadata tables (tag names, value labels, type names).
#pragma once

class ResourceModule;

// Adds the texts to a module's string table.
void AddMetadataStrings(ResourceModule& module);
