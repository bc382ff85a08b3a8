#!/usr/bin/env bash
# Checks that includes point only downwards: the core half of the framework
# and the text library include nothing from the GUI half, the client, the
# components or the application; the client nothing from the components or
# the application; and none of these three includes Qt.
set -uo pipefail
cd "$(dirname "$0")/.."

status=0
# check <folder> <pattern of forbidden includes> <what they are>
check() {
    local found
    found="$(git grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($2)" -- "$1/*.h" "$1/*.cpp" || true)"
    if [ -n "$found" ]; then
        echo "layering: $1 includes $3:" >&2
        echo "$found" >&2
        status=1
    fi
}

for lower in framework/core textdata; do
    check "$lower" 'framework/gui/|client/|components/|app/' 'a higher layer'
done
check client 'components/|app/' 'a higher layer'
for plain in framework/core textdata client; do
    check "$plain" 'Q[A-Za-z]*(>|/)|qt6?/' 'Qt'
done
[ $status -eq 0 ] && echo "layering: includes point downwards"
exit $status
