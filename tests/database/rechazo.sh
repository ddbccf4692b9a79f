#!/bin/bash
# The tool never overwrites: with either file present it refuses, says why on
# stderr and leaves the folder as it was. Bad calls are refused too.
# shellcheck source-path=SCRIPTDIR source=comun.sh
. "$(dirname "$0")/comun.sh"

huella() { (cd "$1" && find . -exec stat -c '%n %s %Y %a' {} + | sort && find . -type f -exec sha256sum {} + | sort); }

# folder preparation => which files exist before the second run
"$src/database/crea-bases.sh" --escritura-asincrona "$tmp/a"
mkdir -p "$tmp/b/DATOS" "$tmp/c/DATOS"
echo "no es una base" > "$tmp/b/DATOS/LISTADOSib.IB"
echo "no es una base" > "$tmp/c/DATOS/datvsp33.IB"

for dest in a b c; do
    antes=$(huella "$tmp/$dest")
    rc=0
    err=$("$src/database/crea-bases.sh" --muestra "$tmp/$dest" 2>&1 > /dev/null) || rc=$?
    [ $rc -ne 0 ] || falla "$dest: la segunda creación no se rechazó"
    grep -q "ya existe" <<< "$err" || falla "$dest: mensaje inesperado: $err"
    igual "$dest: carpeta sin cambios" "$antes" "$(huella "$tmp/$dest")"
done

# The refused folder still holds working databases.
igual "base intacta" 1 "$(consulta "$tmp/a/DATOS/datvsp33.IB" "SELECT COUNT(*) FROM CONFIGURACION")"

# Bad calls: arguments => exit status 2, nothing created.
for args in "" "--muestra" "--nada $tmp/d" "$tmp/d $tmp/e"; do
    rc=0
    # shellcheck disable=SC2086
    "$src/database/crea-bases.sh" $args 2> /dev/null || rc=$?
    igual "llamada [$args]" 2 "$rc"
done
if [ -e "$tmp/d" ] || [ -e "$tmp/e" ]; then falla "una llamada errónea creó carpetas"; fi

termina
