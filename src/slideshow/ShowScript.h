#pragma once

#include <string_view>

namespace vistrelle {

// The one script of a show for today's browsers, written once per run beside the pages, which
// load it by this name. It holds nothing of any slide: what it needs (the next and previous
// pages, the first and the closing page, the time a slide stays) it reads from the page's
// links and attributes, and it puts file names back only as text. ASCII only, so the page's
// windows-1252 reads it as it is. Its text is the JavaScript of script/, joined by the build
// (cmake/EmbedScript.cmake).
inline constexpr std::string_view kShowScriptName = "slideshow.js";

std::string_view ShowScriptText();

} // namespace vistrelle
