#!/usr/bin/env bash
# Prepares a PostgreSQL server database for the program and points a workstation's program folder at
# it: run once per server, then once per workstation's program folder.
#
#   prepare-workstation.sh "host=... port=... dbname=... user=..." <program folder>
#
# An empty database gets the system tables and the account admin with the initial password; a
# database that has the system tables is left as it is; one that holds other tables only is refused.
# The folder then gets DBConfig.ini, enciphered as the program reads it. The password is never
# written in the connection text: it comes from PGPASSWORD or is asked for without echo.
#
# The work is done by the build's korvane-prepare (KORVANE_BUILD_DIR, default build/), brought up to
# date first; a folder that is not configured yet is set up and configured as scripts/run.sh does.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$root/build}"
tool="$build/bin/korvane-prepare"

if [ $# -ne 2 ]; then
  echo "usage: $0 \"host=... port=... dbname=... user=...\" <program folder>" >&2
  exit 2
fi

if [ -f "$build/CMakeCache.txt" ] && command -v cmake >/dev/null 2>&1; then
  cmake --build "$build" --parallel "$(nproc)" --target korvane-prepare korvane_resources >&2
elif [ ! -x "$tool" ]; then
  bash "$root/scripts/setup.sh" >&2
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KORVANE_BUILD_TYPE:-RelWithDebInfo}" >&2
  cmake --build "$build" --parallel "$(nproc)" --target korvane-prepare korvane_resources >&2
fi

exec "$tool" "$@"
