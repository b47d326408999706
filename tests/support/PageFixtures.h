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

inline const std::string kHead =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">";

inline const std::string kClosingPage =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
    "charset=windows-1252\"><title>END OF SLIDESHOW</title></head>\r\n"
    "<body><p>You have reached the end of the slideshow.</P></body></html>\r\n";

// The 58 PARAM elements with DisplaySize `size` and Filename `file`.
inline std::string PlayerParams(const std::string& size, const std::string& file) {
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

inline std::string PlayerBlock(const std::string& size, const std::string& file) {
    return "<OBJECT ID=\"MediaPlayer1\" CLASSID=\"CLSID:22D6F312-B0F6-11D0-94AB-0080C74C7E95\">"
           "\r\n" +
           PlayerParams(size, file) + "\r\n</OBJECT>";
}

// The HTML5 player that default pages put just before the player object's end tag.
// `address` and `name` as the page writes them (escaped); `wait` is the data-wait value, or
// null when picture pages do not switch on by themselves.
inline std::string VideoFallback(const std::string& address, const std::string& name,
                                 const std::string& next, const char* wait) {
    const std::string waitAttribute = wait ? std::string(" data-wait=\"") + wait + "\"" : "";
    return "<video id=\"VideoFallback\" src=\"" + address +
           "\" controls preload=\"none\" style=\"max-width:100%\"></video>"
           "<div id=\"VideoNote\" style=\"display:none\"" +
           waitAttribute + ">This browser cannot play <a href=\"" + address + "\">" + name +
           "</a>. Open it in a media player, or go on to the <a href=\"show" + next +
           ".html\">next slide</a>.</div>"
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
}

// The player block with the fallback inside it, as default pages write it.
inline std::string PlayerBlockWithFallback(const std::string& size, const std::string& file,
                                           const std::string& fallback) {
    const std::string block = PlayerBlock(size, file);
    return block.substr(0, block.size() - 9) + fallback + "</OBJECT>";
}

} // namespace vistrelle::test
