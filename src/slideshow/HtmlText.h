#pragma once

#include <string>
#include <string_view>

namespace vistrelle {

// How a value goes into a windows-1252 page. Every context writes characters that the code
// page lacks as &#N; and control characters (which would break the page's lines) as
// references too, so a page is always one byte per character with CR LF only where the
// format puts it.
enum class TextContext {
    // A setting typed by the user: otherwise exactly as typed.
    Setting,
    // A file name or path shown as text or attribute value: & < > " become entities, and a
    // byte that is not UTF-8 becomes &#65533;.
    Name,
    // A file path used as the picture's address: as Name, and % # ? (and a backslash, which a
    // browser reads as a separator) are percent-escaped so the browser asks for that very file;
    // bytes that are not UTF-8, and control characters (tab included, which a browser would
    // drop from the address, and the C1 controls, as their UTF-8 bytes), are written as %XX.
    Address,
};

// Appends `utf8` (which need not be valid UTF-8) to `page` as windows-1252 bytes.
void AppendText(std::string& page, std::string_view utf8, TextContext context);

// The character that a windows-1252 page's byte stands for (a browser reads the bytes 0x80 to
// 0x9F that the code page leaves out as the C1 control of that number).
char32_t Windows1252Character(unsigned char byte);

} // namespace vistrelle
