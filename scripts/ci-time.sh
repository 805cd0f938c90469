#!/usr/bin/env bash
# Times CI's run (.ci/run) as CI meets it: a clean clone of this tree's HEAD in a new folder, on two
# cores, with the packages already installed.
#
#   ci-time.sh cold [CORES]   nothing in the compiler cache, as on a new machine
#   ci-time.sh warm [CORES]   the compiler cache this machine's own builds filled (~/.ccache, or
#                             CCACHE_DIR), as when CI runs where the session just built the tree
#
# CORES is a taskset list, by default the last two cores, so that other work can go on beside it.
# Prints the build and test times that .ci/run reports, and the whole run's.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-}"
n="$(nproc)"
cores="${2:-$((n - 2)),$((n - 1))}"
case "$mode" in
  cold | warm) ;;
  *)
    echo "usage: $0 cold|warm [CORES]" >&2
    exit 2
    ;;
esac

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/tree"
if [ "$mode" = cold ]; then
  export CCACHE_DIR="$work/ccache"
fi

started=$SECONDS
status=0
taskset -c "$cores" bash "$work/tree/.ci/run" >"$work/log" 2>&1 || status=$?
total=$((SECONDS - started))
cp "$work/log" "${TMPDIR:-/tmp}/ci-time-last.log" 2>/dev/null || true
grep -E '^test: the (build|tests) took' "$work/log" || true
grep -E 'tests passed|tests failed' "$work/log" | tail -n 1 || true
echo "ci-time: $mode, cores $cores: $total s in all (exit $status)"
if [ "$status" -ne 0 ]; then
  tail -n 40 "$work/log"
fi
exit "$status"
