#pragma once

// Every check box and text field that a build run reads, written once (and the one list,
// below). Everything else about
// them is derived from this list: the CheckBox and TextField enums and their names, the starting
// values, the snapshot the window keeps, the window's wiring and the command-line flags with
// their help. Adding a setting means a row here, its place and caption in the window's control
// table (desktop/ControlTable.h), and the code that reads it.
//
// A row is one of
//   CHECK(name, starting value, flag, help, flag that turns it off, help of that flag)
//   TEXT(name, starting text, flag, name of its value, help, check box the flag ticks too)
// `name` is the control's objectName. A row without a flag has "" there; a text flag that
// ticks no check box names `none`. The rows are in the order `vistrelle-cli --help` lists them,
// and the enums take their order from the rows.
// A folder field (its value named DIR) starts empty: the window fills it when it opens.
// A check box's flag of two words is a flag and the one value of it that means the box:
// "--order taken" ticks chkDateOrder and "--order search" clears it.
#define VISTRELLE_SETTINGS(CHECK, TEXT)                                                            \
    TEXT(Text1, "", "--source", "DIR", "folder that holds the media", none)                        \
    TEXT(Text2, "", "--output", "DIR", "folder that receives the pages", none)                     \
    CHECK(chkSubdirs, false, "--subdirs", "search sub-folders too", "", "")                        \
    CHECK(chkModernFormats, false, "--modern-formats",                                             \
          "also find mp4, m4v, webm, webp and avif files", "", "")                                 \
    CHECK(chkCopyImages, false, "--copy", "copy every media file into the output folder", "", "")  \
    CHECK(chkWebReady, false, "--web-ready",                                                       \
          "put every media file into the output folder in a form\n"                                \
          "today's browsers show (HEIC and HEIF pictures found too)",                              \
          "", "")                                                                                  \
    TEXT(txtMaxSize, "2560", "--max-size", "PIXELS",                                               \
         "the longest edge of a web-ready picture or clip", none)                                  \
    CHECK(chkShuffle, false, "--shuffle", "put the slides into random order", "", "")              \
    CHECK(chkDateOrder, false, "--order taken",                                                    \
          "slides in the order the pictures and clips were taken (the\n"                           \
          "EXIF date, a clip's creation time, else the file's time);\n"                            \
          "--shuffle still wins",                                                                  \
          "--order search", "slides in the order of the search")                                   \
    CHECK(chkFitHoriz, false, "--fit-width", "stretch pictures to the page width",                 \
          "--no-fit-width", "")                                                                    \
    CHECK(chkFitVertic, true, "--fit-height", "stretch pictures to the page height",               \
          "--no-fit-height", "")                                                                   \
    TEXT(txtTransitionDuration, "3", "--transition", "TEXT", "transition effect of TEXT seconds",  \
         chkUseTrans)                                                                              \
    CHECK(chkUseTrans, true, "", "", "--no-transition", "no transition effect")                    \
    TEXT(txtRotationDuration, "12", "--auto-move", "TEXT",                                         \
         "picture pages switch on after TEXT seconds", chkAutoMove)                                \
    CHECK(chkAutoMove, true, "", "", "--no-auto-move", "picture pages wait for a click")           \
    CHECK(chkIncludeFilenameInSlide, false, "--filename",                                          \
          "show the file name under the picture or video", "", "")                                 \
    CHECK(chkOverview, false, "--overview", "also write an overview page, index.html", "", "")     \
    TEXT(txtBGColor, "FFFFFF", "--bgcolor", "TEXT", "background colour of the pages", none)        \
    TEXT(txtBorderSize, "0", "--border", "TEXT", "border width of the pictures", none)

// The one drop-down list that a build run reads, in a row of its own (its position, not a
// text, is the setting):
//   LIST(name, starting position, flag, name of its value, help)
// Its entries are kMediaSizeEntries (util/StartingValues.h); `vistrelle-cli --help` lists its
// flag after the check boxes' and text fields'.
#define VISTRELLE_LIST_SETTING(LIST)                                                               \
    LIST(cmbMediaSize, 0, "--media-size", "N",                                                     \
         "video display size, 0 to 7 or the entry's text (default: 0,\n"                           \
         "\"Default\"); 1 \"Half size\", 2 \"Double Size\", 3 \"Full screen\",\n"                  \
         "4 \"Fit in\", 5 \"1/16 screen\", 6 \"1/4 screen\", 7 \"1/2 screen\"")

// For expanding only one kind of row.
#define VISTRELLE_SKIP_ROW(...)
