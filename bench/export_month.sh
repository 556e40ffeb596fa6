#!/usr/bin/env bash
# The whole monthly export of June for the city hall on the demo at scale 50, against its floor:
#   (a) bench_raw_ledger_read: June's ledger lines, every column, through the client's own interfaces;
#   (b) tcepi-sagres export: every file of the month, with the checks, as an accountant runs it.
# Runs alternate (a, b, a, b, ...) so that a slower moment of the machine weighs on both alike; the
# medians, their ratio and the export's peak resident memory are printed, then one more export with
# its standard error stamped line by line shows which steps take the time, and one with the query
# trace (TCEPI_SQL_TRACE) which statements.
#
#   bench/export_month.sh [RUNS]        (5 by default)
#
# TCEPI_BUILD_DIR names the build folder (default: build under the repository); build Release for
# figures worth comparing:
#   cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release && ninja -C build tcepi-sagres bench_raw_ledger_read
# TCEPI_BENCH_DEMO50 names the demo's folder (default /tmp/tcepi-bench-export-50): created once, about
# a minute and a quarter on two cores, and reused by every later run.
set -euo pipefail
# The shell's clock and awk must agree on the decimal point.
export LC_NUMERIC=C

runs=${1:-5}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Made absolute: the runs below change folder.
build=$(cd "${TCEPI_BUILD_DIR:-$root/build}" && pwd)
sagres=$build/src/apps/tcepi-sagres/tcepi-sagres
raw=$build/bench/bench_raw_ledger_read
demo=${TCEPI_BENCH_DEMO50:-/tmp/tcepi-bench-export-50}
database=$demo/ARQ2019/VORN2019.FDB
gnu_time=/usr/bin/time
month=06
accountant=529.982.247-25
manager=111.444.777-35

for program in "$sagres" "$raw"; do
  if [ ! -x "$program" ]; then
    echo "missing $program: ninja -C $build tcepi-sagres bench_raw_ledger_read" >&2
    exit 2
  fi
done
if [ ! -x "$gnu_time" ]; then
  echo "missing $gnu_time (Debian package time; scripts/install-deps.sh installs it)" >&2
  exit 2
fi

calc() { awk "BEGIN { print $1 }"; }

work=$(mktemp -d /tmp/tcepi-bench-export-run.XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/logs"
# As the tests run the command: its error list and settings stay out of the build and of $HOME.
export TCEPI_LOG_FOLDER=$work/logs TCEPI_MODULE_INI=$work/TCEPI.INI QT_QPA_PLATFORM=offscreen

if [ ! -f "$demo/VORN.INI" ] || [ ! -f "$database" ]; then
  echo "Creating the demo at scale 50 in $demo..."
  start=$EPOCHREALTIME
  "$sagres" demo --dir "$demo" --scale 50 --force >"$work/demo.out"
  echo "  done in $(calc "$EPOCHREALTIME - $start") s"
fi

export_arguments=(export --ini "$demo/VORN.INI" --month "$month" --entity 1 --accountant "$accountant"
  --manager "$manager" --out "$work/out" --answer no)

# Sets wall (seconds, the shell's clock to the microsecond) and peak (KiB, GNU time's maximum
# resident set) for one run of the command, in the current folder.
measure() {
  local start end status=0
  start=$EPOCHREALTIME
  "$gnu_time" -f "%M" -o "$work/peak" "$@" >"$work/stdout" 2>"$work/stderr" || status=$?
  end=$EPOCHREALTIME
  # The export ends with 1 when the files were written with data errors listed: the demo has some.
  if [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then
    echo "failed ($status): $*" >&2
    tail -5 "$work/stderr" >&2
    exit 1
  fi
  wall=$(calc "$end - $start")
  peak=$(tail -1 "$work/peak")
}

# Every export writes into an empty folder, as the first export of a month does; reports it prints
# on the way land in the log folder, its working folder.
measure_export() {
  rm -rf "$work/out"
  mkdir -p "$work/out"
  cd "$work/logs"
  measure "$sagres" "${export_arguments[@]}"
  cd "$root"
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
build_type=$(grep -m1 '^CMAKE_BUILD_TYPE:' "$build/CMakeCache.txt" 2>/dev/null | cut -d= -f2- || true)
echo "Machine: $(nproc) cores, ${cpu:-unknown CPU}; build: ${build_type:-no CMAKE_BUILD_TYPE (not optimized)}"
echo "(a) $raw $database ${month#0}"
echo "(b) $sagres ${export_arguments[*]}"
echo "$runs runs of each, alternated:"

raw_times=() export_times=() export_peaks=()
for ((i = 1; i <= runs; i++)); do
  measure "$raw" "$database" "${month#0}"
  raw_times+=("$wall")
  raw_rows=$(awk '{ print $2 }' "$work/stdout")
  measure_export
  export_times+=("$wall")
  export_peaks+=("$peak")
  printf '  run %d: (a) %.3f s, %s rows; (b) %.3f s, peak %.1f MB\n' "$i" "${raw_times[-1]}" "$raw_rows" \
    "$wall" "$(calc "$peak / 1024")"
done

raw_median=$(median "${raw_times[@]}")
export_median=$(median "${export_times[@]}")
peak_median=$(median "${export_peaks[@]}")
peak_max=$(printf '%s\n' "${export_peaks[@]}" | sort -n | tail -1)
echo
printf 'median (a) floor:  %.3f s\n' "$raw_median"
printf 'median (b) export: %.3f s\n' "$export_median"
printf 'ratio (b)/(a):     %.1f\n' "$(calc "$export_median / $raw_median")"
printf 'export peak RSS:   %.1f MB median, %.1f MB largest (MiB of 1024 KiB)\n' \
  "$(calc "$peak_median / 1024")" "$(calc "$peak_max / 1024")"

# The export names each step on standard error as it starts it: the time from one line to the next
# is the time of the step the first names. The last line's share runs to the process's end.
echo
echo "Where the export's time goes (one more run, its standard error stamped line by line):"
rm -rf "$work/out"
mkdir -p "$work/out"
start=$EPOCHREALTIME
(cd "$work/logs" && "$sagres" "${export_arguments[@]}" 2>&1 >/dev/null || true) |
  while IFS= read -r line; do printf '%s\t%s\n' "$EPOCHREALTIME" "$line"; done >"$work/stamped"
end=$EPOCHREALTIME
awk -F '\t' -v start="$start" -v end="$end" '
  { at[NR] = $1; text[NR] = $2 }
  END {
    printf "%9.3f s  (start-up, before the first line)\n", at[1] - start
    for (i = 1; i <= NR; i++) {
      next_at = (i < NR) ? at[i + 1] : end
      label = text[i]
      # An answer alone says nothing of which question it answers, and some take long to follow.
      if (label ~ /^ *-> / && i > 1) label = label "  (to: " text[i - 1] ")"
      printf "%9.3f s  line %d: %s\n", next_at - at[i], i, label
    }
  }' "$work/stamped" | sort -rg | head -"${TCEPI_BENCH_SECTIONS:-10}"
printf '%9.3f s  in all\n' "$(calc "$end - $start")"

# The same run with the query trace: the statements that kept a cursor open longest (their rows'
# use by the export included).
echo
echo "The slowest statements (one more run with TCEPI_SQL_TRACE=1):"
rm -rf "$work/out"
mkdir -p "$work/out"
(cd "$work/logs" && TCEPI_SQL_TRACE=1 "$sagres" "${export_arguments[@]}" 2>&1 >/dev/null || true) |
  grep '^SQL ' | sort -k3 -rg | head -"${TCEPI_BENCH_SECTIONS:-10}" | cut -c1-140
