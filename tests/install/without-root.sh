#!/usr/bin/env bash
# scripts/install-deps.sh, and scripts/start.sh through it, for a user who cannot install:
# not root, and either no sudo at all or a sudo that would ask for a password with no
# terminal to type it in. It must name what is missing and the one apt-get line, say how
# much that fetches, install nothing, and exit 1 (not die on a missing sudo, nor wait on a
# password prompt).
#
# The package tools are stand-ins in a folder of their own, the only one on PATH, so the real
# ones and a real sudo are out of reach: every package is missing, the package lists know the
# first of two names, and apt's simulation fetches two packages.
# shellcheck disable=SC2016 # the stand-ins' bodies expand their own variables, when they run
set -euo pipefail

scripts=$(cd "$(dirname "$0")/../.." && pwd)/scripts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
    echo "FAIL ($1): $2" >&2
    failures=$((failures + 1))
}

# stub NAME BODY: a command on the stand-ins' PATH, in the POSIX shell, which starts faster
# than bash (the script runs them dozens of times).
stub() {
    printf '#!/bin/sh\n%s\n' "$2" >"$work/bin/$1"
    chmod +x "$work/bin/$1"
}

setup() {
    rm -rf "${work:?}/bin" "$work/calls"
    mkdir "$work/bin"
    : >"$work/calls"
    local tool
    for tool in bash awk sed wc cat dirname; do
        ln -s "$(command -v "$tool")" "$work/bin/$tool"
    done
    stub id 'echo 1000'
    stub dpkg-query 'exit 1'
    # Every name has a candidate (a version after "Candidate:", not "(none)"), so of "a|b"
    # the first is chosen.
    stub apt-cache 'case "$1" in
policy) echo "$2:"; echo "  Installed: (none)"; echo "  Candidate: 1.0-1" ;;
show)
    shift 2
    for p in "$@"; do
        printf "Package: %s\nSize: 1500000\nInstalled-Size: 2000\n\n" "${p%%=*}"
    done ;;
esac'
    # Only the simulation may run: anything else would be an install attempt.
    stub apt-get 'echo "apt-get $*" >>"'"$work"'/calls"
[ "$1" = -s ] || exit 100
echo "Inst libfirst (1.0-1 Debian:12/stable [amd64])"
echo "Inst libsecond (2.0-1 Debian:12/stable [amd64])"'
}

# expect CASE REASON SCRIPT ARGS...: installs the run set as the stand-in user through SCRIPT
# and checks what it says and does.
expect() {
    local case=$1 want_reason=$2
    shift 2
    local status=0
    PATH="$work/bin" "$BASH" "$scripts/$1" "${@:2}" </dev/null >"$work/out" 2>"$work/err" ||
        status=$?
    [ "$status" -eq 1 ] || fail "$case" "exit status $status, not 1; stderr: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$case" "wrote to standard output: $(cat "$work/out")"
    local err
    err=$(cat "$work/err")
    # The first of two names where a release has either; every run package named.
    local line="    apt-get install --no-install-recommends build-essential cmake ninja-build"
    [[ "$err" == *"$line "* ]] || fail "$case" "no apt-get line: $err"
    [[ "$err" == *" libheif-plugin-libde265"$'\n'* ]] ||
        fail "$case" "the apt-get line does not end with the first of two names: $err"
    [[ "$err" == *"install-deps: these packages are missing: build-essential "* ]] ||
        fail "$case" "the missing packages are not named: $err"
    local size="install-deps: 2 packages with their dependencies: 3 MB to fetch, 4 MB on disk"
    [[ "$err" == *"$size"* ]] || fail "$case" "no size: $err"
    [[ "$err" == *"$want_reason"* ]] || fail "$case" "no \"$want_reason\": $err"
    # apt-get only to simulate, sudo only to learn whether it would ask for a password.
    if grep -v -e '^apt-get -s ' -e '^sudo -n true$' "$work/calls" >/dev/null; then
        fail "$case" "ran more than apt's simulation and sudo's check: $(cat "$work/calls")"
    fi
}

setup
expect "no sudo" "installing them needs root, and there is no sudo here." install-deps.sh run
# start.sh stops there too, before building anything.
setup
expect "no sudo, start.sh" "installing them needs root, and there is no sudo here." start.sh

setup
# A sudo that asks for a password: "-n" (never ask) fails, anything else would block on it.
stub sudo 'echo "sudo $*" >>"'"$work"'/calls"
[ "$1" = -n ] && exit 1
exit 100'
expect "sudo with a password" "sudo would ask for a password, and there is no terminal to type it" \
    install-deps.sh run

[ "$failures" -eq 0 ] || exit 1
echo "install-deps.sh and start.sh without root: every case passes"
