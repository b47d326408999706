#!/usr/bin/env bash
# Checks that every C++ source of the repository is laid out as .clang-format says, with
# clang-format 14 (the version CI uses: other versions lay out some constructs differently).
# With --fix, rewrites the files in place instead.
#
# Exit status: 0 when every file is formatted, 1 when one is not (each is named, with the
# change clang-format wants), 77 when clang-format 14 is not installed (CTest reports the
# check as skipped).
set -euo pipefail
cd "$(dirname "$0")/.."

fix=no
if [ "${1:-}" = "--fix" ]; then
    fix=yes
fi

format=""
for candidate in "${VISTRELLE_CLANG_FORMAT:-}" clang-format-14 clang-format; do
    if [ -n "$candidate" ] && command -v "$candidate" >/dev/null &&
        "$candidate" --version | grep -q 'version 14\.'; then
        format=$candidate
        break
    fi
done
if [ -z "$format" ]; then
    echo "check-format: clang-format 14 not found (install clang-format-14, or name it in" \
        "VISTRELLE_CLANG_FORMAT); not checked"
    exit 77
fi

# The repository's own files: git's list when this is a clone, else the folders that hold
# sources (a source tarball), never build output.
files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    while IFS= read -r -d '' file; do
        [ -f "$file" ] && files+=("$file")
    done < <(git ls-files -z -- '*.cpp' '*.h')
else
    while IFS= read -r -d '' file; do
        files+=("$file")
    done < <(find src tests fuzz bench \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
fi

if [ "$fix" = yes ]; then
    "$format" -i -- "${files[@]}"
    exit 0
fi

# One clang-format over every file names those that differ; only they are shown in full.
mapfile -t unformatted < <("$format" --dry-run -Werror -- "${files[@]}" 2>&1 |
    sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ ${#unformatted[@]} -ne 0 ]; then
    for file in "${unformatted[@]}"; do
        echo "check-format: $file is not formatted; the change it needs:"
        "$format" -- "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" - || true
    done
    echo "check-format: ${#unformatted[@]} files to format: run scripts/check-format.sh --fix"
    exit 1
fi
echo "check-format: ${#files[@]} files formatted as .clang-format says ($format)"
