/*
 * Builds the text of one slide page in the classic format, or hands the slide to the builder for
 * today's browsers. SlidePageText writes the head, then lets one of two helpers add the body by
 * the medium's type, and adds the caption and the end tags itself. All parts append to one string
 * in page order, so the settings are also read in that order. Text from paths and settings goes
 * through AppendText, with the context of the place where it lands.
 */
#include "slideshow/PageText.h"

#include "media/MediaFormats.h"
#include "slideshow/FileTools.h"
#include "slideshow/HtmlText.h"
#include "slideshow/MediaPlayer.h"
#include "slideshow/TodayPage.h"
#include "util/AsciiCase.h"
#include "util/FieldText.h"
#include "util/PathText.h"

namespace vistrelle {

std::int16_t GetFileType(std::string_view FileName) {
    return IsVideoExtension(FoldedAscii(ExtensionOf(FileName))) ? kVideo : kPicture;
}

void AppendSlideTitle(std::string& page, const Slide& slide, std::string_view fileName) {
    page += "<title>Slide ";
    page += std::to_string(slide.number);
    page += " of ";
    page += std::to_string(slide.count);
    page += " - ";
    AppendText(page, fileName, TextContext::Name);
    page += "</title>";
}

namespace {

// Moves on when the clip ends: VBScript ties the handler to the event by its name, so the player's
// object must be called MediaPlayer1. The paragraph opened here stays open for the caller to
// close.
void AppendVideoBody(std::string& page, const Slide& slide, SettingsReader& settings) {
    page += "<SCRIPT LANGUAGE=\"VBScript\">\r\n<!--\r\nSub MediaPlayer1_EndOfStream(Result)\r\n"
            "Window.location.href = \"show";
    page += slide.nextPage;
    page += ".html\"\r\nEnd Sub\r\n-->\r\n</SCRIPT><p>";
    const std::string block = MediaPlayerOT(settings.MediaSizeIndex());
    std::size_t from = 0;
    // Copies the block around each token and puts the path in its place. The search runs over the
    // block, not the page, so a path that itself holds the token text is not replaced again.
    for (auto token = block.find(kFileToken); token != std::string::npos;
         token = block.find(kFileToken, from)) {
        page.append(block, from, token - from);
        AppendText(page, slide.mediaPath, TextContext::Name);
        from = token + kFileToken.size();
    }
    page.append(block, from);
}

void AppendPictureBody(std::string& page, const Slide& slide, std::string_view fileName,
                       SettingsReader& settings) {
    page += "<p><a href=\"show";
    page += slide.nextPage;
    page += ".html\"><img alt=\"";
    AppendText(page, fileName, TextContext::Name);
    page += "\" border=";
    AppendText(page, settings.Text(TextField::txtBorderSize), TextContext::Setting);
    page += " src=\"";
    AppendText(page, slide.mediaPath, TextContext::Address);
    page += "\" ";
    page += slide.sizeAttributes;
    page += "></a>";
}

} // namespace

std::string SlidePageText(const Slide& slide, SettingsReader& settings, PageFormat format,
                          SlideLook* look) {
    if (format == PageFormat::Today) {
        return TodaySlidePageText(slide, settings, look);
    }
    const std::string fileName = FileTools::GetFileName(slide.mediaPath, 0);
    std::string page;
    // Only a starting capacity; a clip's page needs more for the player's many PARAM elements, and
    // the string still grows past it.
    page.reserve(GetFileType(slide.mediaPath) == kVideo ? 4096 : 512);

    page += "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
            "charset=windows-1252\">";
    const bool autoMove = IsOn(settings.Value(CheckBox::chkAutoMove));
    // Pictures only, since a clip's page moves on by its script. A duration of 5 and next page 02
    // give "5; URL=show02.html".
    if (GetFileType(slide.mediaPath) == kPicture && autoMove) {
        page += "<META HTTP-EQUIV=\"REFRESH\" CONTENT=\"";
        AppendText(page, settings.Text(TextField::txtRotationDuration), TextContext::Setting);
        page += "; URL=show";
        page += slide.nextPage;
        page += ".html\">";
    }
    if (IsOn(settings.Value(CheckBox::chkUseTrans))) {
        page += "<meta http-equiv=\"Page-Enter\" content=\"revealTrans(Duration=";
        // Trimmed because ".0" follows directly: " 2 " becomes Duration=2.0.
        AppendText(page, TrimSpaces(settings.Text(TextField::txtTransitionDuration)),
                   TextContext::Setting);
        page += ".0,Transition=23)\">";
    }
    AppendSlideTitle(page, slide, fileName);
    page += "</head>\r\n<body bgcolor=";
    AppendText(page, settings.Text(TextField::txtBGColor), TextContext::Setting);
    page += ">";

    if (GetFileType(slide.mediaPath) == kVideo) {
        AppendVideoBody(page, slide, settings);
    } else {
        AppendPictureBody(page, slide, fileName, settings);
    }

    if (IsOn(settings.Value(CheckBox::chkIncludeFilenameInSlide))) {
        page += "<BR><CENTER><B>";
        AppendText(page, fileName, TextContext::Name);
        page += "</B></CENTER>";
    }
    // Closes the paragraph that either body helper opened.
    page += "</p></body></html>";
    return page;
}

// The view is of a string literal, so it stays valid for the whole program.
std::string_view ClosingPageText() {
    return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
           "charset=windows-1252\"><title>END OF SLIDESHOW</title></head>\r\n<body><p>You have "
           "reached the end of the slideshow.</P></body></html>";
}

} // namespace vistrelle
