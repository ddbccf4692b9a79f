#!/bin/bash
# Include loops, from the sources' `#include "..."` lines: no file (a source and its header taken as
# one) reaches itself through the files it includes, and no folder of core/, of platform/ or of a
# subsystem includes one that includes it back. What several folders use lives in a folder of its
# own (core/base/, comun/ or a lower library), and a dialog takes values from its opener instead of
# including it.
# Usage: inclusiones.sh [SOURCE_DIR]. Prints each loop found and exits 1; 0 when there is none.
set -euo pipefail
cd "${1:-$(dirname "$0")/../..}"

lista=$(mktemp)
trap 'rm -f "$lista"' EXIT
find app core masterdata invoicing receipts documents settlements platform \
    -type f \( -name '*.cpp' -o -name '*.h' \) | sort >"$lista"

# "includer included" pairs: a name is looked up from the top, from platform/ (the platform layers
# name each other "db/dataset.h") and from the including file's folder.
# shellcheck disable=SC2046
pares=$(awk -v lista="$lista" '
    BEGIN { while ((getline f < lista) > 0) existe[f] = 1 }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
        match($0, /"[^"]+"/)
        inc = substr($0, RSTART + 1, RLENGTH - 2)
        dir = FILENAME
        sub(/\/[^\/]*$/, "", dir)
        if (inc in existe) print FILENAME, inc
        else if (("platform/" inc) in existe) print FILENAME, "platform/" inc
        else if ((dir "/" inc) in existe) print FILENAME, dir "/" inc
    }' $(cat "$lista"))

fallos=0
comprueba() {
    local que=$1 aristas=$2 salida
    if ! salida=$(printf '%s\n' "$aristas" | tsort 2>&1 >/dev/null); then
        echo "Include loops between $que:"
        printf '%s\n' "$salida" | sed -e 's/^tsort: -: input contains a loop:$/  loop:/' -e 's/^tsort: /    /'
        fallos=1
    fi
}

# Files: the database layer's classes (a database and its transactions, a dataset and its fields)
# name each other by design, so a source of platform/db may include any header of it; its headers
# are checked like every other.
archivos=$(printf '%s\n' "$pares" | awk '{
    a = $1; b = $2
    sub(/\.(cpp|h)$/, "", a); sub(/\.(cpp|h)$/, "", b)
    if (a != b && !($1 ~ /^platform\/db\/.*\.cpp$/ && b ~ /^platform\/db\//)) print a, b
}')
comprueba "files" "$archivos"

# Folders of core/, of platform/ (platform/db/src counts as platform/db) and of each subsystem; a
# file at a subsystem's top (its registration) is a node of its own.
carpetas=$(printf '%s\n' "$pares" | awk '
    function carpeta(ruta,    p, n) {
        n = split(ruta, p, "/")
        return n > 2 ? p[1] "/" p[2] : p[1] "/."
    }
    {
        split($1, a, "/"); split($2, b, "/")
        if (a[1] != b[1] || a[1] !~ /^(core|platform|masterdata|invoicing|receipts|documents|settlements)$/) next
        x = carpeta($1); y = carpeta($2)
        if (x != y && !visto[x " " y]++) print x, y
    }')
comprueba "folders" "$carpetas"

exit $fallos
