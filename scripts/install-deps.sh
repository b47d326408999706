#!/usr/bin/env bash
# Installs what building, running and testing Vistrelle needs on Debian or Ubuntu.
# Only packages that are missing are installed; nothing is downloaded outside the package
# manager.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6
    libgtest-dev
    clang libclang-rt-14-dev
    chromium firefox-esr
    xvfb xauth
    hyperfine time
    desktop-file-utils appstream dpkg-dev file fakeroot groff-base
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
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

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
