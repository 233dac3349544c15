#!/usr/bin/env bash
# Installs what is missing, builds both configurations and runs every test
# headless: no display, no sound card, no standard input.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh --all
export QT_QPA_PLATFORM=offscreen
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
jobs=$(nproc)
ctest --test-dir build-asan --output-on-failure -j "$jobs" </dev/null
ctest --test-dir build --output-on-failure -j "$jobs" </dev/null
