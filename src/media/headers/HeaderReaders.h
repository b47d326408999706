#pragma once

// The readers of each format family, each filling in what its header says. They are handed a
// file whose first bytes said which family it is, and stop at the first thing that does not
// fit, keeping what they have read so far.

#include "media/headers/HeaderReader.h"
#include "media/headers/MediaProbe.h"

#include <cstdint>

namespace vistrelle::probe {

// Pictures (PictureReaders.cpp).
void ReadJpeg(HeaderReader& file, MediaInfo& info);
void ReadPng(HeaderReader& file, MediaInfo& info);
void ReadGif(HeaderReader& file, MediaInfo& info);
void ReadBmp(HeaderReader& file, MediaInfo& info);
void ReadWebP(HeaderReader& file, MediaInfo& info);
void ReadTiff(HeaderReader& file, MediaInfo& info);

// The TIFF structure of EXIF data that starts at `offset` and takes `length` bytes: the
// orientation and the date taken, and with `pictureSize` the width and height too (a TIFF
// file's own). Offsets inside are taken from `offset` and never lead outside the length.
void ReadExif(HeaderReader& file, std::uint64_t offset, std::uint64_t length, MediaInfo& info,
              bool pictureSize);

// MP4, MOV and 3GP clips, and HEIF and AVIF pictures: one box structure (IsoBmffReader.cpp).
void ReadIsoBmff(HeaderReader& file, MediaInfo& info);
// WebM and Matroska (MatroskaReader.cpp).
void ReadMatroska(HeaderReader& file, MediaInfo& info);
// AVI (AviReader.cpp).
void ReadAvi(HeaderReader& file, MediaInfo& info);
// MPEG program streams and bare MPEG video streams (MpegPsReader.cpp).
void ReadMpegPs(HeaderReader& file, MediaInfo& info);

} // namespace vistrelle::probe
