// Registers the correction filters of this library (unsharp mask, noise removals, median,
// despeckle, channel mixer, colour cast, saturation) with the image library's filter registry.
// Call at start-up.
#pragma once

void RegisterCorrectionFilters();
