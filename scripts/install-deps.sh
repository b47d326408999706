#!/usr/bin/env bash
# Installs what building, running and testing Vistrelle needs on Debian (12 and 13) or Ubuntu.
# Only packages that are missing are installed; nothing is downloaded outside the package
# manager.
#
# One line per need. Where releases name a package differently, list the names as
# "first|second": the first one the package manager knows is installed, and any of them
# already installed counts. Prefer a name without a version where one exists.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6
    libgtest-dev googletest
    g++-mingw-w64-x86-64-posix wine wine64
    clang "libclang-rt-dev|libclang-rt-14-dev"
    "clang-format-14|clang-format"
    "clang-tidy-14|clang-tidy"
    chromium firefox-esr
    # makes the browser tests' clips; its libavcodec is what Firefox plays H.264 with; web-ready
    # copies run it to convert clips
    ffmpeg
    # web-ready copies convert pictures with libvips (HEIC through libheif); the tests and the
    # benchmark make their pictures with its tools
    libvips-dev libvips-tools
    # HEIC through libheif: Debian 13 splits its decoder and encoder into plugins that are only
    # recommended (Debian 12's libheif1 holds both); the tests make their HEIC with the encoder
    "libheif-plugin-libde265|libheif1" "libheif-plugin-x265|libheif1"
    xvfb xauth
    exfat-fuse exfatprogs util-linux xfsprogs e2fsprogs
    # the FAT and NTFS disks people plug in, mounted through FUSE as the tests do
    fusefat dosfstools ntfs-3g
    # the tests' disk with a write cache
    libfuse3-dev fuse3
    dbus-daemon at-spi2-core
    # the window tests' stand-in screen reader (tests/window/atspi-reader.py)
    python3-pyatspi
    # the styles and desktop themes the window's colours are checked under
    adwaita-qt6 qt6ct qt6-gtk-platformtheme
    hyperfine time
    desktop-file-utils appstream dpkg-dev file fakeroot groff-base
)

installed() {
    [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" = "install ok installed" ]
}

missing=()
for entry in "${packages[@]}"; do
    IFS='|' read -ra names <<<"$entry"
    found=no
    for name in "${names[@]}"; do
        if installed "$name"; then
            found=yes
            break
        fi
    done
    if [ "$found" = no ]; then
        missing+=("$entry")
    fi
done

# Node.js 18 or later: Debian's own packages do, and so does a Node.js from elsewhere (with npm
# bundled); only its commands matter.
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    missing+=(nodejs npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq

# The package lists are fresh now: each "first|second" becomes the first name with a candidate.
install=()
for entry in "${missing[@]}"; do
    IFS='|' read -ra names <<<"$entry"
    chosen=""
    for name in "${names[@]}"; do
        # Read whole rather than piped into grep -q, whose early exit fails the pipe.
        policy=$(LC_ALL=C apt-cache policy "$name" 2>/dev/null || true)
        if [[ "$policy" =~ Candidate:\ [^\(] ]]; then
            chosen=$name
            break
        fi
    done
    if [ -z "$chosen" ]; then
        echo "install-deps: none of ${names[*]} is known to the package manager" >&2
        exit 1
    fi
    install+=("$chosen")
done

echo "Installing: ${install[*]}"
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${install[@]}"
