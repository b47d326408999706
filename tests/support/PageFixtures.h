/*
 * Builds expected HTML pages as strings, from constant fragments and a few fields per page. For
 * today's format, PicturePage turns a WindowPage into a TodaySlide and hands it to TodayPage,
 * while TodayClosingPage joins the same head and script fragments by itself. The fragments leave
 * tags open for the next piece to close, so they fit together only in the order used here. Slides
 * count from 1 but page files from 0, so slide 1 is show0.html and the closing page of a run of
 * three is show3.html. Nothing here escapes or pads: every string goes in as the caller gives it.
 */
#pragma once

#include <string>

namespace vistrelle::test {

// The expected page texts, written out here by hand rather than derived from the code under
// test, so a change to any byte of the format shows.

// The folder of the worked examples as this system writes paths: C:\Pics\ on Windows, where
// the pages carry the path exactly so, and /Pics/ elsewhere.
#ifdef _WIN32
inline const std::string kPics = "C:\\Pics\\";
#else
inline const std::string kPics = "/Pics/";
#endif

// Stops inside the head, so whatever follows it has to supply the title and close the head.
inline const std::string kHead =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">";

// The lowercase opening and uppercase closing tag of the paragraph are part of the expected bytes,
// as is the CR LF at the end.
inline const std::string kClosingPage =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
    "charset=windows-1252\"><title>END OF SLIDESHOW</title></head>\r\n"
    "<body><p>You have reached the end of the slideshow.</P></body></html>\r\n";

// The 58 PARAM elements with DisplaySize `size` and Filename `file`.
inline std::string PlayerParams(const std::string& size, const std::string& file) {
    // Everything is one line without CR LF; PlayerBlock adds the line breaks around it.
    return "<PARAM NAME=\"AudioStream\" VALUE=\"-1\"><PARAM NAME=\"AutoSize\" VALUE=\"-1\">"
           "<PARAM NAME=\"AutoStart\" VALUE=\"-1\"><PARAM NAME=\"AnimationAtStart\" VALUE=\"-1\">"
           "<PARAM NAME=\"AllowScan\" VALUE=\"-1\"><PARAM NAME=\"AllowChangeDisplaySize\" "
           "VALUE=\"-1\"><PARAM NAME=\"AutoRewind\" VALUE=\"0\"><PARAM NAME=\"Balance\" "
           "VALUE=\"0\"><PARAM NAME=\"BaseURL\" VALUE=\"\"><PARAM NAME=\"BufferingTime\" "
           "VALUE=\"3\"><PARAM NAME=\"CaptioningID\" VALUE=\"\"><PARAM NAME=\"ClickToPlay\" "
           "VALUE=\"-1\"><PARAM NAME=\"CursorType\" VALUE=\"0\"><PARAM NAME=\"CurrentPosition\" "
           "VALUE=\"-1\"><PARAM NAME=\"CurrentMarker\" VALUE=\"0\"><PARAM NAME=\"DefaultFrame\" "
           "VALUE=\"\"><PARAM NAME=\"DisplayBackColor\" VALUE=\"0\"><PARAM "
           "NAME=\"DisplayForeColor\" VALUE=\"16777215\"><PARAM NAME=\"DisplayMode\" "
           "VALUE=\"0\"><PARAM NAME=\"DisplaySize\" VALUE=\"" +
           size +
           "\"><PARAM NAME=\"Enabled\" VALUE=\"-1\"><PARAM NAME=\"EnableContextMenu\" "
           "VALUE=\"0\"><PARAM NAME=\"EnablePositionControls\" VALUE=\"-1\"><PARAM "
           "NAME=\"EnableFullScreenControls\" VALUE=\"-1\"><PARAM NAME=\"EnableTracker\" "
           "VALUE=\"-1\"><PARAM NAME=\"Filename\" VALUE=\"" +
           file +
           "\"><PARAM NAME=\"InvokeURLs\" VALUE=\"0\"><PARAM NAME=\"Language\" VALUE=\"-1\">"
           "<PARAM NAME=\"Mute\" VALUE=\"0\"><PARAM NAME=\"PlayCount\" VALUE=\"1\"><PARAM "
           "NAME=\"PreviewMode\" VALUE=\"0\"><PARAM NAME=\"Rate\" VALUE=\"1\"><PARAM "
           "NAME=\"SAMILang\" VALUE=\"\"><PARAM NAME=\"SAMIStyle\" VALUE=\"\"><PARAM "
           "NAME=\"SAMIFileName\" VALUE=\"\"><PARAM NAME=\"SelectionStart\" VALUE=\"-1\"><PARAM "
           "NAME=\"SelectionEnd\" VALUE=\"-1\"><PARAM NAME=\"SendOpenStateChangeEvents\" "
           "VALUE=\"-1\"><PARAM NAME=\"SendWarningEvents\" VALUE=\"-1\"><PARAM "
           "NAME=\"SendErrorEvents\" VALUE=\"-1\"><PARAM NAME=\"SendKeyboardEvents\" "
           "VALUE=\"0\"><PARAM NAME=\"SendMouseClickEvents\" VALUE=\"0\"><PARAM "
           "NAME=\"SendMouseMoveEvents\" VALUE=\"0\"><PARAM NAME=\"SendPlayStateChangeEvents\" "
           "VALUE=\"-1\"><PARAM NAME=\"ShowCaptioning\" VALUE=\"0\"><PARAM NAME=\"ShowControls\" "
           "VALUE=\"-1\"><PARAM NAME=\"ShowAudioControls\" VALUE=\"-1\"><PARAM "
           "NAME=\"ShowDisplay\" VALUE=\"0\"><PARAM NAME=\"ShowGotoBar\" VALUE=\"0\"><PARAM "
           "NAME=\"ShowPositionControls\" VALUE=\"0\"><PARAM NAME=\"ShowStatusBar\" "
           "VALUE=\"0\"><PARAM NAME=\"ShowTracker\" VALUE=\"-1\"><PARAM "
           "NAME=\"TransparentAtStart\" VALUE=\"0\"><PARAM NAME=\"VideoBorderWidth\" "
           "VALUE=\"0\"><PARAM NAME=\"VideoBorderColor\" VALUE=\"0\"><PARAM "
           "NAME=\"VideoBorder3D\" VALUE=\"0\"><PARAM NAME=\"Volume\" VALUE=\"-90\"><PARAM "
           "NAME=\"WindowlessVideo\" VALUE=\"0\">";
}

// The whole player element: the parameters stand on a line of their own between the tags, and no
// line break follows the closing tag, so a caller adds one where the page has it.
inline std::string PlayerBlock(const std::string& size, const std::string& file) {
    return "<OBJECT ID=\"MediaPlayer1\" CLASSID=\"CLSID:22D6F312-B0F6-11D0-94AB-0080C74C7E95\">"
           "\r\n" +
           PlayerParams(size, file) + "\r\n</OBJECT>";
}

// Pages for today's browsers.
inline const std::string kTodayHead =
    "<!DOCTYPE html>\r\n<html lang=\"en\"><head><meta charset=\"windows-1252\"><meta "
    "name=\"viewport\" content=\"width=device-width,initial-scale=1\">";

// The style sheet's part that every slide page has.
inline const std::string kTodayStyle =
    "<style>html,body{height:100%;margin:0}"
    "body{display:flex;flex-direction:column;font:16px/1.3 sans-serif}"
    "main{flex:1 1 0;min-height:0;display:flex;flex-direction:column}"
    ".slide{display:block;position:relative;flex:1 1 0;min-height:0}"
    ".slide>img,.slide>video{position:absolute;inset:0;margin:auto;max-width:100%;"
    "max-height:100%;box-sizing:border-box}"
    ".name{margin:0;padding:.3em;text-align:center;font-weight:bold;overflow-wrap:anywhere}"
    "a:focus-visible{outline:3px solid #06c;outline-offset:-3px}"
    "@media (prefers-reduced-motion:no-preference){.fade{animation-name:fade}}"
    "@keyframes fade{from{opacity:0}}";

// What the style sheet of a show without the fade adds, and the closing page's whole sheet.
inline const std::string kTodayHold =
    "@media (scripting:enabled){@view-transition{navigation:auto}}"
    "::view-transition-old(root){animation:hold .4s}"
    "::view-transition-new(root){animation:none;opacity:0}"
    "@keyframes hold{to{opacity:1}}";

// Closes the head as well, so it has to be the last piece of the head, after the style sheet's
// closing tag.
inline const std::string kTodayScript = "<script src=\"slideshow.js\" defer></script></head>\r\n";

// One slide page of today's format. Numbers are the padded page numbers; texts are as the
// page writes them (escaped); an empty `previous`, `nextMedia`, `nextClip`, `wait` or `fade`
// leaves its part out.
struct TodaySlide {
    // Counted from 1 and shown unpadded in the title; the defaults describe the only slide of a
    // run, show0.html, followed by the closing page show1.html.
    int number = 1;
    int count = 1;
    std::string name;
    std::string address;
    // The digits between "show" and ".html", kept as text so that leading zeros survive; on the
    // last slide it equals `closing`.
    std::string next = "1";
    std::string previous;
    std::string first = "0";
    std::string closing = "1";
    std::string nextMedia; // a picture's
    // Unlike `nextMedia`, this makes no prefetch link, only an attribute on the body.
    std::string nextClip;  // data-ahead
    // A picture page carries it twice, in the refresh and in data-wait; a clip's page only in
    // data-wait.
    std::string wait = "12";
    // Whole seconds, because TodayPage appends ".0" for the Page-Enter effect: "3" gives
    // "Duration=3.0" there and "3s" in the animation.
    std::string fade = "3";
    // Goes into bgcolor as it stands, without a leading #.
    std::string background = "FFFFFF";
    std::string border = "0"; // pictures
    std::string sizeRule;     // the style sheet's last rule
    std::string scale;        // clips: data-scale
    bool caption = false;
};

// Appends each part in the order of the page's bytes, so moving a block changes the expected text
// even where a browser would show the same page.
inline std::string TodayPage(const TodaySlide& p, bool video) {
    std::string page = kTodayHead;
    if (!video && !p.wait.empty()) {
        // The refresh sits in a noscript element, so it moves the show on only where scripts are
        // off.
        page += "<noscript><meta http-equiv=\"refresh\" content=\"" + p.wait + "; URL=show" +
                p.next + ".html\"></noscript>";
    }
    if (!p.fade.empty()) {
        page += "<meta http-equiv=\"Page-Enter\" content=\"revealTrans(Duration=" + p.fade +
                ".0,Transition=23)\">";
    }
    page += "<title>Slide " + std::to_string(p.number) + " of " + std::to_string(p.count) + " - " +
            p.name + "</title>";
    if (!p.previous.empty()) {
        page += "<link rel=\"prev\" href=\"show" + p.previous + ".html\">";
    }
    // The next page is named twice, once as the link relation and once to be prefetched; this part
    // is unconditional because the last slide leads to the closing page.
    page += "<link rel=\"next\" href=\"show" + p.next +
            ".html\"><link rel=\"prefetch\" href=\"show" + p.next + ".html\">";
    if (!p.nextMedia.empty()) {
        page += "<link rel=\"prefetch\" href=\"" + p.nextMedia + "\" as=\"image\">";
    }
    // kTodayStyle opened the style element and it is closed here, after the optional rules;
    // `sizeRule` comes last, so it wins over earlier rules of equal weight. The slide index on the
    // body counts from 0: slide 3 gives data-slide="2".
    page += kTodayStyle + (p.fade.empty() ? kTodayHold : "") +
            (video ? ".onward{margin:0;padding:.3em;text-align:center}" : "") + p.sizeRule +
            "</style>" + kTodayScript + "<body bgcolor=\"" + p.background + "\" data-first=\"show" +
            p.first + ".html\" data-last=\"show" + p.closing + ".html\" data-slide=\"" +
            std::to_string(p.number - 1) + "\"";
    if (!p.wait.empty()) {
        page += " data-wait=\"" + p.wait + "\"";
    }
    if (!p.nextClip.empty()) {
        page += " data-ahead=\"" + p.nextClip + "\"";
    }
    page += "><main";
    // The class only names the animation, and only where the reader has not asked for reduced
    // motion; the duration has to come from this inline style.
    if (!p.fade.empty()) {
        page += " class=\"fade\" style=\"animation-duration:" + p.fade + "s\"";
    }
    page += ">";
    if (video) {
        // A clip is not wrapped in a link as a picture is, and its page has no refresh, so the
        // noscript paragraph gives the way on without scripts. The hidden note repeats the address
        // and name for a browser that cannot play the clip.
        page += "<div class=\"slide\"" +
                (p.scale.empty() ? "" : " data-scale=\"" + p.scale + "\"") + "><video src=\"" +
                p.address +
                "\" controls playsinline preload=\"auto\"></video><p class=\"note\" hidden>This "
                "browser cannot play <a href=\"" +
                p.address + "\">" + p.name +
                "</a>. Open it in a media player, or go on to the <a href=\"show" + p.next +
                ".html\">next slide</a>.</p></div><noscript><p class=\"onward\"><a href=\"show" +
                p.next + ".html\">Next slide</a></p></noscript>";
    } else {
        page += "<a class=\"slide\" href=\"show" + p.next +
                ".html\" aria-label=\"Next slide\"><img src=\"" + p.address + "\" alt=\"" + p.name +
                "\" border=\"" + p.border + "\"></a>";
    }
    // Applies to pictures and clips alike, after the slide and still inside main.
    if (p.caption) {
        page += "<p class=\"name\">" + p.name + "</p>";
    }
    return page + "</main></body></html>\r\n";
}

// A fitted picture's rule.
inline const std::string kTodayFit = ".slide>img{width:100%;height:100%;object-fit:contain}";

// The closing page of today's format; "Start again" when the run made a slide.
inline std::string TodayClosingPage(const std::string& own, const std::string& first,
                                    const std::string& previous) {
    // An empty `previous` stands for a run without slides and drops both the prev link and "Start
    // again". After three slides the arguments are own "3", first "0" and previous "2".
    std::string page = kTodayHead + "<title>END OF SLIDESHOW</title>";
    if (!previous.empty()) {
        page += "<link rel=\"prev\" href=\"show" + previous + ".html\">";
    }
    // kTodayHold has no style tags of its own, so they are added here; data-last names this very
    // page.
    page += "<style>" + kTodayHold + "</style>" + kTodayScript + "<body data-first=\"show" + first +
            ".html\" data-last=\"show" + own +
            ".html\"><p>You have reached the end of the slideshow.</p>";
    if (!previous.empty()) {
        page += "<p><a href=\"show" + first + ".html\">Start again</a></p>";
    }
    // ClosingPageWithOverview looks for the last </body> to insert its link, so this tail has to
    // keep that tag.
    return page + "</body></html>\r\n";
}

// A slide of a run clicked in one of the windows.
struct WindowPage {
    // Counted from 1; like `count` it has no default, so a WindowPage declared without an
    // initialiser leaves both indeterminate.
    int number;
    int count;
    std::string name;
    std::string path;
    std::string
        nextPath; // the next slide's file, fetched ahead; empty when the closing page is next
    std::string background = "FFFFFF";
    bool caption = false;
};

// A picture page of today's format with the windows' starting settings, written out whole.
inline std::string PicturePage(const WindowPage& p) {
    // Fields not set below keep TodaySlide's defaults: a wait of 12, a fade of 3, first page 0 and
    // border 0.
    TodaySlide slide;
    slide.number = p.number;
    slide.count = p.count;
    slide.name = p.name;
    slide.address = p.path;
    // The slide's number is also its next page's, as files count from 0: slide 3 is show2.html, so
    // next is "3" and previous "1". Slide 1 has no previous. These numbers are unpadded, so a run
    // with padded page names needs TodayPage directly.
    slide.next = std::to_string(p.number);
    slide.previous = p.number > 1 ? std::to_string(p.number - 2) : "";
    slide.closing = std::to_string(p.count);
    // Written as an image prefetch whatever the file is, since `nextClip` stays empty here.
    slide.nextMedia = p.nextPath;
    slide.background = p.background;
    slide.sizeRule = kTodayFit;
    slide.caption = p.caption;
    return TodayPage(slide, false);
}

} // namespace vistrelle::test
