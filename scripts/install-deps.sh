#!/bin/bash
# Installs the Debian packages of scripts/paquetes.txt that are missing. Runs as root or through sudo.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

mapfile -t wanted < <(grep -v '^\s*#' "$here/paquetes.txt" | grep -v '^\s*$')
missing=()
for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Instalando: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
# The server package would start a system-wide service: it is only needed for its binary, which the
# tests start on their own port, so services stay down while installing.
policy=/usr/sbin/policy-rc.d
created=0
if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee "$policy" >/dev/null
    "${sudo[@]}" chmod +x "$policy"
    created=1
fi
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" -E apt-get install -y -qq "${missing[@]}"
[ $created -eq 1 ] && "${sudo[@]}" rm -f "$policy"
exit 0
