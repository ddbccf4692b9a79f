#!/bin/bash
# --muestra loads the demo company into the main database: with users still
# empty (no login), branches of existing banks and an issuer keyed by the
# issuer procedure. Uses the Firebird root given in FIREBIRD.
# shellcheck source-path=SCRIPTDIR source=comun.sh
. "$(dirname "$0")/comun.sh"

"$src/database/crea-bases.sh" --muestra --escritura-asincrona "$tmp/inst"
db=$tmp/inst/DATOS/datvsp33.IB

casos "$db" <<'CASOS'
SELECT COUNT(*) FROM USUARIOS => 0
SELECT COUNT(*) FROM CONFIGURACION => 1
SELECT COUNT(*) FROM EMPRESA => 1
SELECT COUNT(*) FROM EMPRESA WHERE CIF <> '00000000T' AND NOMBRE > '' AND DIRECCION > '' AND MUNICIPIO > '' AND PROVINCIA > '' AND CODPOSTAL > '' => 1
SELECT COUNT(*) FROM EMPRESA E JOIN VERIFACTU V ON V.EMPRESA_NOMBRE = E.NOMBRE AND V.EMPRESA_CIF = E.CIF => 1
SELECT COUNT(*) FROM COMUN_BANCOS => 552
SELECT CASE WHEN COUNT(*) >= 3 THEN 'si' ELSE 'no' END FROM COMUN_SUCURSALES => si
SELECT COUNT(DISTINCT CODBANCO) FROM COMUN_SUCURSALES WHERE CODBANCO NOT IN ('0049', '0182', '2100', '0081', '0128') => 0
SELECT COUNT(*) FROM ALQ_EXPEDIDOR => 1
SELECT MIN(CODIGO) FROM ALQ_EXPEDIDOR => 1
SELECT CODIGO FROM ALQ_CODEXPEDIDOR => 2
SELECT MUNICIPIO FROM EMPRESA => ALCALÁ DE HENARES
CASOS

# --escritura-asincrona leaves both without forced writes (an installation's have them: esquema.sh).
for f in datvsp33.IB LISTADOSib.IB; do
    atributos=$(fbstat -h "$tmp/inst/DATOS/$f" | grep 'Attributes' || true)
    ! grep -q 'force write' <<< "$atributos" || falla "$f con escrituras forzadas: $atributos"
done

igual "LISTADOS sin muestra" 4 "$(consulta "$tmp/inst/DATOS/LISTADOSib.IB" "SELECT COUNT(*) FROM LIST_FUENTES")"

termina
