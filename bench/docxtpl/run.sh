#!/bin/bash
# The same circular as the program's merge, made in Python, for the circular's benchmark to compare
# against in the same run:
#   bench/docxtpl/run.sh docxtpl PLANTILLA DATOS SALIDA    python3-docxtpl over a Jinja2 template
#   bench/docxtpl/run.sh suelo PLANTILLA DATOS SALIDA      zipfile and regular expressions alone
# DATOS is the JSON of the payers and their receipts. Installs python3-docxtpl when it is missing
# (as root, or through sudo). The output is the seconds the merge took, start-up left out.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
modo=$1 plantilla=$2 datos=$3 salida=$4
# Debian's own Python, the one its packages install into.
python=/usr/bin/python3
export PYTHONDONTWRITEBYTECODE=1   # nothing written into the source tree

case "$modo" in
docxtpl)
    if ! "$python" -c 'import docxtpl' 2>/dev/null; then
        como=()
        if [ "$(id -u)" -ne 0 ]; then
            command -v sudo >/dev/null || { echo "Falta python3-docxtpl: ejecute como root o instale sudo" >&2; exit 1; }
            como=(sudo)
        fi
        "${como[@]}" apt-get update -qq >&2
        "${como[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3-docxtpl >&2
    fi
    exec "$python" "$here/circular.py" "$plantilla" "$datos" "$salida" ;;
suelo)
    exec "$python" "$here/suelo.py" "$plantilla" "$datos" "$salida" ;;
*)
    echo "Modo desconocido: $modo (docxtpl o suelo)" >&2
    exit 2 ;;
esac
