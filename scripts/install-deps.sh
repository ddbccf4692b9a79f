#!/bin/bash
# Installs the Debian packages of a package list (scripts/paquetes.txt by default) that are missing.
# The list holds package names separated by blanks or lines; "#" starts a comment.
# Packages a listed one only recommends are not installed: the list names those that are needed.
# Runs as root (a Debian root shell has no sudo) or as a user through sudo.
#   scripts/install-deps.sh [--simular] [LISTA]
# --simular asks apt for what it would do (apt-get -s) and changes nothing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

simular=0
if [ "${1:-}" = "--simular" ]; then
    simular=1
    shift
fi
lista=${1:-$here/paquetes.txt}
# Read through a process substitution, whose failure set -e never sees: a list that cannot be read
# would pass for one with nothing missing.
if [ ! -f "$lista" ] || [ ! -r "$lista" ]; then
    echo "No se puede leer la lista de paquetes $lista" >&2
    exit 1
fi

# Names are the words of each line before any "#", so that blanks around them are no part of a name.
mapfile -t wanted < <(awk '{ sub(/#.*/, ""); for (i = 1; i <= NF; i++) print $i }' "$lista")
missing=()
for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# As root the commands run as they are; otherwise through sudo, which keeps the variables given
# to env on its command line.
como=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "Faltan paquetes (${missing[*]}): ejecute este programa como root o instale sudo" >&2
        exit 1
    fi
    como=(sudo)
fi

echo "Instalando: ${missing[*]}"
if [ $simular -eq 1 ]; then
    "${como[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -s -y -qq --no-install-recommends "${missing[@]}"
    exit 0
fi
"${como[@]}" apt-get update -qq
# The server package would start a system-wide service: it is only needed for its binary, which the
# tests start on their own port, so services stay down while installing.
policy=/usr/sbin/policy-rc.d
created=0
if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | "${como[@]}" tee "$policy" >/dev/null
    "${como[@]}" chmod +x "$policy"
    created=1
fi
status=0
"${como[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" || status=$?
[ $created -eq 1 ] && "${como[@]}" rm -f "$policy"
exit $status
