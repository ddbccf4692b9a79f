#!/bin/bash
# scripts/install-deps.sh on small package lists: nothing to do when every package is installed,
# apt's simulation of the install of one that is missing (as root without sudo, as CI runs it), and
# a failure for a list it cannot read or a package apt does not know. No network: apt-get -s plans
# from the local package lists.
set -euo pipefail
export LC_ALL=C.UTF-8
src=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d "${TMPDIR:-/tmp}/test-paquetes.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

fallos=0
falla() { echo "FALLO: $*" >&2; fallos=$((fallos + 1)); }
# instala ARGS...: the script's output and exit status, in $salida and $rc.
instala() {
    rc=0
    salida=$(bash "$src/scripts/install-deps.sh" "$@" 2>&1 < /dev/null) || rc=$?
}
instalado() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# Every package installed (comments, blank lines and the blanks around a name are no package):
# nothing to do, even simulated.
printf "# base\nbash  # the shell\n\n  coreutils\t\n" > "$tmp/instalados.txt"
for modo in "" --simular; do
    instala $modo "$tmp/instalados.txt"
    [ $rc -eq 0 ] || falla "todo instalado ($modo): salió con $rc: $salida"
    [ -z "$salida" ] || falla "todo instalado ($modo): no debía decir nada: $salida"
done

# A list that cannot be read is no list with nothing missing.
instala --simular "$tmp/no-existe.txt"
[ $rc -ne 0 ] || falla "lista inexistente: salió con 0"
grep -q "no-existe.txt" <<< "$salida" || falla "lista inexistente: no la nombra: $salida"

# The simulated install needs root or a sudo that asks no password: CI runs as root.
if [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null; then
    echo "SKIP: la simulación necesita root o sudo sin contraseña" >&2
    [ $fallos -eq 0 ] || exit 1
    exit 77
fi

# A package apt does not know fails the install.
echo quorvante-paquete-que-no-existe > "$tmp/desconocido.txt"
instala --simular "$tmp/desconocido.txt"
[ $rc -ne 0 ] || falla "paquete desconocido: salió con 0: $salida"

# One package of the local lists that is not installed: apt plans its install and nothing changes.
falta=
for p in hello sl figlet cowsay fortune-mod; do
    politica=$(apt-cache policy "$p" 2>/dev/null)
    if grep -q 'Installed: (none)' <<< "$politica" && grep -q 'Candidate: [^(]' <<< "$politica"; then
        falta=$p
        break
    fi
done
if [ -z "$falta" ]; then
    echo "SKIP: las listas de apt no tienen ninguno de los paquetes de prueba sin instalar (¿falta apt-get update?)" >&2
    [ $fallos -eq 0 ] || exit 1
    exit 77
fi
printf 'bash\n%s\n' "$falta" > "$tmp/uno.txt"
instala --simular "$tmp/uno.txt"
[ $rc -eq 0 ] || falla "simulación de $falta: salió con $rc: $salida"
grep -qx "Instalando: $falta" <<< "$salida" || falla "simulación: no anuncia solo $falta: $salida"
grep -q "^Inst $falta " <<< "$salida" || falla "simulación: apt no planea instalar $falta: $salida"
! instalado "$falta" || falla "la simulación instaló $falta"

if [ $fallos -ne 0 ]; then
    echo "$fallos comprobaciones fallidas" >&2
    exit 1
fi
echo "correcto"
