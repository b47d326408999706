#!/usr/bin/env bash
# vistrelle-cli.exe under Wine with the standard output that a shell of this system gives it:
# closed (">&-"), and a pipe whose reader has gone. Wine hands the program what the shell
# gave, so these are the streams a user of Wine meets, which a Windows program cannot make.
# wine-streams.sh WINE CLI WORK
set -u
wine=$1 cli=$2 work=$3
rm -rf "$work"
mkdir -p "$work/src" "$work/show"
for k in $(seq 1 400); do
    : >"$work/src/picture$k.jpg"
done
earlier="the first page of an earlier slideshow"
printf '%s' "$earlier" >"$work/show/show0.html"

# Wine names the root of this system Z:.
windows() { printf 'Z:%s' "${1//\//\\}"; }
source=$(windows "$work/src")
output=$(windows "$work/show")

failures=0
fail() {
    echo "FAILED: $1" >&2
    sed 's/^/    stderr: /' "$work/err.txt" >&2
    failures=$((failures + 1))
}
contains() { grep -qF -- "$1" "$work/err.txt"; }

# Closed: refused before anything is written, the earlier slideshow untouched.
"$wine" "$cli" --classic-pages --source "$source" --output "$output" \
    >&- 2>"$work/err.txt" </dev/null
status=$?
[ "$status" -eq 1 ] || fail "closed standard output: exit $status, not 1"
contains "vistrelle-cli: standard output cannot be written: Error 9: " ||
    fail "closed standard output: no message that it cannot be written"
[ "$(cat "$work/show/show0.html")" = "$earlier" ] || fail "closed standard output: show0.html changed"
[ "$(ls "$work/show")" = "show0.html" ] || fail "closed standard output: pages were written"

# A pipe with no reader left: opened for reading and writing, then for writing, and the
# reading end closed, so that every write meets a pipe that nobody reads.
mkfifo "$work/pipe"
exec 3<>"$work/pipe" 4>"$work/pipe" 3<&-
rm -f "$work/pipe"
for mode in run check; do
    extra=()
    [ "$mode" = check ] && extra=(--check)
    rm -rf "$work/out"
    "$wine" "$cli" "${extra[@]}" --classic-pages --source "$source" \
        --output "$(windows "$work/out")" >&4 2>"$work/err.txt" </dev/null
    status=$?
    [ "$status" -eq 1 ] || fail "$mode, reader gone: exit $status, not 1"
    contains "the log could not be written to standard output: Error 32: Broken pipe; " ||
        fail "$mode, reader gone: not said as a broken pipe"
    if [ "$mode" = check ]; then
        contains "the check's report is incomplete" || fail "check, reader gone: not said so"
        if contains "slideshow"; then fail "check, reader gone: speaks of a slideshow"; fi
    fi
done
exec 4>&-

[ "$failures" -eq 0 ]
