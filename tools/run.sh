#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program (its reminders live in build/msg).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh run
bash tools/build.sh
exec ./build/klokkavard "$@"
