#!/bin/bash
# escrituras.sh over a small tree of its own: it must refuse exactly the lines marked "fuera" and
# nothing else (a door, a procedure that only reads, the statements of cached updates).
# Usage: escrituras_plantada.sh [SOURCE_DIR]
set -uo pipefail
raiz="${1:-$(dirname "$0")/../..}"
arbol="$raiz/tests/estructura/plantada"
salida=$(bash "$raiz/tests/estructura/escrituras.sh" "$arbol")
estado=$?
if [ "$estado" -ne 1 ]; then
    echo "escrituras.sh ended with $estado over the planted writes, not 1"
    echo "$salida"
    exit 1
fi
esperadas=$(grep -n '// fuera' "$arbol/receipts/plantada.cpp" | cut -d: -f1 | sed 's|^|receipts/plantada.cpp:|')
halladas=$(grep -o '^receipts/plantada.cpp:[0-9]*' <<<"$salida")
if [ "$esperadas" != "$halladas" ]; then
    echo "expected:"; echo "$esperadas"; echo "found:"; echo "$salida"
    exit 1
fi
exit 0
