// The image library's own small filters: negative, Sobel edges, crayon drawing, crosshatch,
// edge detection, pencil sketch, colourise and the HSL adjustment.
#pragma once

#include "ImageLib/ImageFilter.h"

// Declares filters that share one shape: each derives from CImageFilter and does its pixel work in
// RunBasic, which takes a source image and parameters and returns an image reference. The
// remaining overrides tell the caller how a filter may be run: its type id, its display name,
// whether it supports threads and how its bands are split. Where a class leaves one out, the base
// class's answer holds. Some constructors also set the list of supported formats.
class CNegative : public CImageFilter {
public:
    CNegative() { m_supportedFormats = {40, 48, 65, 129, 68, 132, 72, 136}; }
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
};

class CSobel : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 2; }
    int SupportsThreads() const override { return 1; }
    // Selects the same split as CConvolve, where bands read the whole source and so need no
    // overlap rows.
    int UseAlternateSplit() const override { return 1; }
    std::wstring GetDisplayName() const override { return L"Sobel"; }
};

class CCrayonDrawing : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 3; }
    std::wstring GetDisplayName() const override { return L"Crayon drawing"; }
};

class CCrosshatch : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 12; }
    int SupportsThreads() const override { return 1; }
    std::wstring GetDisplayName() const override { return L"Crosshatch"; }
    // Asks for 3 rows of overlap between bands, whatever the parameters; a change to how far
    // RunBasic reaches vertically has to be matched here.
    int GetBandOverlap(int, const CFilterParams&) const override { return 3; }
};

class CEdgeDetect : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
};

class CPencil : public CImageFilter {
public:
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
};

class CColorize : public CImageFilter {
public:
    // Assigned in the body because a base class member cannot be named in this class's initializer
    // list; it replaces whatever the base constructor stored.
    CColorize() { m_supportedFormats = {72, 40}; }
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 18; }
    int SupportsThreads() const override { return 1; }
    std::wstring GetDisplayName() const override { return L"Colorize"; }
};

class CHSL : public CImageFilter {
public:
    CHSL() { m_supportedFormats = {40, 48}; }
    CDIBPtr RunBasic(const CDIBPtr& source, const CFilterParams& params) override;
    int GetTypeId() const override { return 1; }
    int SupportsThreads() const override { return 1; }
    std::wstring GetDisplayName() const override { return L"HSL"; }
};
