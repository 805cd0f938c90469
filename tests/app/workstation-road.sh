#!/usr/bin/env bash
# Many workstations on one server, as the README sets them up: a database on the test run's server,
# two copies of the build's program folder elsewhere, each prepared by its own korvane-prepare and
# started directly from the copy; then both logged in to (the test program's road case), a ledger made
# on the first seen by the second.
#
#   workstation-road.sh <build folder> <test_prepare program>
#
# Needs KORVANE_PG_TEST (the connection string scripts/pg-cluster.sh prints); exits 77 (skipped)
# without it.
set -euo pipefail
build="$(cd "$1" && pwd)"
login_test="$2"

if [ -z "${KORVANE_PG_TEST:-}" ]; then
  echo "road: KORVANE_PG_TEST is not set; skipped"
  exit 77
fi

fail() {
  echo "road: FAILED: $*" >&2
  exit 1
}

work="$(mktemp -d "${TMPDIR:-/tmp}/workstation-road-XXXXXX")"
database="korvane_road_$(basename "$work" | tr -cd 'a-zA-Z0-9' | tr 'A-Z' 'a-z')"
psql_server=(psql -X -q -v ON_ERROR_STOP=1 "$KORVANE_PG_TEST")
programs=()
cleanup() {
  local pid
  for pid in "${programs[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  "${psql_server[@]}" -c "DROP DATABASE IF EXISTS $database WITH (FORCE)" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# The database, and the printed connection text with dbname=postgres changed to it (as the README says).
"${psql_server[@]}" -c "CREATE DATABASE $database" >/dev/null
case " $KORVANE_PG_TEST " in
  *" dbname=postgres "*) connection="$(sed "s/\(^\| \)dbname=postgres\( \|$\)/\1dbname=$database\2/" <<<"$KORVANE_PG_TEST")" ;;
  *) connection="$KORVANE_PG_TEST dbname=$database" ;;
esac

# The program folder copied as a whole, as it is given to a workstation.
for ws in ws1 ws2; do
  cp -a "$build/bin" "$work/$ws"
  rm -f "$work/$ws/DBConfig.ini" "$work/$ws/RVDDBase.db"
done

# Self-contained: the programs find libQvForm beside them, and nothing in the build tree.
for program in Korvane korvane-prepare; do
  file="$work/ws1/$program"
  runpath="$(readelf -d "$file" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')"
  [ "$runpath" = '$ORIGIN' ] || fail "$program has the run path '$runpath', not \$ORIGIN"
  libraries="$(env -u LD_LIBRARY_PATH ldd "$file")"
  loaded="$(awk '$1 == "libQvForm.so.1" { print $3 }' <<<"$libraries")"
  [ -n "$loaded" ] && [ "$(realpath "$loaded")" = "$(realpath "$work/ws1/libQvForm.so.1")" ] \
    || fail "$program does not load libQvForm beside it: $libraries"
  ! grep -q "not found" <<<"$libraries" || fail "$program misses a library: $libraries"
  ! grep -qF "$build" <<<"$libraries" || fail "$program loads from the build tree: $libraries"
done

# Each workstation's own korvane-prepare: the first run prepares the database, the second leaves it.
prepare() {
  env -u LD_LIBRARY_PATH -u KORVANE_HOME -u PGPASSWORD "$work/$1/korvane-prepare" "$connection" "$work/$1" </dev/null
}
out="$(prepare ws1)" || fail "korvane-prepare ws1: $out"
grep -q "已在数据库“$database”中建立系统表" <<<"$out" || fail "ws1 did not prepare the database: $out"
out="$(prepare ws2)" || fail "korvane-prepare ws2: $out"
grep -q "已有系统表，未作改动" <<<"$out" || fail "ws2 changed the database: $out"
for ws in ws1 ws2; do
  [ "$(stat -c %a "$work/$ws/DBConfig.ini")" = 600 ] || fail "$ws/DBConfig.ini is not owner-only"
done

# Each copy started directly: it loads from its own folder and opens the server database (its login
# window then waits; it is ended here).
connections() {
  "${psql_server[@]}" -At -c "SELECT count(*) FROM pg_stat_activity WHERE datname = '$database'"
}
for ws in ws1 ws2; do
  (cd "$work" && exec env -u LD_LIBRARY_PATH -u KORVANE_HOME QT_QPA_PLATFORM=offscreen "$work/$ws/Korvane" \
    >"$work/$ws.log" 2>&1) &
  pid=$!
  programs+=("$pid")
  tries=0
  until [ "$(connections)" -gt 0 ]; do
    kill -0 "$pid" 2>/dev/null || fail "$ws/Korvane ended: $(cat "$work/$ws.log")"
    tries=$((tries + 1))
    [ "$tries" -lt 600 ] || fail "$ws/Korvane did not connect to $database: $(cat "$work/$ws.log")"
    sleep 0.1
  done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  programs=()
  until [ "$(connections)" -eq 0 ]; do
    sleep 0.1
  done
done

# Both workstations logged in to: a ledger made on the first is seen by the second.
KORVANE_ROAD_FOLDERS="$work/ws1:$work/ws2" "$login_test" --gtest_filter='WorkstationRoad.*' \
  || fail "the two workstations do not share one database"
echo "road: two workstations share $database"
