#!/bin/bash
# Installs what is missing, builds with warnings as errors (the benchmarks too) and runs every test
# through CTest, saying how long each step took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build}
paso() { echo "== $1: $(( $(date +%s) - $2 )) s"; }

inicio=$(date +%s)
"$root/scripts/install-deps.sh"
paso "instalación de paquetes" "$inicio"

t=$(date +%s)
# The benchmarks are built, so that each still builds, and not run: no test runs them (bench/todos.sh does).
BUILD_DIR=$build "$root/scripts/build.sh" -DQUORVANTE_WERROR=ON -DQUORVANTE_BENCH=ON
paso "compilación" "$t"

t=$(date +%s)
cd "$build"
status=0
ctest -j "$(nproc)" --output-on-failure --timeout 180 || status=$?
paso "pruebas" "$t"
paso "total" "$inicio"
exit $status
