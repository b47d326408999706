#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vistrelle {

// What became of one picture.
struct PictureOutcome {
    enum class Kind {
        Fits,      // the browsers show it and it is within the size: copy it as it is
        Converted, // a JPEG of it was written
        Failed,    // it could not be read or converted (`why` says why)
    };
    Kind kind = Kind::Failed;
    // The longer edge of the picture as shown (orientation applied), 0 when not known.
    std::uint32_t longEdge = 0;
    // Whether the small picture asked for was written.
    bool small = false;
    std::string why;
};

// A small copy of the picture asked for beside the conversion (an overview's thumbnail):
// made from the same decode, a JPEG whose longer edge is at most `size`.
struct SmallPicture {
    std::string target; // "" for none
    std::uint32_t size = 320;
};

// Asked before a picture is decoded, with the memory the decode is estimated to hold at its peak
// (EstimatedDecodePeak); the decode waits until it returns, and is not made when it returns
// false (the run is stopping). What it let in is held until ConvertPicture returns.
using DecodeAdmission = std::function<bool(std::uint64_t bytes)>;

// The library pictures are converted with, and its version ("libvips 8.14.1"); empty in a
// build without one.
std::string PictureEngine();

// Reads the header of the picture `source`. When `browsersShow` and its longer edge is at most
// `maxSize`, that is all (Fits). Otherwise writes `target`: a JPEG (sRGB, orientation applied,
// quality 85) whose longer edge is at most `maxSize`, without the source's metadata (no GPS
// position, no camera serial). Never throws for the picture's sake; a build without a picture
// library says Fits for a picture the browsers show and Failed for any other. Pictures may be
// converted on many threads at once. `converting` is called once the header shows that the
// picture must be converted and `admit` has let its decode in.
PictureOutcome ConvertPicture(const std::string& source, bool browsersShow, std::uint32_t maxSize,
                              const std::string& target,
                              const std::function<void()>& converting = {},
                              const SmallPicture& small = {}, const DecodeAdmission& admit = {});

} // namespace vistrelle
