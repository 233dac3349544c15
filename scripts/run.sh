#!/usr/bin/env bash
# Installs what is missing, builds, makes the sample tape and starts the window
# in build/sample, where it finds the tape as "record.wav", ready to Read.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
bash scripts/make-sample-tape.sh build/sample
cd build/sample
exec ../bin/lorvenix
