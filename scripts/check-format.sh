#!/usr/bin/env bash
# Checks the formatting of the C++ files changed since a commit (default: the
# previous one; every file when there is no history), with the clang-format
# of Debian 12 and the tree's .clang-format. Cheap enough for every CI run.
set -euo pipefail
cd "$(dirname "$0")/.."

base="${1:-HEAD~1}"
if git rev-parse --verify --quiet "$base" >/dev/null; then
    mapfile -t files < <(git diff --name-only --diff-filter=d "$base" -- '*.cpp' '*.h')
else
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "format: no C++ file changed"
    exit 0
fi
clang-format --dry-run --Werror "${files[@]}"
echo "format: ${#files[@]} changed C++ file(s) are formatted"
