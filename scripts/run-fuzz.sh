#!/usr/bin/env bash
# Runs every fuzz target of build/fuzz for a fixed time each, from the seeds
# in fuzz/corpus/<name>, as many at once as there are jobs (second argument;
# one per core by default). New inputs go to build/fuzz/corpus/<name>, never
# into the repository; a crash input lands in build/fuzz/artifacts and fails
# the run (after the other targets have had their turn).
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
jobs="${2:-$(nproc)}"
mkdir -p build/fuzz/artifacts

# One target; its report is printed when it ends, so parallel runs do not mix.
fuzz_one() {
    local name="$1" seeds="fuzz/corpus/$1/"
    local target="build/fuzz/fuzz/${name}_fuzz" work="build/fuzz/corpus/$name"
    if [[ ! -x "$target" ]]; then
        echo "fuzz: no target for $name" >&2
        return 1
    fi
    mkdir -p "$work"
    # Inputs grown to a large size from a repeated shape (fuzz/slow/<name>):
    # each is read once under the per-input time limit, so a reader whose
    # time grows with the square of its input fails here. They are kept out
    # of the seeds, where every mutation of them would be as slow.
    local slow="fuzz/slow/$1"
    if [[ -d "$slow" ]] && ! "$target" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="build/fuzz/artifacts/$name-" \
        "$slow"/* >"build/fuzz/$name-slow.log" 2>&1; then
        { echo "fuzz: $name FAILED on a grown input of $slow, see build/fuzz/$name-slow.log"
          tail -n 20 "build/fuzz/$name-slow.log"; } >&2
        return 1
    fi
    # A fixed seed: every run tries the same sequence of inputs. Texts grown
    # from a repeated shape stay small here, or the fuzzer, which soon grows
    # its inputs, would try a few hundred a minute.
    if ! QP_FUZZ_GROWN_UNITS=4096 "$target" -seed=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="build/fuzz/artifacts/$name-" "$work" "$seeds" >"build/fuzz/$name.log" 2>&1; then
        { echo "fuzz: $name FAILED, see build/fuzz/$name.log and build/fuzz/artifacts/ (QP_FUZZ_GROWN_UNITS=4096)"
          tail -n 40 "build/fuzz/$name.log"; } >&2
        return 1
    fi
    echo "fuzz: $name ran ${seconds}s, $(grep -E '^stat::number_of_executed_units' "build/fuzz/$name.log" || true)"
}

# Each job's outcome is kept by its process id, so a job that ends while
# another is being waited for still counts.
pids=()
for seeds in fuzz/corpus/*/; do
    while (( $(jobs -rp | wc -l) >= jobs )); do
        wait -n 2>/dev/null || true
    done
    fuzz_one "$(basename "$seeds")" &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
exit $status
