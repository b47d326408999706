#pragma once

// Reads a page's text back the way a browser does, to check what the page builder wrote
// against what it was given. Written apart from the builder's own encoder on purpose.

#include <optional>
#include <string>
#include <string_view>

namespace vistrelle::fuzz {

// The characters that `text`, a piece of a windows-1252 page, stands for: its bytes read as
// windows-1252 and the references &amp; &lt; &gt; &quot; and &#N; resolved. With `asBrowser`,
// &#128; to &#159; are read as the windows-1252 characters of those bytes, as HTML has it.
// Nothing when the text holds what a file name must never become in a page: a raw " < or >,
// an & that starts no reference, a control character other than tab, or a byte that
// windows-1252 leaves undefined.
std::optional<std::u32string> ReadPageText(std::string_view text, bool asBrowser);

// The characters a file name stands for when shown: its well-formed UTF-8 sequences, and
// U+FFFD for every byte that is not part of one, for a zero byte, and for the C1 controls
// that a page's references would turn into windows-1252 characters.
std::u32string NameCharacters(std::string_view bytes);

std::string Utf8(std::u32string_view text);

// Each %XX read back to its byte; nothing for a % without two hex digits after it.
std::optional<std::string> PercentDecoded(std::string_view text);

} // namespace vistrelle::fuzz
