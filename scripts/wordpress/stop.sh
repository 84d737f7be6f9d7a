#!/usr/bin/env bash
# Stops what start.sh <dir> started and removes its data; leaves <dir> itself.
set -uo pipefail
dir=${1:?usage: stop.sh <dir>}
for name in php mariadbd; do
  file=$dir/$name.pid
  [[ -f $file ]] || continue
  pid=$(cat "$file")
  kill "$pid" 2>/dev/null
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null
  rm -f "$file"
done
rm -rf "$dir/mariadb" "$dir/site" "$dir/content" "$dir/mariadb.sock" "$dir/wordpress.env"
