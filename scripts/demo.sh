#!/usr/bin/env bash
# The main job: installs what the project needs, builds it, creates the demo installation in demo/
# (once: a fictional municipality of Piauí, described in the README) and opens it through the
# program's own configuration code, printing the client record.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
demo_dir="${DEMO_DIR:-$PWD/demo}"
sagres=./build/src/apps/tcepi-sagres/tcepi-sagres
if [ ! -f "$demo_dir/VORN.INI" ]; then
  "$sagres" demo --dir "$demo_dir" --scale "${DEMO_SCALE:-1}"
fi
"$sagres" client --ini "$demo_dir/VORN.INI"
