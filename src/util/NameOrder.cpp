/*
 * Walks two names in step, a character or a whole digit run at a time, and lets the first
 * difference decide; NameLess() turns to plain byte order only when that walk finds none.
 */
#include "util/NameOrder.h"

#include "util/AsciiCase.h"

namespace vistrelle {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Bytes compare unsigned, so UTF-8 sorts after ASCII.
unsigned char Fold(char c) {
    return static_cast<unsigned char>(FoldAscii(c));
}

// Negative, zero or positive, without the final byte-order tie break.
int CompareNatural(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t endA = i;
            std::size_t endB = j;
            while (endA < a.size() && IsDigit(a[endA])) {
                ++endA;
            }
            while (endB < b.size() && IsDigit(b[endB])) {
                ++endB;
            }
            // Compare values without leading zeros: first by length, then digit by digit.
            std::size_t startA = i;
            std::size_t startB = j;
            // Stops at the run's last digit, so "000" keeps one zero and equals "0".
            while (startA + 1 < endA && a[startA] == '0') {
                ++startA;
            }
            while (startB + 1 < endB && b[startB] == '0') {
                ++startB;
            }
            const std::size_t lengthA = endA - startA;
            const std::size_t lengthB = endB - startB;
            // With leading zeros gone, the longer run is the larger number: "10" follows "9" by
            // length alone. Nothing is converted to an integer, so long runs cannot overflow.
            if (lengthA != lengthB) {
                return lengthA < lengthB ? -1 : 1;
            }
            const int digits = a.substr(startA, lengthA).compare(b.substr(startB, lengthB));
            if (digits != 0) {
                return digits;
            }
            // Equal values can differ in length, as "007" and "7" do, so each side skips its own
            // run.
            i = endA;
            j = endB;
            continue;
        }
        const unsigned char x = Fold(a[i]);
        const unsigned char y = Fold(b[j]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
        ++i;
        ++j;
    }
    const bool aDone = i == a.size();
    const bool bDone = j == b.size();
    if (aDone && bDone) {
        return 0;
    }
    // The name that ends first comes first: "img" before "img2".
    return aDone ? -1 : 1;
}

} // namespace

bool NameLess(std::string_view left, std::string_view right) {
    const int order = CompareNatural(left, right);
    if (order != 0) {
        return order < 0;
    }
    // "a01" and "a1" tie above; here '0' is below '1', so "a01" comes first.
    return left < right;
}

} // namespace vistrelle
