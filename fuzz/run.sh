#!/usr/bin/env bash
# Runs every fuzz target of BUILD_DIR for SECONDS under ASan and UBSan, all targets at the same time, each
# for the whole SECONDS, starting from the seed corpora (new inputs go into BUILD_DIR/fuzz-corpus, never into
# the source tree). Each target writes its own log, BUILD_DIR/fuzz-<target>.log; when a target ends, its
# summary is printed in one piece, so the output stays readable whatever order they end in. Any finding
# fails the run: its report is printed, and its input is left in BUILD_DIR/fuzz-artifacts/<target>/ (and
# printed in base64, for a CI log that outlives the machine) to be kept as a regression case in
# fuzz/regressions/<target>/.
#
# Usage: fuzz/run.sh BUILD_DIR SECONDS
# FUZZ_JOBS=1 runs the targets one after another instead.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
build=${1:?usage: fuzz/run.sh BUILD_DIR SECONDS}
seconds=${2:?usage: fuzz/run.sh BUILD_DIR SECONDS}
jobs=${FUZZ_JOBS:-0} # 0: every target at once

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

started=$build/fuzz-started # inputs older than this are from an earlier run
mkdir -p "$build" && touch "$started"
declare -A name_of=()    # running pid -> target
declare -A started_at=() # target -> $SECONDS at its start
failed=()
ran=0

# Prints what one ended target found, in one write.
report() {
    local name=$1 status=$2
    local log=$build/fuzz-$name.log artifacts=$build/fuzz-artifacts/$name
    local text
    local stats
    stats=$(tail -n 14 "$log" | grep -E '^(stat::|Done|#[0-9]+ +DONE)' || true)
    text="== fuzz $name: ended after $((SECONDS - ${started_at[$name]}))s of ${seconds}s, status $status"
    [ -n "$stats" ] && text+=$'\n'"$stats"
    if [ "$status" -ne 0 ]; then
        text+=$'\n'"!! fuzz $name: finding (status $status); log $log, input in $artifacts/"$'\n'
        # The sanitizer's or libFuzzer's report stands at the end of the log.
        local first
        first=$(grep -n -m 1 -E '^==[0-9]+==|ERROR: libFuzzer|runtime error|deadly signal|broken property' "$log" |
            cut -d: -f1)
        if [ -n "$first" ]; then
            text+=$(sed -n "${first},$((first + 59))p" "$log")
        else
            text+=$(tail -n 40 "$log")
        fi
        local input
        for input in "$artifacts"/*; do
            if [ ! -f "$input" ] || [ ! "$input" -nt "$started" ]; then continue; fi
            text+=$'\n'"-- $input ($(stat -c %s "$input") bytes), base64:"$'\n'$(base64 -w 100 "$input")
        done
    fi
    printf '%s\n' "$text"
}

# Waits for one running target and reports it.
reap() {
    local pid status
    wait -n -p pid "${!name_of[@]}"
    status=$?
    report "${name_of[$pid]}" "$status"
    [ "$status" -ne 0 ] && failed+=("${name_of[$pid]}")
    unset "name_of[$pid]"
}

stop() {
    [ ${#name_of[@]} -gt 0 ] && kill "${!name_of[@]}" 2>/dev/null
    exit 130
}
trap stop INT TERM

for exe in "$build"/fuzz/fuzz_*; do
    [ -x "$exe" ] || continue
    name=${exe##*/fuzz_}
    corpus=$build/fuzz-corpus/$name
    artifacts=$build/fuzz-artifacts/$name
    mkdir -p "$corpus" "$artifacts"
    while [ "$jobs" -gt 0 ] && [ ${#name_of[@]} -ge "$jobs" ]; do
        reap
    done
    echo "== fuzz $name: started for ${seconds}s"
    # -rss_limit_mb and -malloc_limit_mb catch runaway allocations; -max_len keeps inputs small enough to
    # explore, the 1 MB lines are covered by the batch test.
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 \
        -artifact_prefix="$artifacts/" "$corpus" "fuzz/corpus/$name" >"$build/fuzz-$name.log" 2>&1 &
    name_of[$!]=$name
    started_at[$name]=$SECONDS
    ran=$((ran + 1))
done
while [ ${#name_of[@]} -gt 0 ]; do
    reap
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
