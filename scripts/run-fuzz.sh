#!/usr/bin/env bash
# Runs every fuzz target of build/fuzz for a fixed time each, from the seeds
# in fuzz/corpus/<name>. New inputs go to build/fuzz/corpus/<name>, never
# into the repository; a crash input lands in build/fuzz/artifacts and fails
# the run (after the other targets have had their turn).
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
status=0
mkdir -p build/fuzz/artifacts
for seeds in fuzz/corpus/*/; do
    name="$(basename "$seeds")"
    target="build/fuzz/fuzz/${name}_fuzz"
    if [[ ! -x "$target" ]]; then
        echo "fuzz: no target for $name" >&2
        status=1
        continue
    fi
    work="build/fuzz/corpus/$name"
    mkdir -p "$work"
    echo "fuzz: $name for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="build/fuzz/artifacts/$name-" "$work" "$seeds" >"build/fuzz/$name.log" 2>&1; then
        echo "fuzz: $name FAILED, see build/fuzz/$name.log and build/fuzz/artifacts/" >&2
        tail -n 40 "build/fuzz/$name.log" >&2
        status=1
    else
        grep -E "^stat::number_of_executed_units" "build/fuzz/$name.log" || true
    fi
done
exit $status
