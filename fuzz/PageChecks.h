#pragma once

#include "fuzz/FuzzInput.h"

namespace vistrelle::fuzz {

// Each check aborts with a message, so that the fuzzer keeps the input, when a page breaks a
// rule.

// In both formats, with the case's own settings and media path: the page is single-byte
// windows-1252 with CR LF only where the format has line breaks, and the path added no raw
// " < or > to it; in today's format the setting texts added none either.
void CheckAnySlidePage(const FuzzCase& c);

// With plain settings and the case's bytes as a file name in a folder, in both formats: the
// title, alternative text, caption, the player's Filename and the note's link text read back
// as the name, and every address of the file (the picture, the clip, the next picture
// fetched ahead) leads a browser to that very file.
void CheckNamesReadBack(const FuzzCase& c);

// The closing page and the player block: fixed texts, checked as such.
void CheckFixedTexts(int mediaSize);

} // namespace vistrelle::fuzz
