#!/usr/bin/env bash
# Installs what the project needs, builds it and runs every test. Fails when a test fails or
# when no test ran.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
cd build
ctest --output-on-failure --no-tests=error --parallel "$(nproc)" "$@"
