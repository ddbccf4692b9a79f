#!/bin/bash
# scripts/firebird-root.sh makes a root the embedded engine runs from, and
# running it again over an existing root changes nothing and keeps it working.
# shellcheck source-path=SCRIPTDIR source=comun.sh
. "$(dirname "$0")/comun.sh"

raiz=$tmp/raiz
debian=/usr/lib/x86_64-linux-gnu/firebird/3.0
"$src/scripts/firebird-root.sh" "$raiz"
antes=$(cd "$raiz" && ls -l --time-style=+%s .)
"$src/scripts/firebird-root.sh" "$raiz"
igual "segunda vez sin cambios" "$antes" "$(cd "$raiz" && ls -l --time-style=+%s .)"

igual "firebird.conf" "ServerMode = SuperClassic" "$(cat "$raiz/firebird.conf")"
for e in plugins intl firebird.msg plugins.conf; do
    igual "enlace $e" "$debian/$e" "$(readlink "$raiz/$e")"
done
[ -d "$raiz/lock" ] || falla "falta lock/"

# Two embedded attachments from separate processes at once: refused under
# Debian's default ServerMode, allowed with this root.
export FIREBIRD=$raiz FIREBIRD_LOCK=$raiz/lock
printf "SET SQL DIALECT 1;\nCREATE DATABASE '%s' USER 'SYSDBA';\nCREATE TABLE T (A INTEGER);\nCOMMIT;\n" "$tmp/x.IB" |
    isql-fb -q -bail > /dev/null
coproc ABIERTA { isql-fb -q "$tmp/x.IB"; }
echo "SELECT 'abierta' FROM RDB\$DATABASE;" >&"${ABIERTA[1]}"
read -r -t 20 linea <&"${ABIERTA[0]}" || true
while [ "${linea// /}" != abierta ] && read -r -t 20 linea <&"${ABIERTA[0]}"; do :; done
igual "primera conexión" abierta "${linea// /}"
igual "segunda conexión a la vez" 1 "$(consulta "$tmp/x.IB" "SELECT COUNT(*) FROM RDB\$DATABASE")"
echo "QUIT;" >&"${ABIERTA[1]}"
wait "$ABIERTA_PID" || true

termina
