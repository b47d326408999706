#include "slideshow/TodayPage.h"

#include "slideshow/FileTools.h"
#include "slideshow/HtmlText.h"
#include "slideshow/PageStyle.h"
#include "slideshow/ShowScript.h"
#include "util/FieldText.h"

#include <optional>

namespace vistrelle {

namespace {

// Leaves the head element open, so whatever a page appends next still lands in it until
// AppendScriptAndBody closes it.
constexpr std::string_view kHead =
    "<!DOCTYPE html>\r\n<html lang=\"en\"><head><meta charset=\"windows-1252\"><meta "
    "name=\"viewport\" content=\"width=device-width,initial-scale=1\">";

// The number is text that is already padded and is added unchanged and unescaped: "007" gives
// show007.html.
void AppendPageAddress(std::string& page, std::string_view number) {
    page += "show";
    page += number;
    page += ".html";
}

// ` name="showN.html"`
void AppendPageAttribute(std::string& page, std::string_view name, std::string_view number) {
    page += ' ';
    page += name;
    page += "=\"";
    AppendPageAddress(page, number);
    page += '"';
}

// The script finds its neighbours by these rel values, so "next" and "prev" must stay spelled as
// they are.
void AppendLink(std::string& page, std::string_view rel, std::string_view number) {
    page += "<link rel=\"";
    page += rel;
    page += '"';
    AppendPageAttribute(page, "href", number);
    page += '>';
}

// The end of the head and the start of the body tag, whose attributes follow.
void AppendScriptAndBody(std::string& page) {
    // With defer the script runs once the whole body is parsed, so it finds the slide and the
    // note. The body tag stays open: the caller adds its attributes and then the closing bracket.
    page += "<script src=\"";
    page += kShowScriptName;
    page += "\" defer></script></head>\r\n<body";
}

SlideLook ReadSettings(bool video, SettingsReader& settings) {
    SlideLook read;
    read.autoMove = IsOn(settings.Value(CheckBox::chkAutoMove));
    if (!video && read.autoMove) {
        read.wait = settings.Text(TextField::txtRotationDuration);
    }
    if (IsOn(settings.Value(CheckBox::chkUseTrans))) {
        read.fade = std::string(TrimSpaces(settings.Text(TextField::txtTransitionDuration)));
    }
    read.background = settings.Text(TextField::txtBGColor);
    if (video) {
        read.mediaSize = settings.MediaSizeIndex();
        if (read.autoMove) {
            // How long the note of a clip that cannot play stays.
            read.wait = settings.Text(TextField::txtRotationDuration);
        }
    } else {
        read.border = settings.Text(TextField::txtBorderSize);
    }
    read.caption = IsOn(settings.Value(CheckBox::chkIncludeFilenameInSlide));
    return read;
}

void AppendVideoSlide(std::string& page, const Slide& slide, std::string_view fileName,
                      int mediaSize) {
    page += "<div class=\"slide\"";
    if (mediaSize == 1 || mediaSize == 2) {
        page += mediaSize == 1 ? " data-scale=\"0.5\"" : " data-scale=\"2\"";
    }
    page += "><video src=\"";
    AppendText(page, slide.mediaPath, TextContext::Address);
    page += "\" controls playsinline preload=\"auto\"></video><p class=\"note\" hidden>This "
            "browser cannot play <a href=\"";
    AppendText(page, slide.mediaPath, TextContext::Address);
    page += "\">";
    AppendText(page, fileName, TextContext::Name);
    page += "</a>. Open it in a media player, or go on to the <a";
    AppendPageAttribute(page, "href", slide.nextPage);
    page += ">next slide</a>.</p></div>";
    // Without scripts nothing moves a clip's page on: the way on is a link.
    page += "<noscript><p class=\"onward\"><a";
    AppendPageAttribute(page, "href", slide.nextPage);
    page += ">Next slide</a></p></noscript>";
}

// Left to the browser's own decoding: the page before has decoded the picture already, and
// a browser may paint that decoded copy at once, where decoding="sync" made Firefox decode the
// picture again at the size shown and paint the bare background meanwhile (measured: four to
// eight frames of background into a 24 MP picture with it, none without).
void AppendPictureSlide(std::string& page, const Slide& slide, std::string_view fileName,
                        std::string_view border) {
    page += "<a class=\"slide\"";
    AppendPageAttribute(page, "href", slide.nextPage);
    page += " aria-label=\"Next slide\"><img src=\"";
    AppendText(page, slide.mediaPath, TextContext::Address);
    page += "\" alt=\"";
    AppendText(page, fileName, TextContext::Name);
    page += "\" border=\"";
    AppendText(page, border, TextContext::Name);
    page += "\"></a>";
}

} // namespace

std::string TodaySlidePageText(const Slide& slide, SettingsReader& settings, SlideLook* look) {
    const bool video = GetFileType(slide.mediaPath) == kVideo;
    SlideLook read = ReadSettings(video, settings);
    read.fit = !video && !slide.sizeAttributes.empty();
    const std::string fileName = FileTools::GetFileName(slide.mediaPath, 0);

    std::string page;
    page.reserve(video ? 2560 : 2048);
    page += kHead;
    if (!video && read.wait) {
        // The script moves the show on when it runs (and can pause it); this is for a browser
        // that runs none.
        page += "<noscript><meta http-equiv=\"refresh\" content=\"";
        AppendText(page, *read.wait, TextContext::Name);
        page += "; URL=";
        AppendPageAddress(page, slide.nextPage);
        page += "\"></noscript>";
    }
    if (read.fade) {
        // For the old browser that knows this tag; today's fade in by the style sheet.
        page += "<meta http-equiv=\"Page-Enter\" content=\"revealTrans(Duration=";
        AppendText(page, *read.fade, TextContext::Name);
        page += ".0,Transition=23)\">";
    }
    AppendSlideTitle(page, slide, fileName);
    if (!slide.previousPage.empty()) {
        AppendLink(page, "prev", slide.previousPage);
    }
    AppendLink(page, "next", slide.nextPage);
    AppendLink(page, "prefetch", slide.nextPage);
    if (!slide.nextMedia.empty() && GetFileType(slide.nextMedia) == kPicture) {
        page += "<link rel=\"prefetch\" href=\"";
        AppendText(page, slide.nextMedia, TextContext::Address);
        page += "\" as=\"image\">";
    }
    if (video) {
        AppendVideoStyle(page, read.mediaSize, !read.fade);
    } else {
        AppendPictureStyle(page, !slide.sizeAttributes.empty(), !read.fade);
    }
    AppendScriptAndBody(page);
    page += " bgcolor=\"";
    AppendText(page, read.background, TextContext::Name);
    page += '"';
    AppendPageAttribute(page, "data-first", slide.firstPage);
    AppendPageAttribute(page, "data-last", slide.closingPage);
    // Its place in the show's list, from 0, which the script finds the list's piece by.
    page += " data-slide=\"";
    page += std::to_string(slide.number - 1);
    page += '"';
    if (read.wait) {
        page += " data-wait=\"";
        AppendText(page, *read.wait, TextContext::Name);
        page += '"';
    }
    if (!slide.nextMedia.empty() && GetFileType(slide.nextMedia) == kVideo) {
        // A link hint would fetch the whole clip; the script fetches only its first data.
        page += " data-ahead=\"";
        AppendText(page, slide.nextMedia, TextContext::Address);
        page += '"';
    }
    page += "><main";
    if (read.fade) {
        page += " class=\"fade\" style=\"animation-duration:";
        AppendText(page, *read.fade, TextContext::Name);
        page += "s\"";
    }
    page += '>';
    if (video) {
        AppendVideoSlide(page, slide, fileName, read.mediaSize);
    } else {
        AppendPictureSlide(page, slide, fileName, read.border);
    }
    if (read.caption) {
        page += "<p class=\"name\">";
        AppendText(page, fileName, TextContext::Name);
        page += "</p>";
    }
    page += "</main></body></html>";
    if (look) {
        *look = std::move(read);
    }
    return page;
}

PageLink StartAgainLink(std::string_view firstPage) {
    std::string address;
    AppendPageAddress(address, firstPage);
    return {address, "Start again"};
}

std::string TodayClosingPageText(const ClosingPage& closing) {
    std::string page(kHead);
    page += "<title>END OF SLIDESHOW</title>";
    if (!closing.previousPage.empty()) {
        AppendLink(page, "prev", closing.previousPage);
    }
    AppendClosingStyle(page);
    AppendScriptAndBody(page);
    AppendPageAttribute(page, "data-first", closing.firstPage);
    AppendPageAttribute(page, "data-last", closing.page);
    page += "><p>You have reached the end of the slideshow.</p>";
    for (const PageLink& link : closing.links) {
        page += "<p><a href=\"";
        AppendText(page, link.address, TextContext::Address);
        page += "\">";
        AppendText(page, link.text, TextContext::Name);
        page += "</a></p>";
    }
    page += "</body></html>";
    return page;
}

} // namespace vistrelle
