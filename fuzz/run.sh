#!/usr/bin/env bash
# Runs every fuzz target of BUILD_DIR for SECONDS each under ASan and UBSan, starting from the seed corpora
# (new inputs go into BUILD_DIR/fuzz-corpus, never into the source tree). Any finding fails the run; its input
# is left in BUILD_DIR/fuzz-artifacts/<target>/ to be kept as a regression case in fuzz/regressions/<target>/.
#
# Usage: fuzz/run.sh BUILD_DIR SECONDS
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: fuzz/run.sh BUILD_DIR SECONDS}
seconds=${2:?usage: fuzz/run.sh BUILD_DIR SECONDS}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
ran=0
for exe in "$build"/fuzz/fuzz_*; do
    [ -x "$exe" ] || continue
    name=${exe##*/fuzz_}
    corpus=$build/fuzz-corpus/$name
    artifacts=$build/fuzz-artifacts/$name
    mkdir -p "$corpus" "$artifacts"
    echo "== fuzz $name for ${seconds}s"
    # -rss_limit_mb and -malloc_limit_mb catch runaway allocations; -max_len keeps inputs small enough to
    # explore, the 1 MB lines are covered by the batch test.
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" "fuzz/corpus/$name" >"$build/fuzz-$name.log" 2>&1
    status=$?
    tail -n 14 "$build/fuzz-$name.log" | grep -E '^(stat::|Done|#[0-9]+ +DONE)' || true
    ran=$((ran + 1))
    if [ "$status" -ne 0 ]; then
        echo "!! fuzz $name: finding (status $status); log $build/fuzz-$name.log, input in $artifacts/"
        grep -m 5 -E 'ERROR|broken property|runtime error|SUMMARY' "$build/fuzz-$name.log" || true
        failed+=("$name")
    fi
done
if [ "$ran" -eq 0 ]; then
    echo "fuzz: no targets in $build/fuzz" >&2
    exit 2
fi
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz: findings in ${failed[*]}" >&2
    exit 1
fi
echo "fuzz: $ran targets, no findings"
