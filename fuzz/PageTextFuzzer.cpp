// libFuzzer entry point: one slide page and one overview page per input, built from file names of
// any bytes and setting texts of any bytes, checked by the rules every page must keep.
#include "fuzz/FuzzInput.h"
#include "fuzz/OverviewChecks.h"
#include "fuzz/PageChecks.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vistrelle::fuzz;
    const FuzzCase c = ReadFuzzCase(data, size);
    CheckAnySlidePage(c);
    CheckNamesReadBack(c);
    CheckFixedTexts(c.mediaSize);
    CheckOverviewPage(c);
    return 0;
}
