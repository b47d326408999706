// A build without libvips: pictures are shown as they are.

#include "convert/PictureConverter.h"

namespace vistrelle {

std::string PictureEngine() {
    return {};
}

PictureOutcome ConvertPicture(const std::string&, bool browsersShow, std::uint32_t,
                              const std::string&, const std::function<void()>&, const SmallPicture&,
                              const DecodeAdmission&) {
    PictureOutcome outcome;
    if (browsersShow) {
        outcome.kind = PictureOutcome::Kind::Fits;
    } else {
        outcome.why = "this build has no libvips to convert it with";
    }
    return outcome;
}

} // namespace vistrelle
