#!/bin/bash
# The same fetch as BM_LeerFilas done by isql-fb, for comparison: rows per second over 5 runs.
#   bench/isql-fetch.sh BUILD_DIR
set -euo pipefail
build=${1:?uso: $0 CARPETA_DE_COMPILACION}
export FIREBIRD=$build/firebird FIREBIRD_LOCK=$build/firebird/lock
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
db=$tmp/banco.fdb
{
    echo "create database '$db' user 'SYSDBA' page_size 8192 default character set UTF8;"
    echo "create table FILAS (CODIGO integer not null primary key, NOMBRE varchar(30), IMPORTE numeric(15,2), FECHA date, ESTADO char(4));"
    echo "commit;"
    echo "set term ^;"
    echo "execute block as declare i integer = 0; begin while (i < 100000) do begin"
    echo " insert into FILAS values (:i, 'Inquilino número ' || :i, :i * 1.25, cast('2026-01-01' as timestamp) + mod(:i, 365), 'ALTA'); i = i + 1; end end^"
    echo "set term ;^"
    echo "commit;"
} | isql-fb -q -sqldialect 1 -bail >/dev/null
best=0
for _ in 1 2 3 4 5; do
    start=$(date +%s.%N)
    echo "select CODIGO, NOMBRE, IMPORTE, FECHA, ESTADO from FILAS;" | isql-fb -q -user SYSDBA "$db" >/dev/null
    end=$(date +%s.%N)
    rate=$(echo "100000 / ($end - $start)" | bc)
    [ "$rate" -gt "$best" ] && best=$rate
done
echo "isql-fb: $best filas/s (mejor de 5)"
