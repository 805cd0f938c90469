#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${KORVANE_BUILD_DIR:-$root/build}"
jobs="$(nproc)"
# Paths inside the checkout hash alike whatever folder it is in, so another checkout of the same
# tree hits the compiler cache.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
export CCACHE_NOHASHDIR=1

# The layers first: an include or a link that goes upwards fails at once, naming file and line.
bash "$root/scripts/check-layers.sh"

bash "$root/scripts/setup.sh"
started=$SECONDS
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KORVANE_BUILD_TYPE:-RelWithDebInfo}"
cmake --build "$build" --parallel "$jobs"
echo "test: the build took $((SECONDS - started)) s"

# The tests' files (databases, exports, the server's cluster) on a memory file system when the
# machine has one: the file database syncs every commit to disk, which costs more than the tests' work.
scratch=/tmp
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch=/dev/shm
fi
testdir="$(mktemp -d "$scratch/korvane-tests-XXXXXX")"
# Searchable by all, as /tmp is: tests of file permissions give up root's rights in a child process.
chmod 755 "$testdir"

# A throw-away PostgreSQL server for the tests of the server database. CI must not skip them.
pgdir="$(mktemp -d "$scratch/korvane-pg-XXXXXX")"
trap 'bash "$root/scripts/pg-cluster.sh" stop "$pgdir" || true; rm -rf "$testdir"' EXIT
if pg="$(KORVANE_BUILD_DIR="$build" bash "$root/scripts/pg-cluster.sh" start "$pgdir")"; then
  export KORVANE_PG_TEST="$pg"
elif [ "${CI:-}" = "true" ]; then
  echo "test: the PostgreSQL test server did not start" >&2
  exit 1
else
  echo "test: WARNING: the PostgreSQL test server did not start; the tests that need it are skipped" >&2
fi

# Tests on the server wait on it as much as they compute: twice as many at once as there are cores.
status=0
started=$SECONDS
TMPDIR="$testdir" QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" \
  ctest --test-dir "$build" --output-on-failure --parallel "$((jobs * 2))" --timeout 300 || status=$?
echo "test: the tests took $((SECONDS - started)) s"
exit "$status"
