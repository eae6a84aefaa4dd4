// Compares a drawn picture with its reference PNG: each channel may differ by 8 on at most 0.5 %
// of the pixels. LUMVUE_UPDATE_REFERENCES=1 rewrites the reference instead. The reference's
// text must read well (ProgramTesting/TextContrast.h), but inside `faintText`.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>
#include <wx/image.h>
#include <wx/log.h>

#include "ProgramTesting/TextContrast.h"

inline ::testing::AssertionResult MatchesReference(const wxImage& image, const std::string& name,
                                                   const std::vector<wxRect>& faintText = {}) {
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    const std::string path = std::string(CONTROLS_REFERENCES) + "/" + name + ".png";
    const char* update = std::getenv("LUMVUE_UPDATE_REFERENCES");
    if (update && std::string(update) == "1") {
        if (!image.SaveFile(path, wxBITMAP_TYPE_PNG))
            return ::testing::AssertionFailure() << "cannot write " << path;
        return looks::ReferenceTextIsReadable(path, faintText);
    }
    wxImage reference;
    // A missing reference fails here; the toolkit's own report of it would wait in an error box
    // at the end of the run.
    wxLogNull quiet;
    if (!reference.LoadFile(path, wxBITMAP_TYPE_PNG))
        return ::testing::AssertionFailure() << "no reference " << path;
    if (reference.GetSize() != image.GetSize())
        return ::testing::AssertionFailure() << name << ": size differs from the reference";
    const size_t pixels = size_t(image.GetWidth()) * size_t(image.GetHeight());
    const unsigned char* a = image.GetData();
    const unsigned char* b = reference.GetData();
    size_t off = 0;
    for (size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a[i * 3 + c]) - int(b[i * 3 + c])) > 8) {
                ++off;
                break;
            }
    if (off * 200 > pixels) {
        image.SaveFile("/tmp/" + name + "-actual.png", wxBITMAP_TYPE_PNG);
        return ::testing::AssertionFailure() << name << ": " << off << " of " << pixels
                                             << " pixels differ; see /tmp/" << name << "-actual.png";
    }
    return looks::ReferenceTextIsReadable(path, faintText);
}
