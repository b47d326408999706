#!/usr/bin/env bash
# Installs what Vistrelle needs on Debian (12 and 13) or Ubuntu, from the package manager only.
#
#   scripts/install-deps.sh [run] [test]
#
# run   what building and running the programs needs: compiler, CMake, Qt, and what web-ready
#       copies convert with (scripts/start.sh installs this set alone)
# test  what the tests, the cross build and the benchmark need on top: GoogleTest, clang and
#       its tools, mingw-w64 and Wine, the browsers, Xvfb, the file systems the tests mount...
#
# Without a set named, both (scripts/test.sh, CI).
# Only packages that are missing are installed. Before installing it says how much it will
# fetch. Without root, it uses sudo; where there is no sudo, or sudo would ask for a password
# with nobody at a terminal to type it, it prints the missing packages and the one apt-get
# line to run as root, and exits 1.
#
# One line per need. Where releases name a package differently, list the names as
# "first|second": the first one the package manager knows is installed, and any of them
# already installed counts. Prefer a name without a version where one exists.
set -euo pipefail

run_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6
    # the window on a Wayland desktop: Qt's Wayland platform is a package of its own
    qt6-wayland
    # "START IT" and --open hand the first page to the desktop's opener
    xdg-utils
    # web-ready copies convert clips with ffmpeg and pictures with libvips
    ffmpeg libvips-dev
    # the window keeps its log packed with zlib
    zlib1g-dev
    # HEIC through libheif: Debian 13 splits its decoder into a plugin that is only recommended
    # (Debian 12's libheif1 holds it)
    "libheif-plugin-libde265|libheif1"
)

test_packages=(
    libgtest-dev googletest
    g++-mingw-w64-x86-64-posix wine wine64
    # zlib's header for Windows, which the check of the window's sources with the Windows
    # compiler reads (scripts/check-window-mingw.sh)
    libz-mingw-w64-dev
    clang "libclang-rt-dev|libclang-rt-14-dev"
    # llvm-symbolizer: the Clang sanitizers name a leak's functions with it, and the leak
    # rules that name a function match nothing without it
    llvm
    "clang-format-14|clang-format"
    "clang-tidy-14|clang-tidy"
    # the browser tests; ffmpeg's libavcodec is what Firefox plays H.264 with
    chromium firefox-esr
    # the tests and the benchmark make their pictures with libvips's tools, their HEIC with
    # libheif's encoder (a plugin of its own on Debian 13)
    libvips-tools "libheif-plugin-x265|libheif1"
    xvfb xauth
    exfat-fuse exfatprogs util-linux xfsprogs e2fsprogs
    # the FAT and NTFS disks people plug in, mounted through FUSE as the tests do
    fusefat dosfstools ntfs-3g
    # the tests' disk with a write cache
    libfuse3-dev fuse3
    dbus-daemon at-spi2-core
    # the window tests' stand-in screen reader (tests/window/atspi-reader.py)
    python3-pyatspi
    # the screen reader the window tests run and listen to (tests/window/OrcaTest.cpp)
    orca
    # the styles and desktop themes the window's colours are checked under
    adwaita-qt6 qt6ct qt6-gtk-platformtheme
    # the benchmark's io_uring ways of writing pages (bench/FloorWriter.cpp); a build without
    # it says so and writes without
    liburing-dev
    hyperfine time
    desktop-file-utils appstream dpkg-dev file fakeroot groff-base
)

usage() {
    echo "usage: scripts/install-deps.sh [run] [test]" >&2
    exit 2
}

sets=("$@")
if [ ${#sets[@]} -eq 0 ]; then
    sets=(run test)
fi
packages=()
want_node=no
for set in "${sets[@]}"; do
    case "$set" in
    run) packages+=("${run_packages[@]}") ;;
    test)
        packages+=("${test_packages[@]}")
        want_node=yes
        ;;
    *) usage ;;
    esac
done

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

# The browser tests run on Node.js 18 or later: Debian's own packages do, and so does a
# Node.js from elsewhere (with npm bundled); only its commands matter.
if [ "$want_node" = yes ] && { ! command -v node >/dev/null || ! command -v npm >/dev/null; }; then
    missing+=(nodejs npm)
fi

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

# How apt is reached: as root directly, else through sudo when it can be used here. A sudo
# that would ask for a password is fine at a terminal, where someone can type it.
sudo_cmd=()
can_install=yes
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null && { [ -t 0 ] || sudo -n true 2>/dev/null; }; then
        sudo_cmd=(sudo)
    else
        can_install=no
    fi
fi

export DEBIAN_FRONTEND=noninteractive
if [ "$can_install" = yes ]; then
    "${sudo_cmd[@]}" apt-get update -qq
fi

# Each "first|second" becomes the first name with a candidate in the package lists (fresh,
# when they could be updated); with no lists at all, the first name.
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
        if [ "$can_install" = yes ]; then
            echo "install-deps: none of ${names[*]} is known to the package manager" >&2
            exit 1
        fi
        chosen=${names[0]}
    fi
    install+=("$chosen")
done

# What apt would fetch and unpack, from its own simulation: the packages it would install with
# their dependencies, and their sizes in the package lists.
size_note() {
    local inst
    inst=$(LC_ALL=C apt-get -s -qq install --no-install-recommends "${install[@]}" 2>/dev/null |
        awk '$1 == "Inst" { for (i = 3; i <= NF; i++) if ($i ~ /^\(/) { print $2 "=" substr($i, 2); break } }') ||
        return 0
    [ -n "$inst" ] || return 0
    # shellcheck disable=SC2086 # one word per package
    LC_ALL=C apt-cache show --no-all-versions $inst 2>/dev/null |
        awk -v count="$(wc -w <<<"$inst")" '
            /^Size:/ { fetch += $2 }
            /^Installed-Size:/ { disk += $2 * 1024 }
            END { printf "%d packages with their dependencies: %.0f MB to fetch, %.0f MB on disk\n",
                  count, fetch / 1e6, disk / 1e6 }' || true
}

if [ "$can_install" = no ]; then
    {
        echo "install-deps: these packages are missing: ${install[*]}"
        size_note | sed 's/^/install-deps: /'
        if command -v sudo >/dev/null; then
            echo "install-deps: sudo would ask for a password, and there is no terminal to type it"
            echo "install-deps: in (run this script at a terminal to let sudo ask)."
        else
            echo "install-deps: installing them needs root, and there is no sudo here."
        fi
        echo "install-deps: ask someone with root to run:"
        echo
        echo "    apt-get install --no-install-recommends ${install[*]}"
        echo
        echo "install-deps: then run this script again."
    } >&2
    exit 1
fi

echo "Installing: ${install[*]}"
size_note
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${install[@]}"
