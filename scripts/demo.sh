#!/usr/bin/env bash
# The main job: installs what the project needs, builds it, creates a small suite installation
# in demo/ (once) and opens it through the program's own configuration code, printing the
# client record.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
demo_dir="${DEMO_DIR:-$PWD/demo}"
if [ ! -f "$demo_dir/VORN.INI" ]; then
  ./build/tests/make-test-installation "$demo_dir" >/dev/null
fi
./build/src/apps/tcepi-sagres/tcepi-sagres client --ini "$demo_dir/VORN.INI"
