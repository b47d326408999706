#include "slideshow/PageStyle.h"

#include <array>
#include <string_view>

namespace vistrelle {

namespace {

// What every page shares: the page is the window, the slide takes the room the caption leaves
// (flex), and the medium is centred in it by the absolute-position centring that sizes a
// picture by its own ratio. The fade starts only where the system does not ask for reduced
// motion; its length is the main element's own style. What only the script shows (its
// controls, a clip's note) is styled by the script.
constexpr std::string_view kShared =
    "html,body{height:100%;margin:0}"
    "body{display:flex;flex-direction:column;font:16px/1.3 sans-serif}"
    "main{flex:1 1 0;min-height:0;display:flex;flex-direction:column}"
    ".slide{display:block;position:relative;flex:1 1 0;min-height:0}"
    ".slide>img,.slide>video{position:absolute;inset:0;margin:auto;max-width:100%;"
    "max-height:100%;box-sizing:border-box}"
    ".name{margin:0;padding:.3em;text-align:center;font-weight:bold;overflow-wrap:anywhere}"
    "a:focus-visible{outline:3px solid #06c;outline-offset:-3px}"
    "@media (prefers-reduced-motion:no-preference){.fade{animation-name:fade}}"
    "@keyframes fade{from{opacity:0}}";

// Where the script runs, a move from one page of the show to the next keeps the old page on
// the screen, fully opaque, until the script sees the new page's picture ready to paint and
// cuts to it (a view transition used as a hold, not as a cross-fade); the hold's length is the
// bound for a picture that never gets ready. Opened as files, every page is an origin of its
// own, and without this Chromium paints the new page's bare background for a frame or three
// while it decodes a large picture. Without scripts nothing would cut early, so no hold.
constexpr std::string_view kHold = "@media (scripting:enabled){@view-transition{navigation:auto}}"
                                   "::view-transition-old(root){animation:hold .4s}"
                                   "::view-transition-new(root){animation:none;opacity:0}"
                                   "@keyframes hold{to{opacity:1}}";

// A clip page's link on, for a browser without scripts.
constexpr std::string_view kOnward = ".onward{margin:0;padding:.3em;text-align:center}";

// A fitted picture fills the slide, shown whole inside it at its own ratio.
constexpr std::string_view kFit = ".slide>img{width:100%;height:100%;object-fit:contain}";

// By position of cmbMediaSize. The player shows its clip whole inside its box (a video's
// object-fit is contain), so a box of another shape never distorts it. Half and double size
// need the clip's own size, which the script sets once the clip's data is known.
constexpr std::array<std::string_view, 8> kVideoSizes = {
    "",                                     // Default: own size, scaled down to fit
    "",                                     // Half size (the script's)
    "",                                     // Double Size (the script's)
    ".slide>video{width:100%;height:100%}", // Full screen
    ".slide>video{width:100%;height:100%}", // Fit in
    ".slide>video{width:25%;height:25%}",   // 1/16 screen
    ".slide>video{width:50%;height:50%}",   // 1/4 screen
    ".slide>video{width:71%;height:71%}",   // 1/2 screen
};

void Open(std::string& page, bool hold) {
    page += "<style>";
    page += kShared;
    if (hold) {
        page += kHold;
    }
}

} // namespace

void AppendPictureStyle(std::string& page, bool fit, bool hold) {
    Open(page, hold);
    if (fit) {
        page += kFit;
    }
    page += "</style>";
}

void AppendVideoStyle(std::string& page, int mediaSize, bool hold) {
    Open(page, hold);
    page += kOnward;
    if (mediaSize >= 0 && static_cast<std::size_t>(mediaSize) < kVideoSizes.size()) {
        page += kVideoSizes[static_cast<std::size_t>(mediaSize)];
    }
    page += "</style>";
}

void AppendClosingStyle(std::string& page) {
    page += "<style>";
    page += kHold;
    page += "</style>";
}

} // namespace vistrelle
