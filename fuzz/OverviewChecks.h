#pragma once

#include "fuzz/FuzzInput.h"

namespace vistrelle::fuzz {

// An overview page with the case's bytes as a picture's name and address and as a clip's
// name: the page is single-byte windows-1252 with CR LF only where the format has line
// breaks, its markup is the format's whatever the names hold, the names read back as they
// are, and the picture's address leads a browser to that very file.
void CheckOverviewPage(const FuzzCase& c);

} // namespace vistrelle::fuzz
