#!/bin/bash
# The npm `sepa` package building a direct-debit document of N debits, for the SEPA writer's
# benchmark to compare against in the same run.
#   bench/sepa-npm/run.sh CARPETA N SALIDA
# Installs node and npm when they are missing (as root, or through sudo) and the package into
# CARPETA (once), then runs sepa.js: its output is the seconds the document took.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
carpeta=$1 n=$2 salida=$3

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
    como=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || { echo "Faltan node y npm: ejecute como root o instale sudo" >&2; exit 1; }
        como=(sudo)
    fi
    "${como[@]}" apt-get update -qq >&2
    "${como[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq nodejs npm >&2
fi
if [ ! -f "$carpeta/node_modules/sepa/package.json" ]; then
    mkdir -p "$carpeta"
    npm install --prefix "$carpeta" --no-audit --no-fund --silent sepa@3.0.0 >&2
fi
NODE_PATH="$carpeta/node_modules" exec node "$here/sepa.js" "$n" "$salida"
