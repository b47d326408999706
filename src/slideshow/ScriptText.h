#pragma once

#include "slideshow/HtmlText.h"

#include <string>
#include <string_view>

namespace vistrelle {

// Appends `utf8` (which need not be valid UTF-8) to `script` as a JavaScript string literal in
// double quotes whose value is exactly what a page's attribute holding the same text in the
// same context reads as: the same address for the browser to ask for, the same name to show.
// ASCII only: every other character, the quotes, the backslash, & < > and every control
// character are \u escapes, so no name can end the string or the script it stands in.
void AppendScriptString(std::string& script, std::string_view utf8, TextContext context);

} // namespace vistrelle
