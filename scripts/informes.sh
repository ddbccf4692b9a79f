#!/bin/bash
# Lays out the report templates of a program folder:
#   scripts/informes.sh PROGRAM_FOLDER
# informes/ gets every template of reports/; cat/informes/, read after a login in Catalan, gets the
# same templates with the Catalan receipts of reports/cat/ in place of their Spanish twins.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
programa=${1:?uso: $0 CARPETA_DEL_PROGRAMA}
for carpeta in "$programa/informes" "$programa/cat/informes"; do
    mkdir -p "$carpeta"
    find "$root/reports" -maxdepth 1 -type f -exec cp {} "$carpeta/" \;
done
find "$root/reports/cat" -maxdepth 1 -type f -exec cp {} "$programa/cat/informes/" \;
