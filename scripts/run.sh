#!/usr/bin/env bash
# Sets up the machine, builds the program and starts it from the build folder, whose bin folder is
# the program folder (resources beside the executable; the database file is made there at the
# first start). KORVANE_HOME names another program folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KORVANE_BUILD_TYPE:-RelWithDebInfo}"
cmake --build "$build" --parallel "$(nproc)" --target Korvane korvane_resources
exec "$build/bin/Korvane" "$@"
