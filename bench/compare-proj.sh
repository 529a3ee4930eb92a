#!/usr/bin/env bash
# The batch converter beside PROJ's cct, on the same points in Greece, in one run:
#   - for each input form (HTRS07 X, Y, Z; TM07 E, N, H; TM87 E, N, H), one core (taskset), text in and text
#     out, the two programs run alternately RUNS times (default 5) and the median of each printed:
#       * cct's one pipeline to the other system's projected coordinates (no grid, three output columns),
#       * the converter, every column of every point (both projections, the shift, the grid),
#       * cct's three runs for the columns of ours that it can make at all (12 of them: the input, the
#         other Cartesian triple of the input's system, the other system's Cartesian triple and its projected
#         triple), summed run by run;
#     and, beside the ratio of the medians, the ratio cct/converter of each round's two runs, made one right
#     after the other, with their median: on a machine whose speed drifts within a round, the fairer figure;
#   - --threads N for N = 1, 2, 4, 8 on N cores, the output checked byte for byte against one thread, and the
#     converter's default thread count on every core the process may use, against cct on one core;
#   - peak memory for POINTS and BIG_FACTOR x POINTS points (default 10 x), on one core and with the default
#     thread count on every core.
# cct's helmert step takes the same seven parameters as the converter's shift, its tmerc the same projection.
#
# Usage: bench/compare-proj.sh [BUILD_DIR] [POINTS]      (defaults: build/release, 1000000)
# Environment: RUNS (default 5), CORE (the one core, default 0), FORMS (default "xyz07 tm07 tm87"),
# BIG_FACTOR (default 10), SKIP_BIG=1 skips the memory check, SKIP_THREADS=1 the thread table.
# METRIC=cpu measures the one-core table in CPU seconds (user + sys) instead of wall seconds: on a machine
# whose other work also runs on that core, the wall time counts the others' turns too.
# BEFORE=path/to/an/earlier/htrs-egsa-convert adds that build to the same alternation on one core (before and
# after a change, side by side), with its output compared byte for byte with the converter's.
# Needs proj-bin and time (scripts/install-deps.sh bench).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
points=${2:-1000000}
runs=${RUNS:-5}
core=${CORE:-0}
forms=${FORMS:-xyz07 tm07 tm87}
convert=$build/bin/htrs-egsa-convert
grid=$build/data/synthetic-demo-grid.dne
before=${BEFORE:-}
metric=${METRIC:-wall}
case "$metric" in wall | cpu) ;; *) echo "compare-proj: METRIC is wall or cpu" >&2; exit 2 ;; esac
for need in "$convert" "$grid" ${before:+"$before"}; do
    [ -e "$need" ] || { echo "compare-proj: $need not found; build first (make bench)" >&2; exit 2; }
done
command -v cct >/dev/null || { echo "compare-proj: cct not found (scripts/install-deps.sh bench)" >&2; exit 2; }
[ -x /usr/bin/time ] || { echo "compare-proj: /usr/bin/time not found (scripts/install-deps.sh bench)" >&2; exit 2; }
[ "$runs" -ge 1 ] || { echo "compare-proj: RUNS must be at least 1" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/hte-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The steps of cct's pipelines.
# shellcheck source=bench/pipeline-steps.sh
. bench/pipeline-steps.sh
htrs_to_egsa="+step $shift7"
egsa_to_htrs="+step +inv $shift7"
xyz_to_tm07="+step +proj=cart +ellps=GRS80 +inv +step $tmerc +y_0=-2000000"
xyz_to_tm87="+step +proj=cart +ellps=GRS80 +inv +step $tmerc"
tm07_to_xyz="+step +inv $tmerc +y_0=-2000000 +step +proj=cart +ellps=GRS80"
tm87_to_xyz="+step +inv $tmerc +step +proj=cart +ellps=GRS80"

# Per form: the one pipeline to the other system's projection, and the three whose outputs are the columns
# that cct can make.
pipeline() {
    echo "+proj=pipeline $*"
}
declare -A one three
one[xyz07]=$(pipeline "$htrs_to_egsa" "$xyz_to_tm87")
three[xyz07]="$(pipeline "$htrs_to_egsa")|$(pipeline "$xyz_to_tm07")|${one[xyz07]}"
one[tm07]=$(pipeline "$tm07_to_xyz" "$htrs_to_egsa" "$xyz_to_tm87")
three[tm07]="$(pipeline "$tm07_to_xyz")|$(pipeline "$tm07_to_xyz" "$htrs_to_egsa")|${one[tm07]}"
one[tm87]=$(pipeline "$tm87_to_xyz" "$egsa_to_htrs" "$xyz_to_tm07")
three[tm87]="$(pipeline "$tm87_to_xyz")|$(pipeline "$tm87_to_xyz" "$egsa_to_htrs")|${one[tm87]}"

# generate N: the points of the comparisons; the TM07 and TM87 inputs are the same points projected by cct.
# shellcheck source=bench/points.sh
. bench/points.sh
make_inputs() {
    local n=$1 prefix=$2
    generate "$n" >"$prefix-xyz07.txt"
    # shellcheck disable=SC2046
    cct -d 3 $(pipeline "$xyz_to_tm07") "$prefix-xyz07.txt" | awk '{ print $1, $2, $3 }' >"$prefix-tm07.txt"
    # shellcheck disable=SC2046
    cct -d 3 $(pipeline "$htrs_to_egsa" "$xyz_to_tm87") "$prefix-xyz07.txt" | awk '{ print $1, $2, $3 }' >"$prefix-tm87.txt"
}

# once CORES OUTFILE CMD...: runs CMD pinned to CORES, stdout to OUTFILE; prints "wall cpu peak_kib".
once() {
    local cores=$1 out=$2; shift 2
    local status=0
    taskset -c "$cores" /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >"$out" 2>"$work/stderr" || status=$?
    # The converter exits 1 when some rows are not ok; those rows are still written and counted.
    if [ "$status" -gt 1 ]; then
        echo "compare-proj: '$*' failed with status $status:" >&2
        tail -5 "$work/stderr" >&2
        return 1
    fi
    local wall user sys peak
    read -r wall user sys peak <"$work/time"
    awk -v w="$wall" -v u="$user" -v s="$sys" -v p="$peak" 'BEGIN { printf "%.2f %.2f %d\n", w, u + s, p }'
}

# of WALL CPU: the one the one-core table measures.
metric_of() {
    if [ "$metric" = cpu ]; then echo "$2"; else echo "$1"; fi
}
mib() {
    awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'
}

echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(free -g | awk '/^Mem:/ {print $2}') GiB; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "points: $points; one core: $core; runs: $runs, alternating, medians"
make_inputs "$points" "$work/in"

printf '\none core, %-4s s (median of %d)   cct one   converter   cct three runs   cct/conv   cct three/conv   conv peak MiB\n' "$metric" "$runs"
for form in $forms; do
    [ -n "${one[$form]:-}" ] || { echo "compare-proj: unknown form '$form'" >&2; exit 2; }
    : >"$work/t-one"; : >"$work/t-conv"; : >"$work/t-three"; : >"$work/t-before"; : >"$work/t-pair"
    for _ in $(seq "$runs"); do
        if [ -n "$before" ]; then
            read -r w c _ < <(once "$core" "$work/before-$form.csv" "$before" --grid "$grid" --from "$form" --threads 1 "$work/in-$form.txt")
            metric_of "$w" "$c" >>"$work/t-before"
        fi
        # shellcheck disable=SC2086
        read -r w c _ < <(once "$core" /dev/null cct -d 3 ${one[$form]} "$work/in-$form.txt")
        m1=$(metric_of "$w" "$c")
        echo "$m1" >>"$work/t-one"
        read -r w c peak < <(once "$core" "$work/out-$form.csv" "$convert" --grid "$grid" --from "$form" --threads 1 "$work/in-$form.txt")
        mv=$(metric_of "$w" "$c")
        echo "$mv" >>"$work/t-conv"
        # The ratio of the two runs just made, one after the other: the machine's drift over a round cancels.
        awk -v a="$m1" -v b="$mv" 'BEGIN { printf "%.2f\n", a / b }' >>"$work/t-pair"
        sum=0
        IFS='|' read -r -a steps <<<"${three[$form]}"
        for p in "${steps[@]}"; do
            # shellcheck disable=SC2086
            read -r w c _ < <(once "$core" /dev/null cct -d 3 $p "$work/in-$form.txt")
            sum=$(awk -v a="$sum" -v b="$(metric_of "$w" "$c")" 'BEGIN { printf "%.2f", a + b }')
        done
        echo "$sum" >>"$work/t-three"
    done
    rows=$(($(wc -l <"$work/out-$form.csv") - 1))
    [ "$rows" -eq "$points" ] || { echo "compare-proj: $rows output rows for $points points ($form)" >&2; exit 1; }
    notok=$(awk -F, 'NR > 1 && $20 != "ok"' "$work/out-$form.csv" | wc -l)
    c1=$(median <"$work/t-one"); cv=$(median <"$work/t-conv"); c3=$(median <"$work/t-three")
    printf '%-33s %7s   %9s   %14s   %8.2f   %14.2f   %13s   (%d rows not ok)\n' "--from $form" "$c1" "$cv" "$c3" \
        "$(awk -v a="$c1" -v b="$cv" 'BEGIN { print a / b }')" "$(awk -v a="$c3" -v b="$cv" 'BEGIN { print a / b }')" \
        "$(mib "$peak")" "$notok"
    printf '%-33s cct/conv of each round, cct then the converter: %s (median %s)\n' "" \
        "$(tr '\n' ' ' <"$work/t-pair")" "$(median <"$work/t-pair")"
    if [ -n "$before" ]; then
        cb=$(median <"$work/t-before")
        printf '%-33s %7s   %9s   %14s   %8.2f   %14.2f   %13s   output %s\n' "  BEFORE, --from $form" "" "$cb" "" \
            "$(awk -v a="$c1" -v b="$cb" 'BEGIN { print a / b }')" "$(awk -v a="$c3" -v b="$cb" 'BEGIN { print a / b }')" "" \
            "$(cmp -s "$work/before-$form.csv" "$work/out-$form.csv" && echo identical || echo DIFFERENT)"
    fi
    [ "$form" = "xyz07" ] && cct_one_xyz=$c1
done
echo "(cct/conv >= 2 means the converter takes at most half of cct's time)"

if [ "${SKIP_THREADS:-0}" != 1 ] && [ -f "$work/out-xyz07.csv" ]; then
    printf '\n--from xyz07   threads  cores  wall s (median of %d)  speed-up  output\n' "$runs"
    base=""
    # the converter on CORES with the options given, RUNS times: prints the median wall time, leaves the last output.
    threads_median() {
        local cores=$1; shift
        : >"$work/t-threads"
        for _ in $(seq "$runs"); do
            read -r w _ _ < <(once "$cores" "$work/outn.csv" "$convert" --grid "$grid" --from xyz07 "$@" "$work/in-xyz07.txt")
            echo "$w" >>"$work/t-threads"
        done
        median <"$work/t-threads"
    }
    for n in 1 2 4 8; do
        if [ "$n" -gt "$(nproc)" ]; then
            echo "$n: skipped, only $(nproc) cores"
            continue
        fi
        cores="0-$((n - 1))"
        twall=$(threads_median "$cores" --threads "$n")
        [ -z "$base" ] && base=$twall
        same=$(cmp -s "$work/outn.csv" "$work/out-xyz07.csv" && echo identical || echo DIFFERENT)
        printf '%22d  %5s  %6s  %8.2f  %s\n' "$n" "$cores" "$twall" "$(awk -v b="$base" -v t="$twall" 'BEGIN { print b / t }')" "$same"
    done
    all="0-$(($(nproc) - 1))"
    dwall=$(threads_median "$all")
    same=$(cmp -s "$work/outn.csv" "$work/out-xyz07.csv" && echo identical || echo DIFFERENT)
    printf '%22s  %5s  %6s  %8.2f  %s\n' "default" "$all" "$dwall" "$(awk -v b="$base" -v t="$dwall" 'BEGIN { print b / t }')" "$same"
    if [ -n "${cct_one_xyz:-}" ]; then
        awk -v d="$dwall" -v c="$cct_one_xyz" 'BEGIN { printf "default thread count: %.2f of cct'"'"'s one-core time\n", d / c }'
    fi
fi

if [ "${SKIP_BIG:-0}" != 1 ]; then
    big=$((points * ${BIG_FACTOR:-10}))
    generate "$big" >"$work/in-big.txt"
    read -r bwall _ bpeak < <(once "$core" /dev/null "$convert" --grid "$grid" --from xyz07 --threads 1 "$work/in-big.txt")
    read -r _ _ speak < <(once "$core" /dev/null "$convert" --grid "$grid" --from xyz07 --threads 1 "$work/in-xyz07.txt")
    printf '\npeak memory, --from xyz07, one core: %d points %s MiB, %d points %s MiB (%s s)\n' "$points" "$(mib "$speak")" \
        "$big" "$(mib "$bpeak")" "$bwall"
    # The blocks in flight grow with the thread count, never with the input.
    all="0-$(($(nproc) - 1))"
    read -r bwall _ bpeak < <(once "$all" /dev/null "$convert" --grid "$grid" --from xyz07 "$work/in-big.txt")
    read -r _ _ speak < <(once "$all" /dev/null "$convert" --grid "$grid" --from xyz07 "$work/in-xyz07.txt")
    printf 'peak memory, --from xyz07, default threads on %s: %d points %s MiB, %d points %s MiB (%s s)\n' "$all" \
        "$points" "$(mib "$speak")" "$big" "$(mib "$bpeak")" "$bwall"
fi
