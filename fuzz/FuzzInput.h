#pragma once

#include "util/Settings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace vistrelle::fuzz {

// One slide page to build, read from the fuzzer's bytes:
//   byte 0      check box values (two bits each: chkAutoMove, chkUseTrans,
//               chkIncludeFilenameInSlide, so 2 and 3 occur too) and, in the top two bits, the
//               size attributes
//   byte 1      the selected position of cmbMediaSize, -1 to 7
//   bytes 2-5   the slide number and how far the count lies beyond it (16 bits each)
//   then        txtRotationDuration, txtTransitionDuration, txtBGColor and txtBorderSize,
//               each as one length byte and that many bytes
//   the rest    the media path, any bytes
// Missing bytes read as zero, missing texts as empty.
struct FuzzCase {
    int autoMove = 0;
    int useTrans = 0;
    int includeFilename = 0;
    std::string sizeAttributes;
    int mediaSize = 0;
    std::int32_t number = 1;
    std::int32_t count = 1;
    std::string rotation;
    std::string transition;
    std::string bgColor;
    std::string borderSize;
    std::string mediaPath;
};

FuzzCase ReadFuzzCase(const std::uint8_t* data, std::size_t size);

// The next page's number text, padded with zeros to the digits of the count.
std::string NextPageText(const FuzzCase& c);

// Answers every question of the page builder from a FuzzCase; the same answer each time.
class FuzzSettings : public SettingsReader {
public:
    explicit FuzzSettings(const FuzzCase& c) : case_(c) {}

    int Value(CheckBox box) override;
    std::string Text(TextField field) override;
    int MediaSizeIndex() override { return case_.mediaSize; }

private:
    const FuzzCase& case_;
};

} // namespace vistrelle::fuzz
