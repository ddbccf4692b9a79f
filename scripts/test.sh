#!/bin/bash
# Installs what is missing, builds with warnings as errors and runs every test through CTest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
BUILD_DIR=${BUILD_DIR:-$root/build} "$root/scripts/build.sh" -DQUORVANTE_WERROR=ON
cd "${BUILD_DIR:-$root/build}"
ctest -j "$(nproc)" --output-on-failure --timeout 600
