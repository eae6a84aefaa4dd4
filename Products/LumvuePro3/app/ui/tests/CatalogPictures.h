// The pictures of a catalog as an outside reader sees them, for the program tests of the
// maintenance wizards.
#pragma once

#include <filesystem>
#include <string>

#include "ProgramTesting/ProgramHarness.h"

// The JPEG names (of either case) of a catalog's asset table as Debian's dbfread reads them
// (deleted records left out), sorted and joined by spaces.
inline std::string CatalogPictures(const std::filesystem::path& catalog) {
    const std::string script = "import sys\nfrom dbfread import DBF\n"
                               "rows = [str(r['NAME']).strip() for r in DBF(sys.argv[1], ignore_missing_memofile=True, "
                               "char_decode_errors='replace') if str(r['NAME']).strip().lower().endswith('.jpg')]\n"
                               "print(' '.join(sorted(rows)))\n";
    return testing_program::Output("/usr/bin/python3 -c \"" + script + "\" '" + (catalog / "Asset.dbf").string() +
                                   "' 2>&1");
}
