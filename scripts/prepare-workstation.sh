#!/usr/bin/env bash
# Prepares a PostgreSQL server database for the program and points a workstation's program folder at
# it: run once for each workstation's program folder; the first run also prepares the database.
#
#   prepare-workstation.sh "host=... port=... dbname=... user=..." <program folder>
#
# An empty database gets the system tables and the account admin with the initial password; a
# database that has the system tables is left as it is; one that holds other tables only is refused.
# The folder then gets DBConfig.ini, enciphered as the program reads it. The password is never
# written in the connection text: it comes from PGPASSWORD or is asked for without echo.
#
# The work is done by korvane-prepare: the program folder's own when it holds one (a copy of the
# build's bin folder), else the build's (KORVANE_BUILD_DIR, default build/), which is built first
# when it is missing (the machine set up and the build configured as scripts/run.sh does).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$root/build}"

if [ $# -ne 2 ]; then
  echo "usage: $0 \"host=... port=... dbname=... user=...\" <program folder>" >&2
  exit 2
fi

tool="$2/korvane-prepare"
if [ ! -x "$tool" ]; then
  tool="$build/bin/korvane-prepare"
  if [ ! -x "$tool" ]; then
    echo "prepare-workstation: building korvane-prepare in $build (once; the build is set up first when needed)" >&2
    if [ ! -f "$build/CMakeCache.txt" ]; then
      bash "$root/scripts/setup.sh" >&2
      cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KORVANE_BUILD_TYPE:-RelWithDebInfo}" >&2
    fi
    cmake --build "$build" --parallel "$(nproc)" --target korvane-prepare korvane_resources >&2
  fi
fi
echo "prepare-workstation: running $tool" >&2
exec "$tool" "$@"
