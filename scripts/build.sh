#!/bin/bash
# Configures and builds the project into build/ (or $BUILD_DIR) on every core: optimised, without
# debug information, in unity batches (CMakeLists.txt). BUILD_TYPE=RelWithDebInfo adds debug information.
#   scripts/build.sh [extra cmake options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
