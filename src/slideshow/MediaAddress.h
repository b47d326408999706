#pragma once

#include <string>
#include <string_view>

namespace vistrelle {

// The address that a page in `outputFolder` gives for `mediaPath`, as text for
// AppendText(..., TextContext::Address). A file inside the output folder (a copy, or a
// media file that already lives there) is named relative to the pages, with "/" between its
// folders, so the folder still works copied elsewhere or served by a web server; any other
// file keeps its absolute path, as platform::AddressPath gives it. A relative address whose
// first part holds a ":" starts with "./", as a browser would read "c:x.jpg" as the scheme
// "c:". A path that climbs out again ("..") is not taken as inside.
std::string MediaAddress(std::string_view outputFolder, std::string_view mediaPath);

} // namespace vistrelle
