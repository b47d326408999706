#!/bin/sh
# Runs a window test under a desktop's own theme: "qt6ct SCHEME" (qt6ct's colour scheme
# SCHEME, offscreen) or "gtk THEME" (the GTK theme THEME, such as Adwaita:dark, through Qt's
# GTK platform theme on a virtual display). The test is told to expect a dark scheme.
# Exits 77 (skipped) where that theme cannot be had.
#
#   with-desktop-theme.sh qt6ct|gtk NAME PROGRAM [ARGUMENTS...]
set -u
kind=$1 name=$2
shift 2
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)
export VISTRELLE_EXPECT_DARK=1
case $kind in
qt6ct)
    scheme=/usr/share/qt6ct/colors/$name.conf
    if [ ! -f "$plugins/platformthemes/libqt6ct.so" ] || [ ! -f "$scheme" ]; then
        echo "skipped: qt6ct or its scheme $name is missing (package qt6ct)"
        exit 77
    fi
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    mkdir -p "$home/qt6ct"
    printf '[Appearance]\ncolor_scheme_path=%s\ncustom_palette=true\nstyle=Fusion\n' \
        "$scheme" >"$home/qt6ct/qt6ct.conf"
    XDG_CONFIG_HOME=$home QT_QPA_PLATFORMTHEME=qt6ct QT_QPA_PLATFORM=offscreen "$@"
    ;;
gtk)
    if [ ! -f "$plugins/platformthemes/libqgtk3.so" ]; then
        echo "skipped: Qt's GTK platform theme is missing (package qt6-gtk-platformtheme)"
        exit 77
    fi
    if ! command -v xvfb-run >/dev/null 2>&1; then
        echo "skipped: xvfb-run is missing (package xvfb)"
        exit 77
    fi
    # Under LeakSanitizer: what GTK keeps for good is GTK's. The libraries have no frame
    # pointers, so the fast unwinder stops a frame or two in, before the frame a rule names:
    # what GDK's opening of the display has Mesa's GLX driver allocate (Debian 13) was
    # reported as the driver's, with no GDK frame left to show whose it is.
    LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(dirname "$0")/lsan-gtk.supp"
    LSAN_OPTIONS="$LSAN_OPTIONS:fast_unwind_on_malloc=0"
    export LSAN_OPTIONS
    GTK_THEME=$name QT_QPA_PLATFORMTHEME=gtk3 QT_QPA_PLATFORM=xcb xvfb-run -a "$@"
    ;;
*)
    echo "usage: with-desktop-theme.sh qt6ct|gtk NAME PROGRAM [ARGUMENTS...]" >&2
    exit 2
    ;;
esac
