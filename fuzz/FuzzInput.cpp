/*
 * Turns the fuzzer's raw bytes into a slide page case and serves that case to the page builder as
 * its settings. ReadFuzzCase consumes the bytes strictly in order through one ByteReader, so
 * moving a read changes the meaning of all later bytes. FuzzSettings holds a reference, so the
 * case must outlive it.
 */
#include "fuzz/FuzzInput.h"

#include <string_view>

namespace vistrelle::fuzz {

namespace {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }

    // Low byte first: 0x34 then 0x12 gives 0x1234.
    std::uint16_t Word() {
        const std::uint16_t low = Byte();
        return static_cast<std::uint16_t>(low | (Byte() << 8));
    }

    // Cuts the length to what is left; at_ never passes size_, so the subtraction cannot wrap.
    std::string Text(std::size_t length) {
        const std::size_t available = size_ - at_ < length ? size_ - at_ : length;
        std::string text(reinterpret_cast<const char*>(data_ + at_), available);
        at_ += available;
        return text;
    }

    std::string Rest() { return Text(size_ - at_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

constexpr std::array<std::string_view, 4> kSizeAttributes = {"", " width=100%", " height=100%",
                                                             " width=100% height=100%"};

} // namespace

FuzzCase ReadFuzzCase(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    FuzzCase c;
    // For example, 0xE7 gives autoMove 3, useTrans 1, includeFilename 2 and the last of the four
    // size attributes.
    const std::uint8_t checks = in.Byte();
    c.autoMove = checks & 3;
    c.useTrans = (checks >> 2) & 3;
    c.includeFilename = (checks >> 4) & 3;
    c.sizeAttributes = kSizeAttributes[checks >> 6];
    // Byte 0 gives -1, 8 gives 7, and 9 starts again at -1.
    c.mediaSize = in.Byte() % 9 - 1;
    c.number = 1 + in.Word();
    // Built on the number, so the count is never below it; at most 131071.
    c.count = c.number + in.Word();
    c.rotation = in.Text(in.Byte());
    c.transition = in.Text(in.Byte());
    c.bgColor = in.Text(in.Byte());
    c.borderSize = in.Text(in.Byte());
    c.mediaPath = in.Rest();
    return c;
}

std::string NextPageText(const FuzzCase& c) {
    const std::string digits = std::to_string(c.number);
    const std::size_t width = std::to_string(c.count).size();
    // Number 7 of 120 gives "007"; the comparison keeps the unsigned difference from wrapping if a
    // case has the longer number.
    return std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

int FuzzSettings::Value(CheckBox box) {
    switch (box) {
    case CheckBox::chkAutoMove:
        return case_.autoMove;
    case CheckBox::chkUseTrans:
        return case_.useTrans;
    case CheckBox::chkIncludeFilenameInSlide:
        return case_.includeFilename;
    default:
        return 0;
    }
}

std::string FuzzSettings::Text(TextField field) {
    switch (field) {
    case TextField::txtRotationDuration:
        return case_.rotation;
    case TextField::txtTransitionDuration:
        return case_.transition;
    case TextField::txtBGColor:
        return case_.bgColor;
    case TextField::txtBorderSize:
        return case_.borderSize;
    default:
        return {};
    }
}

} // namespace vistrelle::fuzz
