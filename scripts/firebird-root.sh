#!/bin/bash
# Makes a private Firebird root folder for the embedded engine:
#   scripts/firebird-root.sh DEST
#   FIREBIRD=DEST FIREBIRD_LOCK=DEST/lock isql-fb /path/to/db.IB
# Debian's default ServerMode (Super) opens a database exclusively in an embedded
# process; SuperClassic lets several processes (program, isql-fb, gbak, tests) share
# a file. Plugins, intl and messages are Debian's own, linked. Safe to run again.
set -euo pipefail

if [ $# -ne 1 ] || [ -z "$1" ]; then
    echo "uso: $0 CARPETA" >&2
    exit 2
fi

dest=$1
debian=/usr/lib/x86_64-linux-gnu/firebird/3.0

if [ ! -d "$debian/plugins" ]; then
    echo "$0: no se encuentra Firebird 3.0 en $debian (paquete firebird3.0-server-core)" >&2
    exit 1
fi

mkdir -p "$dest/lock"

conf='ServerMode = SuperClassic'
if [ ! -f "$dest/firebird.conf" ] || [ "$(cat "$dest/firebird.conf")" != "$conf" ]; then
    # Written aside and renamed so that a process reading it never sees half a file.
    tmp=$(mktemp "$dest/.firebird.conf.XXXXXX")
    printf '%s\n' "$conf" > "$tmp"
    chmod 644 "$tmp"
    mv -f "$tmp" "$dest/firebird.conf"
fi

for entry in plugins intl firebird.msg plugins.conf; do
    if [ "$(readlink "$dest/$entry" || true)" != "$debian/$entry" ]; then
        ln -sfn "$debian/$entry" "$dest/$entry"
    fi
done
