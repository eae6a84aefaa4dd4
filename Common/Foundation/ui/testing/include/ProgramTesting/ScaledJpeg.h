// The plain peers' picture: a JPEG decoded by libjpeg-turbo at the smallest of its scales that
// still reaches a size. Header only, for the peer programs of the benchmarks (they link turbojpeg).
#pragma once

#include <turbojpeg.h>
#include <wx/image.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace screen_timing {

// Which sides of `atLeast` the scaled picture must reach.
enum class Reach { EitherSide, BothSides };

// An invalid image when the file is no JPEG.
inline wxImage DecodeScaledJpeg(const std::filesystem::path& file, wxSize atLeast, Reach reach) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> data{std::istreambuf_iterator<char>(in), {}};
    tjhandle decoder = tjInitDecompress();
    int width = 0, height = 0, subsampling = 0, colours = 0;
    wxImage image;
    if (tjDecompressHeader3(decoder, data.data(), data.size(), &width, &height, &subsampling, &colours) == 0) {
        int count = 0;
        const tjscalingfactor* factors = tjGetScalingFactors(&count);
        int scaledWidth = width, scaledHeight = height;
        for (int i = 0; i < count; ++i) {  // largest first
            const int w = TJSCALED(width, factors[i]), h = TJSCALED(height, factors[i]);
            const bool reaches = reach == Reach::BothSides ? w >= atLeast.x && h >= atLeast.y
                                                           : w >= atLeast.x || h >= atLeast.y;
            if (reaches) scaledWidth = w, scaledHeight = h;
        }
        image.Create(scaledWidth, scaledHeight, false);
        if (tjDecompress2(decoder, data.data(), data.size(), image.GetData(), scaledWidth, 0, scaledHeight, TJPF_RGB,
                          TJFLAG_FASTDCT) != 0)
            image = wxImage();
    }
    tjDestroy(decoder);
    return image;
}

}  // namespace screen_timing
