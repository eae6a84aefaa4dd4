// Which files the fast viewer shows itself, asked of the decoder plug-ins of the image library's
// plug-in manager (SetImagePlugInManager). RAW files, and TIFF files that the RAW decoder claims,
// go to the main program instead.
#pragma once

namespace glimvex {

// False for ".pdf", for formats whose record has flag 0x04 or 0x08, for RAW formats (flag 0x20)
// and TIFFs that only the RAW decoder opens. Otherwise: when the manager trusts extensions, true
// for a known extension; when it ignores them, true when the file opens.
bool IsViewableFile(const wchar_t* path);
// 1 when the RAW decoder is the file's decoder (by the format record's flag, or for a TIFF by the
// decoder that opens it), else 0.
int IsRawDecoderFile(const wchar_t* path);

}  // namespace glimvex
