#include "slideshow/VideoFallback.h"

#include "slideshow/HtmlText.h"

namespace vistrelle {

namespace {

// Runs where the fallback is what the browser shows (a browser that runs the player object
// does not lay it out, and an old one has no HTML5 media). It starts at the page's load, or as
// soon as the player gets its place on the page if the browser decides on the fallback only
// later. Playback with sound is tried first, and a browser that refuses to start sound without
// a click gets the clip muted, so the show never waits for a blocked start. A clip that cannot
// play shows the note and, when the note carries a time, moves on by the same refresh that a
// picture page uses. The next page is the note's last link, so the script holds nothing of
// the slide.
constexpr std::string_view kScript =
    "<script>(function () {"
    "var video = document.getElementById(\"VideoFallback\");"
    "var note = document.getElementById(\"VideoNote\");"
    "if (!video || !note || !video.play || !window.addEventListener) return;"
    "var links = note.getElementsByTagName(\"a\");"
    "var next = links[links.length - 1];"
    "var failed = false;"
    "var started = false;"
    "function fail() {"
    "if (failed) return;"
    "failed = true;"
    "note.style.display = \"\";"
    "var wait = note.getAttribute(\"data-wait\");"
    "if (wait === null) return;"
    "var refresh = document.createElement(\"meta\");"
    "refresh.httpEquiv = \"refresh\";"
    "refresh.content = wait + \"; URL=\" + next.getAttribute(\"href\");"
    "document.getElementsByTagName(\"head\")[0].appendChild(refresh);"
    "}"
    "video.addEventListener(\"ended\", function () { location.href = next.href; });"
    "video.addEventListener(\"error\", fail);"
    "function start() {"
    "if (started || !video.getClientRects().length) return;"
    "started = true;"
    "var playing = video.play();"
    "if (!playing) return;"
    "playing.catch(function (error) {"
    "if (error.name !== \"NotAllowedError\") { fail(); return; }"
    "video.muted = true;"
    "video.play().catch(fail);"
    "});"
    "}"
    "window.addEventListener(\"load\", start);"
    "if (window.ResizeObserver) new ResizeObserver(start).observe(video);"
    "})();</script>";

} // namespace

void AppendVideoFallback(std::string& page, const VideoFallbackSlide& slide) {
    page += "<video id=\"VideoFallback\" src=\"";
    AppendText(page, slide.mediaPath, TextContext::Address);
    page += "\" controls preload=\"none\" style=\"max-width:100%\"></video>"
            "<div id=\"VideoNote\" style=\"display:none\"";
    if (slide.autoMoveSeconds) {
        // An attribute value, so escaped as names are; the browser reads back the text as typed.
        page += " data-wait=\"";
        AppendText(page, *slide.autoMoveSeconds, TextContext::Name);
        page += '"';
    }
    page += ">This browser cannot play <a href=\"";
    AppendText(page, slide.mediaPath, TextContext::Address);
    page += "\">";
    AppendText(page, slide.fileName, TextContext::Name);
    page += "</a>. Open it in a media player, or go on to the <a href=\"show";
    page += slide.nextPage;
    page += ".html\">next slide</a>.</div>";
    page += kScript;
}

} // namespace vistrelle
