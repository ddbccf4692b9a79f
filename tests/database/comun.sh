# shellcheck shell=bash
# Sourced by the database tests: a temporary folder removed at exit, a private
# Firebird root for the embedded engine, and helpers that run SQL on a file.
set -euo pipefail
export LC_ALL=C.UTF-8

src=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/test-bases.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

"$src/scripts/firebird-root.sh" "$tmp/fb"
export FIREBIRD="$tmp/fb" FIREBIRD_LOCK="$tmp/fb/lock"

fallos=0
falla() { echo "FALLO: $*" >&2; fallos=$((fallos + 1)); }

# consulta DB SELECT: the rows, one a line, blanks around values trimmed. Select
# one column (concatenate with ||) so that a row is one value.
consulta() {
    printf 'SET HEADING OFF;\n%s;\n' "$2" |
        isql-fb -q -bail -ch UTF8 "$1" |
        sed -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' -e '/^$/d'
}

# ejecuta DB SQL: runs statements and commits; any failure fails the test.
ejecuta() {
    if ! printf '%s\nCOMMIT;\n' "$2" | isql-fb -q -bail -ch UTF8 "$1" > /dev/null; then
        falla "no se pudo ejecutar: $2"
    fi
}

# rechaza DB SQL PATRON: the statement must fail with an error matching PATRON.
rechaza() {
    local err rc=0
    err=$(printf '%s\nCOMMIT;\n' "$2" | isql-fb -q -bail -ch UTF8 "$1" 2>&1 > /dev/null) || rc=$?
    if [ $rc -eq 0 ]; then
        falla "se aceptó: $2"
    elif ! grep -qi -- "$3" <<< "$err"; then
        falla "error inesperado para: $2: $err"
    fi
}

# casos DB: reads lines "SELECT ... => expected" (each SELECT gives one value)
# and checks them all in one isql-fb run.
casos() {
    local db=$1 caso n=0 script=""
    local -a qs=() esperados=()
    while IFS= read -r caso; do
        [ -n "$caso" ] || continue
        qs+=("${caso% => *}"); esperados+=("${caso##* => }")
        script+="SELECT '#$n#' || COALESCE(CAST((${caso% => *}) AS VARCHAR(2000)), '<nulo>') FROM RDB\$DATABASE;"$'\n'
        n=$((n + 1))
    done
    local salida
    salida=$(consulta "$db" "$script")
    for ((n = 0; n < ${#qs[@]}; n++)); do
        igual "${qs[$n]}" "${esperados[$n]}" "$(sed -n "s/^#$n#//p" <<< "$salida")"
    done
}

# igual DESCRIPCION ESPERADO OBTENIDO
igual() {
    if [ "$2" != "$3" ]; then
        falla "$1: se esperaba [$2], se obtuvo [$3]"
    fi
}

termina() {
    if [ $fallos -ne 0 ]; then
        echo "$fallos comprobaciones fallidas" >&2
        exit 1
    fi
    echo "correcto"
}
