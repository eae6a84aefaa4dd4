// make-blinds-mask <file>: writes the venetian-blinds mask the GL slide show reveals its incoming
// slide through (docs/slideshow-mask.md). The build makes it into the build tree's SlideShow
// folder, and the installation takes it from there.
#include <cstdio>
#include <string_view>
#include <system_error>

#include "SlideShow/DdsImage.h"
#include "Win/AtomicFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-blinds-mask <file.dds>\n");
        return 2;
    }
    const std::vector<uint8_t> file = BlindsMaskFile();
    std::error_code error;
    if (!WriteFileAtomically(argv[1], std::string_view(reinterpret_cast<const char*>(file.data()), file.size()),
                             error)) {
        std::fprintf(stderr, "make-blinds-mask: %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    return 0;
}
