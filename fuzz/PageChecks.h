#pragma once

#include "fuzz/FuzzInput.h"

namespace vistrelle::fuzz {

// Each check aborts with a message, so that the fuzzer keeps the input, when a page breaks a
// rule.

// With the case's own settings and media path: the page is single-byte windows-1252 with CR LF
// only where the format has line breaks, and the path added no raw " < or > to it.
void CheckAnySlidePage(const FuzzCase& c);

// With plain settings and the case's bytes as a file name in a folder: the title, alternative
// text, caption and the player's Filename read back as the name, and the picture's address
// leads a browser to that very file.
void CheckNamesReadBack(const FuzzCase& c);

// The closing page and the player block: fixed texts, checked as such.
void CheckFixedTexts(int mediaSize);

} // namespace vistrelle::fuzz
