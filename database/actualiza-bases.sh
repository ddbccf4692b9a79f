#!/bin/bash
# Brings the main database of an existing installation up to the scripts of this checkout:
#   database/actualiza-bases.sh DEST
# runs the scripts of actualizaciones/ on DEST/DATOS/datvsp33.IB in name order, in one isql-fb
# session (a script runs a schema script again with INPUT '../datvsp33/NN-topic.sql': isql reads
# a path from the folder of the script that names it).
# Every script can run again on a database it has already brought up: running the tool twice
# changes nothing the second time. The first failing statement stops it with a non-zero exit.
#
# Runs the embedded engine as crea-bases.sh does: FIREBIRD (and FIREBIRD_LOCK) when set, otherwise
# a private root made with scripts/firebird-root.sh and removed at the end. Nobody may have the
# database open meanwhile: take a copy first (gbak) and close the program on every workstation.
set -euo pipefail
shopt -s nullglob

prog=$(basename "$0")
usage() { echo "uso: $prog CARPETA" >&2; exit 2; }
[ $# -eq 1 ] || usage
case $1 in -*) usage ;; esac
db=$1/DATOS/datvsp33.IB
[ -f "$db" ] || { echo "$prog: no existe la base $db" >&2; exit 1; }
db=$(cd "$(dirname "$db")" && pwd)/$(basename "$db")

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if ! command -v isql-fb > /dev/null; then
    echo "$prog: falta isql-fb (paquete firebird3.0-utils)" >&2
    exit 1
fi
fbroot=
trap '[ -z "$fbroot" ] || rm -rf "$fbroot"' EXIT
if [ -z "${FIREBIRD-}" ]; then
    fbroot=$(mktemp -d "${TMPDIR:-/tmp}/actualiza-bases-firebird.XXXXXX")
    "$(dirname "$here")/scripts/firebird-root.sh" "$fbroot"
    export FIREBIRD="$fbroot" FIREBIRD_LOCK="$fbroot/lock"
elif [ -z "${FIREBIRD_LOCK-}" ] && [ -d "$FIREBIRD/lock" ]; then
    export FIREBIRD_LOCK="$FIREBIRD/lock"
fi

sql_text() { printf "'%s'" "${1//\'/\'\'}"; }
driver=$(mktemp "${TMPDIR:-/tmp}/actualiza-bases.XXXXXX")
trap 'rm -f "$driver"; [ -z "$fbroot" ] || rm -rf "$fbroot"' EXIT
{
    echo "SET SQL DIALECT 1;"
    echo "SET NAMES UTF8;"
    echo "CONNECT $(sql_text "$db") USER 'SYSDBA';"
    for f in "$here"/actualizaciones/*.sql; do
        echo "INPUT $(sql_text "$f");"
        echo "COMMIT;"
    done
} > "$driver"
if ! isql-fb -q -bail -i "$driver" < /dev/null > /dev/null; then
    echo "$prog: falló la actualización de $db" >&2
    exit 1
fi
echo "$prog: $db actualizada"
