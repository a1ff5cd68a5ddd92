#!/bin/sh
# Starts the stand-in service for the demo: port 18443 (what env/demo.json points at), the
# client ids of env/demo.json, and a database kept in the build folder between runs.
#   devservice/run_demo.sh <build folder> [more navro_devservice options]
# Prints the ready line and writes <build folder>/devservice/demo.port; stop it with SIGTERM.
set -eu
if [ $# -lt 1 ]; then
  echo "usage: $0 <build folder> [options]" >&2
  exit 2
fi
build="$1"
shift
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
exec "$build/devservice/navro_devservice" --port 18443 \
  --db "$build/devservice/demo.sqlite" --env "$source_dir/env/demo.json" \
  --port-file "$build/devservice/demo.port" "$@"
