#!/bin/bash
# genera-administracion.sh on the sample database, twice: the rows it adds, keys after those already
# there, every reference among them resolved (units to buildings, tenants and payers in the unit's
# building, buildings to owners, concepts to units, receipt concepts and rates), tax identifiers
# distinct and valid, units with their postal address; forced writes kept through a generation and a
# failed one; a new mandate reference found without reading receipts or units whole.
# shellcheck source-path=SCRIPTDIR source=comun.sh
. "$(dirname "$0")/comun.sh"

"$src/database/crea-bases.sh" --muestra --escritura-asincrona "$tmp/inst"
db=$tmp/inst/DATOS/datvsp33.IB
antes() { consulta "$db" "SELECT COUNT(*) FROM $1"; }
declare -A base=()
for t in ALQ_PROPIETARIOS ALQ_FINCAS ALQ_INQUILINOS ALQ_INMUEBLES ALQ_CONCEPTOS; do base[$t]=$(antes $t); done
# The highest keys of the sample: what the generator adds comes after them.
u=$(consulta "$db" "SELECT MAX(CODIGO) FROM ALQ_INMUEBLES")
f=$(consulta "$db" "SELECT MAX(CODIGO) FROM ALQ_FINCAS")
q=$(consulta "$db" "SELECT MAX(CODIGO) FROM ALQ_INQUILINOS")
p=$(consulta "$db" "SELECT MAX(CODIGO) FROM ALQ_PROPIETARIOS")

"$src/database/genera-administracion.sh" "$db" 45
"$src/database/genera-administracion.sh" "$db" 30

# 75 units: 45 in 3 buildings of one owner, then 30 in 2 buildings of another.
casos "$db" <<CASOS
SELECT CAST(COUNT(*) - ${base[ALQ_INMUEBLES]} AS INTEGER) FROM ALQ_INMUEBLES => 75
SELECT CAST(COUNT(*) - ${base[ALQ_CONCEPTOS]} AS INTEGER) FROM ALQ_CONCEPTOS => 225
SELECT CAST(COUNT(*) - ${base[ALQ_INQUILINOS]} AS INTEGER) FROM ALQ_INQUILINOS => 75
SELECT CAST(COUNT(*) - ${base[ALQ_FINCAS]} AS INTEGER) FROM ALQ_FINCAS => 5
SELECT CAST(COUNT(*) - ${base[ALQ_PROPIETARIOS]} AS INTEGER) FROM ALQ_PROPIETARIOS => 2
SELECT COUNT(*) FROM ALQ_INMUEBLES I WHERE NOT EXISTS (SELECT 1 FROM ALQ_FINCAS F WHERE F.CODIGO = I.CODFINCA) => 0
SELECT COUNT(*) FROM ALQ_FINCAS F WHERE NOT EXISTS (SELECT 1 FROM ALQ_PROPIETARIOS P WHERE P.CODIGO = F.CODPROPIETARIO) => 0
SELECT COUNT(*) FROM ALQ_INMUEBLES I JOIN ALQ_INQUILINOS Q ON Q.CODIGO = I.CODINQUILINO1 AND Q.CODFINCA = I.CODFINCA JOIN ALQ_INQUILINOS G ON G.CODIGO = I.CODPAGADOR AND G.CODFINCA = I.CODFINCA WHERE I.CODIGO > $u => 75
SELECT COUNT(DISTINCT CODINQUILINO1) FROM ALQ_INMUEBLES WHERE CODIGO > $u => 75
SELECT COUNT(*) FROM ALQ_INQUILINOS WHERE CODIGO IN (SELECT CODIGO FROM ALQ_INQUILINOS_H) => 0
SELECT COUNT(*) FROM ALQ_FINCAS F WHERE CODIGO > $f AND (SELECT COUNT(*) FROM ALQ_INMUEBLES I WHERE I.CODFINCA = F.CODIGO) NOT BETWEEN 1 AND 20 => 0
SELECT COUNT(*) FROM ALQ_INMUEBLES_INDIVISOS D JOIN ALQ_FINCAS F ON F.CODIGO = D.CODFINCA AND F.CODPROPIETARIO = D.CODPROPIETARIO WHERE F.CODIGO > $f => 5
SELECT COUNT(*) FROM ALQ_INMUEBLES I WHERE CODIGO > $u AND (SELECT COUNT(DISTINCT C.CODCONCEPTO) || ':' || MIN(C.CODIGO) || ':' || MAX(C.CODIGO) FROM ALQ_CONCEPTOS C WHERE C.CODINMUEBLE = I.CODIGO) <> '3:1:3' => 0
SELECT COUNT(*) FROM ALQ_CONCEPTOS C WHERE NOT EXISTS (SELECT 1 FROM CONCEPTOS_RECIBOS R WHERE R.CODIGO = C.CODCONCEPTO) => 0
SELECT COUNT(*) FROM ALQ_CONCEPTOS C JOIN COMUN_IVA V ON V.CODIGO = C.CODTIPOIVA JOIN COMUN_IRPF R ON R.CODIGO = C.CODTIPOIRPF WHERE C.IVA <> IIF(V.PORCENTAJE > 0, 'S', 'N') OR C.RETENCION <> IIF(R.PORCENTAJE > 0, 'S', 'N') => 0
SELECT COUNT(*) FROM ALQ_CONCEPTOS WHERE CODINMUEBLE > $u AND IVA = 'S' AND CODCONCEPTO = 1 => 7
SELECT COUNT(*) FROM ALQ_CONCEPTOS WHERE CODINMUEBLE > $u AND ABS(EUROIMPORTE * 100 - CAST(EUROIMPORTE * 100 AS INTEGER)) > 0.000001 => 0
SELECT COUNT(DISTINCT NIF) FROM ALQ_INQUILINOS WHERE CODIGO > $q => 75
SELECT COUNT(DISTINCT NIF) FROM ALQ_PROPIETARIOS WHERE CODIGO > $p => 2
SELECT COUNT(*) FROM ALQ_INMUEBLES WHERE CODIGO > $u AND (CHAR_LENGTH(TRIM(CP)) <> 5 OR TRIM(POB) = '' OR TRIM(PROVINCIA) = '') => 0
SELECT COUNT(*) FROM ALQ_INMUEBLES WHERE CODIGO > $u AND CP IS NULL => 0
CASOS

# The identifiers pass the program's own check.
consulta "$db" "SELECT TRIM(NIF) FROM ALQ_INQUILINOS WHERE CODIGO > $q UNION ALL SELECT TRIM(NIF) FROM ALQ_PROPIETARIOS WHERE CODIGO > $p" > "$tmp/nifs"
igual "identificadores leídos" 77 "$(wc -l < "$tmp/nifs")"
python3 - "$tmp/nifs" <<'PY' || falla "un NIF o CIF generado no es válido"
import sys
letras = "TRWAGMYFPDXBNJZSQVHLCKE"
for nif in open(sys.argv[1]).read().split():
    if nif[0].isdigit():
        ok = len(nif) == 9 and nif[8] == letras[int(nif[:8]) % 23]
    else:
        d = [int(c) for c in nif[1:8]]
        s = sum(d[1::2]) + sum(x * 2 // 10 + x * 2 % 10 for x in d[0::2])
        ok = nif[0] == "B" and nif[8] == str((10 - s % 10) % 10)
    if not ok:
        print(nif)
        sys.exit(1)
PY

# The database keeps its forced writes, after a generation and after one that fails (a unit refused
# by a trigger made for it), and the failed one adds nothing.
# The database was made without them, to be quick; an installation has them.
forzada="SELECT MON\$FORCED_WRITES FROM MON\$DATABASE"
gfix -write sync "$db"
igual "escritura forzada antes" 1 "$(consulta "$db" "$forzada")"
"$src/database/genera-administracion.sh" "$db" 1
igual "escritura forzada tras generar" 1 "$(consulta "$db" "$forzada")"
ejecuta "$db" "CREATE EXCEPTION PRUEBA_RECHAZO 'rechazada'; COMMIT;
SET TERM ^ ; CREATE TRIGGER PRUEBA_RECHAZO FOR ALQ_CONCEPTOS BEFORE INSERT AS BEGIN EXCEPTION PRUEBA_RECHAZO; END ^ SET TERM ; ^"
if "$src/database/genera-administracion.sh" "$db" 5 2> /dev/null; then falla "se generó con un concepto rechazado"; fi
igual "escritura forzada tras el fallo" 1 "$(consulta "$db" "$forzada")"
igual "nada añadido tras el fallo" "$((base[ALQ_INMUEBLES] + 76))" "$(antes ALQ_INMUEBLES)"
ejecuta "$db" "DROP TRIGGER PRUEBA_RECHAZO; DROP EXCEPTION PRUEBA_RECHAZO;"

# A new mandate reference reads neither the receipts nor the units whole (the engine's own counters
# of the connection).
igual "lecturas secuenciales de una referencia nueva" "$(printf '1\n0')" "$(consulta "$db" "SELECT COUNT(*) FROM REFDOMICI;
SELECT CAST(COALESCE(SUM(S.MON\$RECORD_SEQ_READS), 0) AS INTEGER) FROM MON\$TABLE_STATS T
 JOIN MON\$RECORD_STATS S ON S.MON\$STAT_ID = T.MON\$RECORD_STAT_ID JOIN MON\$ATTACHMENTS A ON A.MON\$STAT_ID = T.MON\$STAT_ID
 WHERE A.MON\$ATTACHMENT_ID = CURRENT_CONNECTION AND T.MON\$TABLE_NAME IN ('ALQ_VOLUNTA', 'ALQ_INMUEBLES')")"

# A count that is no number is refused and adds nothing.
if "$src/database/genera-administracion.sh" "$db" 0 2> /dev/null; then falla "se aceptaron 0 unidades"; fi
igual "nada añadido tras el rechazo" "$((base[ALQ_INMUEBLES] + 76))" "$(antes ALQ_INMUEBLES)"

termina
