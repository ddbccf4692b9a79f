#!/bin/bash
# A failing statement anywhere makes the tool fail and leaves no database behind,
# not even the one that was complete. Runs a copy of the tool with one broken
# script added.
# shellcheck source-path=SCRIPTDIR source=comun.sh
. "$(dirname "$0")/comun.sh"

copia=$tmp/copia
mkdir -p "$copia/scripts"
cp -rL "$src/database" "$copia/database"
cp "$src/scripts/firebird-root.sh" "$copia/scripts/"

# broken script => where it goes
while IFS= read -r caso; do
    [ -n "$caso" ] || continue
    sentencia=${caso% => *}; carpeta=${caso##* => }
    rm -f "$copia"/database/*/99-roto.sql
    printf '%s\n' "$sentencia" > "$copia/database/$carpeta/99-roto.sql"
    rc=0
    err=$("$copia/database/crea-bases.sh" --muestra --escritura-asincrona "$tmp/dest" 2>&1 > /dev/null) || rc=$?
    [ $rc -ne 0 ] || falla "$carpeta: no falló con [$sentencia]"
    grep -q "99-roto.sql" <<< "$err" || falla "$carpeta: el error no nombra el script: $err"
    [ ! -e "$tmp/dest" ] || falla "$carpeta: quedó $(find "$tmp/dest")"
done <<'CASOS'
INSERT INTO NO_EXISTE (A) VALUES (1); => datvsp33
INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO) VALUES ('0049', 'REPETIDO'); => muestra
CREATE TABLE LIST_FUENTES (A INTEGER); => listados
CASOS

# Into a folder that already holds other files: those stay, nothing is added.
mkdir -p "$tmp/otra/DATOS"
echo otro > "$tmp/otra/DATOS/otro.txt"
rc=0
"$copia/database/crea-bases.sh" --escritura-asincrona "$tmp/otra" 2> /dev/null || rc=$?
[ $rc -ne 0 ] || falla "no falló en una carpeta existente"
igual "carpeta existente" "otro.txt" "$(ls -A "$tmp/otra/DATOS")"
igual "otro.txt intacto" otro "$(cat "$tmp/otra/DATOS/otro.txt")"

termina
