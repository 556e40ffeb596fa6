#!/usr/bin/env bash
# The main job: installs what the project needs, builds it, creates the demo installation in demo/
# (once: a fictional municipality of Piauí, described in the README), opens it through the
# program's own configuration code, printing the client record, then exports its January to
# demo/sagres/1/contabil/ and prints the list of the data problems the export found.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
demo_dir="${DEMO_DIR:-$PWD/demo}"
sagres=./build/src/apps/tcepi-sagres/tcepi-sagres
if [ ! -f "$demo_dir/VORN.INI" ]; then
  "$sagres" demo --dir "$demo_dir" --scale "${DEMO_SCALE:-1}"
fi
"$sagres" client --ini "$demo_dir/VORN.INI"

# The error list of a run lives beside the demo, not in the user's temporary folder.
export TCEPI_LOG_FOLDER="$demo_dir/log"
mkdir -p "$TCEPI_LOG_FOLDER" "$demo_dir/reports" "$demo_dir/sagres"
echo
status=0
"$sagres" export --ini "$demo_dir/VORN.INI" --month 01 --entity 1 \
  --accountant 529.982.247-25 --manager 111.444.777-35 \
  --out "$demo_dir/sagres" --reports "$demo_dir/reports" || status=$?
# 1 means the files were written and the demo's deliberate data problems were listed.
if [ "$status" -ne 0 ] && [ "$status" -ne 1 ]; then
  exit "$status"
fi
"$sagres" errors --ini "$demo_dir/VORN.INI" --out "$demo_dir/reports"
