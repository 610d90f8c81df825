#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the server's tests, on a Unix socket
# inside its own directory, never a port of the machine.
#   pg-cluster.sh start DIR   prints the cluster's postgresql:// address
#   pg-cluster.sh stop DIR
# Run as root, the cluster belongs to an unprivileged user (postgres when the
# package made one, else nobody), as the server refuses to run as root.
set -euo pipefail
cmd=${1:?start or stop}
dir=${2:?directory}

bindir=""
if command -v pg_config >/dev/null 2>&1 && [ -x "$(pg_config --bindir)/initdb" ]; then
  bindir=$(pg_config --bindir)
else
  for d in /usr/lib/postgresql/*/bin; do
    if [ -x "$d/initdb" ]; then bindir=$d; fi
  done
fi
if [ -z "$bindir" ]; then
  echo "pg-cluster: no initdb found: install the postgresql package (scripts/install-deps.sh)" >&2
  exit 1
fi

user=$(id -un)
run() { "$@"; }
if [ "$(id -u)" -eq 0 ]; then
  user=nobody
  if id postgres >/dev/null 2>&1; then user=postgres; fi
  run() { runuser -u "$user" -- "$@"; }
fi

case "$cmd" in
  start)
    mkdir -p "$dir"
    chmod 0755 "$dir"
    if [ "$(id -u)" -eq 0 ]; then chown "$user" "$dir"; fi
    run "$bindir/initdb" -D "$dir/data" -U "$user" --auth=trust -E UTF8 --no-sync >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
    run "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
      -o "-c listen_addresses='' -k $dir -c fsync=on -c max_connections=300" start >/dev/null ||
      { cat "$dir/server.log" >&2; exit 1; }
    echo "postgresql:///postgres?host=$dir&user=$user"
    ;;
  stop)
    if [ -d "$dir/data" ]; then
      run "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$dir"
    ;;
  *)
    echo "pg-cluster: start or stop" >&2
    exit 2
    ;;
esac
