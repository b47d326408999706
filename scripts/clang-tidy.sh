#!/usr/bin/env bash
# Static analysis: clang-tidy with the checks of .clang-tidy over every source of src/ that
# the dev build compiles (its compile_commands.json), warnings as errors. Run after the dev
# build (cmake --preset dev). The Windows sources are left out: the dev build does not
# compile them.
#
# Exit status: 0 when clean, 1 when a check fires (each finding is shown), 77 when clang-tidy
# is not installed.
set -euo pipefail
cd "$(dirname "$0")/.."

tidy=""
for candidate in "${VISTRELLE_CLANG_TIDY:-}" clang-tidy-14 clang-tidy; do
    if [ -n "$candidate" ] && command -v "$candidate" >/dev/null; then
        tidy=$candidate
        break
    fi
done
if [ -z "$tidy" ]; then
    echo "clang-tidy: not installed (clang-tidy-14 or clang-tidy); not checked"
    exit 77
fi

build=${1:-build/dev}
if [ ! -f "$build/compile_commands.json" ]; then
    echo "clang-tidy: no $build/compile_commands.json; configure the dev preset first" >&2
    exit 1
fi

mapfile -t files < <(git ls-files -- 'src/*.cpp' | grep -v -e '_win32\.cpp$' -e '/win32/' |
    while read -r file; do grep -q "\"file\": \".*/$file\"" "$build/compile_commands.json" && echo "$file"; done)
echo "clang-tidy: $("$tidy" --version | grep -o 'version [0-9.]*'), ${#files[@]} files"
# Each file on its own, as many at a time as there are processors (VISTRELLE_TIDY_JOBS to
# change that); every finding is shown.
status=0
printf '%s\0' "${files[@]}" |
    xargs -0 -P "${VISTRELLE_TIDY_JOBS:-$(nproc)}" -n 1 "$tidy" -p "$build" --quiet \
        --extra-arg=-Wno-unknown-warning-option 2>/dev/null || status=1
if [ "$status" -ne 0 ]; then
    echo "clang-tidy: findings above (see .clang-tidy)" >&2
fi
exit "$status"
