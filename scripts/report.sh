#!/usr/bin/env bash
# report.sh [--full] [--build-dir DIR] — builds the release build, runs every
# benchmark of bench/ and prints all their figures in one table: figure, value,
# unit, target, met?
#
# Sizes of the default run (some minutes): bench_port floods 128 MiB;
# bench_textedit grows the byte text edit to 1 GiB per shape in 8 blocks but times
# (and paints after) only the first 200 appends of each block, without the
# QPlainTextEdit baseline; bench_receive fills 256 MiB of view text per mode in
# 64 MiB blocks, with 5 s of steady stream, after 3 s of each small-arrival
# pattern; bench_operations runs the user's operations on a 256 MiB hex endless
# line with 3 s of resizing; bench_startup makes 10 starts of each kind;
# bench_settings makes 3 starts and closes with a 100 MB settings file;
# bench_plot runs the plot window 10 s at 1,000 lines a second with 10,000 and with
# 1,000,000 samples held per series (and Qt Charts beside it where it was built).
# bench_net_port floods 32 MiB each way per path (local pty, ser2net).
# --full runs each benchmark at its own full sizes (512 MiB flood; every append of
# 1 GiB per shape timed, with the baseline; 1 GiB of view text per mode; the
# operations on 1 GiB in every mode), which takes much longer.
# --build-dir DIR uses an already configured build folder instead of build/release
# and builds only the benchmarks there.
#
# Each benchmark prints, besides its own text, lines "figure: NAME VALUE UNIT
# TARGET" (TARGET "<300", "<=1.3", ">=0.8", or "-" for none); the table is made
# from those lines. Every benchmark's whole output is kept in DIR/report/.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
full=0
dir=""
while [ $# -gt 0 ]; do
  case "$1" in
    --full) full=1 ;;
    --build-dir) dir=$(cd "$2" && pwd); shift ;;
    *) echo "usage: report.sh [--full] [--build-dir DIR]" >&2; exit 2 ;;
  esac
  shift
done

benches=(bench_port bench_textedit bench_receive bench_operations bench_startup bench_settings
         bench_plot bench_net_port)
if [ -z "$dir" ]; then
  "$top/scripts/setup.sh"
  "$top/scripts/build.sh" release >/dev/null
  dir="$top/build/release"
else
  cmake --build "$dir" --target "${benches[@]}" >/dev/null
fi

if [ $full -eq 1 ]; then
  port_args=()
  net_port_args=()
  textedit_args=()
  receive_args=()
  operations_args=(--mode all)
else
  port_args=(--flood-mib 128)
  net_port_args=(--flood-mib 32)
  textedit_args=(--total 1G --blocks 8 --sample 200 --widgets ours)
  receive_args=(--total-mib 256 --block-mib 64 --steady-seconds 5)
  operations_args=(--view-mib 256 --resize-seconds 3)
fi
startup_args=(--runs 10)

out="$dir/report"
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen
status=0
run() {
  local name=$1 program=$2
  shift 2
  echo "report: running $name $*" >&2
  if ! "$dir/bench/$program" "$@" >"$out/$name.txt" 2>"$out/$name.err"; then
    echo "report: $name failed (see $out/$name.err)" >&2
    status=1
  fi
}
run bench_port port/bench_port "${port_args[@]}"
run bench_textedit textedit/bench_textedit "${textedit_args[@]}"
run bench_receive receive/bench_receive "${receive_args[@]}"
run bench_operations operations/bench_operations "${operations_args[@]}"
run bench_startup startup/bench_startup "${startup_args[@]}"
run bench_settings settings/bench_settings --runs 3
run bench_plot plot/bench_plot --seconds 10 --surface both
run bench_plot_million plot/bench_plot --seconds 10 --samples 1000000 --surface ours
run bench_net_port port/bench_net_port "${net_port_args[@]}"

# One table from every "figure:" line; a target compares the value with <, <=, >, >=.
echo
{
  printf '| figure | value | unit | target | met? |\n|---|---:|---|---|---|\n'
  cat "$out"/bench_port.txt "$out"/bench_textedit.txt "$out"/bench_receive.txt \
    "$out"/bench_operations.txt \
    "$out"/bench_startup.txt "$out"/bench_settings.txt "$out"/bench_plot.txt \
    "$out"/bench_plot_million.txt "$out"/bench_net_port.txt | awk '
    $1 == "figure:" {
      name = $2; value = $3; unit = $4; target = $5; met = "-"
      if (target != "-") {
        if (match(target, /^[<>]=?/)) {
          op = substr(target, 1, RLENGTH); bound = substr(target, RLENGTH + 1) + 0; v = value + 0
          ok = (op == "<" && v < bound) || (op == "<=" && v <= bound) ||
               (op == ">" && v > bound) || (op == ">=" && v >= bound)
          met = ok ? "yes" : "NO"
        }
      }
      printf "| %s | %s | %s | %s | %s |\n", name, value, unit, target, met
    }'
}
exit $status
