#!/usr/bin/env bash
# A throw-away PostgreSQL server for the tests.
#
#   pg-cluster.sh start DIR   creates a cluster in DIR (which must be empty or missing), starts it on a
#                             free loopback port with trust authentication, creates the database
#                             korvane_template (citext and the program's SQL functions, the template
#                             the tests copy their databases from) and prints one line: the libpq
#                             connection string of the server, for its database postgres.
#   pg-cluster.sh stop DIR    stops that server and removes DIR.
#   pg-cluster.sh halt DIR    stops that server and keeps DIR (the server gone while programs run).
#   pg-cluster.sh resume DIR  starts a halted server again, on the port it had.
#
# The functions come from the build's pg_functions_script tool (KORVANE_BUILD_DIR, default build/),
# which is built first when it is missing (the machine set up and the build configured as
# scripts/test.sh does). PG_BINDIR overrides where initdb and pg_ctl are looked for. Progress goes to
# standard error; standard output holds only the connection string.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
marker=".korvane-pg-cluster"

die() {
  echo "pg-cluster: $*" >&2
  exit 1
}

usage() {
  die "usage: $0 start|stop|halt|resume DIR"
}

find_bindir() {
  if [ -n "${PG_BINDIR:-}" ]; then
    echo "$PG_BINDIR"
  elif command -v initdb >/dev/null 2>&1; then
    dirname "$(readlink -f "$(command -v initdb)")"
  else
    # Debian keeps the server programs out of PATH, one folder per major version.
    local dir
    dir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
    [ -n "$dir" ] || die "no PostgreSQL server programs found (install the postgresql package)"
    echo "$dir"
  fi
}

# initdb and pg_ctl refuse to run as root: run them as the postgres user then.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

port_in_use() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

# The build's pg_functions_script, built when it is missing.
functions_tool() {
  local build="${KORVANE_BUILD_DIR:-$root/build}"
  local tool="$build/tests/pg_functions_script"
  if [ ! -x "$tool" ]; then
    echo "pg-cluster: building pg_functions_script in $build (once; the build is set up first when needed)" >&2
    if [ ! -f "$build/CMakeCache.txt" ]; then
      bash "$root/scripts/setup.sh" >&2
      cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${KORVANE_BUILD_TYPE:-RelWithDebInfo}" >&2
    fi
    cmake --build "$build" --parallel "$(nproc)" --target pg_functions_script >&2
  fi
  [ -x "$tool" ] || die "$tool is missing and could not be built"
  echo "$tool"
}

start() {
  local dir="$1" bin tool
  bin="$(find_bindir)"
  tool="$(functions_tool)"

  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  [ -z "$(ls -A "$dir")" ] || die "$dir is not empty"
  touch "$dir/$marker"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres: "$dir"
  fi

  local data="$dir/data" log="$dir/server.log"

  as_owner "$bin/initdb" -D "$data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 --no-sync >"$dir/initdb.log" 2>&1 \
    || die "initdb failed: $(cat "$dir/initdb.log")"
  cat >"$data/pg_hba.conf" <<'EOF'
host all all 127.0.0.1/32 trust
EOF
  cat >>"$data/postgresql.conf" <<EOF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$dir'
fsync = off
synchronous_commit = off
full_page_writes = off
EOF

  # A port that looks free can still be taken before the server binds it: then try the next one.
  local port started=""
  for port in $(seq 55432 55481); do
    port_in_use "$port" && continue
    if as_owner "$bin/pg_ctl" -D "$data" -l "$log" -o "-p $port" -w -t 60 start >/dev/null 2>&1; then
      started="$port"
      break
    fi
  done
  [ -n "$started" ] || die "the server did not start: $(tail -n 20 "$log" 2>/dev/null)"
  port="$started"
  echo "$port" >"$dir/port"

  local tries=0
  until "$bin/pg_isready" -q -h 127.0.0.1 -p "$port" -U postgres -d postgres; do
    tries=$((tries + 1))
    [ "$tries" -lt 60 ] || die "the server on port $port does not accept connections"
    sleep 0.5
  done

  local psql=("$bin/psql" -X -q -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" -U postgres)
  "${psql[@]}" -d postgres -c "CREATE DATABASE korvane_template" >/dev/null
  "$tool" | "${psql[@]}" -1 -d korvane_template >/dev/null
  "${psql[@]}" -d postgres -c "ALTER DATABASE korvane_template WITH IS_TEMPLATE true" >/dev/null

  echo "pg-cluster: server on 127.0.0.1:$port, data in $dir; stop it with: bash scripts/pg-cluster.sh stop $dir" >&2
  echo "host=127.0.0.1 port=$port user=postgres dbname=postgres"
}

stop() {
  local dir="$1"
  [ -d "$dir" ] || return 0
  if [ -z "$(ls -A "$dir")" ]; then
    rmdir "$dir"
    return 0
  fi
  # Only a folder this script made is removed.
  [ -e "$dir/$marker" ] || die "$dir was not made by this script; not removing it"
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$(find_bindir)/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null 2>&1 \
      || echo "pg-cluster: the server in $dir did not stop cleanly" >&2
  fi
  rm -rf "$dir"
}

halt() {
  local dir="$1"
  [ -e "$dir/$marker" ] || die "$dir was not made by this script"
  as_owner "$(find_bindir)/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null 2>&1 \
    || die "the server in $dir did not stop"
}

resume() {
  local dir="$1"
  [ -e "$dir/$marker" ] && [ -f "$dir/port" ] || die "$dir holds no server started by this script"
  as_owner "$(find_bindir)/pg_ctl" -D "$dir/data" -l "$dir/server.log" -o "-p $(cat "$dir/port")" -w -t 60 start \
    >/dev/null 2>&1 || die "the server in $dir did not start: $(tail -n 20 "$dir/server.log" 2>/dev/null)"
}

[ $# -eq 2 ] || usage
case "$1" in
  start) start "$2" ;;
  stop) stop "$2" ;;
  halt) halt "$2" ;;
  resume) resume "$2" ;;
  *) usage ;;
esac
