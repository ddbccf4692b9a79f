#!/bin/bash
# Installs what is missing, builds, lays out an installation with sample data in instalacion/ and
# starts the program on it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
BUILD_DIR=$root/build "$root/scripts/build.sh"
programa=$("$root/scripts/install.sh" "$root/build" "$root/instalacion" | tail -n 1)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No hay pantalla gráfica (DISPLAY): el programa está instalado en $programa" >&2
    exit 1
fi
exec "$programa/quorvante"
