#!/bin/bash
# Builds both databases without sample data and checks their settings, the seed
# rows and the rules the program relies on (keys, references, procedures).
# shellcheck source-path=SCRIPTDIR source=comun.sh
. "$(dirname "$0")/comun.sh"

# The tool makes its own Firebird root when FIREBIRD is unset, in TMPDIR, and
# must remove it.
mkdir "$tmp/tmpdir"
env -u FIREBIRD -u FIREBIRD_LOCK TMPDIR="$tmp/tmpdir" "$src/database/crea-bases.sh" "$tmp/inst"
igual "restos en TMPDIR" "" "$(ls -A "$tmp/tmpdir")"

db=$tmp/inst/DATOS/datvsp33.IB
li=$tmp/inst/DATOS/LISTADOSib.IB

for f in "$db" "$li"; do
    igual "dialecto de $f" 1 "$(consulta "$f" "SELECT MON\$SQL_DIALECT FROM MON\$DATABASE")"
    igual "página de $f" 8192 "$(consulta "$f" "SELECT MON\$PAGE_SIZE FROM MON\$DATABASE")"
    igual "dueño de $f" SYSDBA "$(consulta "$f" "SELECT MON\$OWNER FROM MON\$DATABASE")"
    igual "juego de caracteres de $f" UTF8 \
        "$(consulta "$f" "SELECT RDB\$CHARACTER_SET_NAME FROM RDB\$DATABASE")"
    # Every commit reaches the disk before it returns.
    fbstat -h "$f" | grep -q 'Attributes.*force write' || falla "$f sin escrituras forzadas"
done

# Seed rows: query => expected.
casos "$db" <<'CASOS'
SELECT COUNT(*) FROM CONFIGURACION => 1
SELECT DOCU_RED || MAIL_PROGRAMA || RECIBOS_POR_CODIGO || IMPRIMIR_20DIGITOS FROM CONFIGURACION => NNNN
SELECT COUNT(*) FROM EMPRESA => 1
SELECT CIF FROM EMPRESA => 00000000T
SELECT COUNT(*) FROM VERIFACTU => 1
SELECT EMPRESA_OBLIGADA || EMPRESA_CIF FROM VERIFACTU => N00000000T
SELECT COUNT(*) FROM USUARIOS => 0
SELECT COUNT(*) FROM COMUN_SUCURSALES => 0
SELECT COUNT(*) FROM COMUN_BANCOS => 552
SELECT SWIFT FROM COMUN_BANCOS WHERE CODBANCO = '0049' => BSCHESMM
SELECT DESBANCO FROM COMUN_BANCOS WHERE CODBANCO = '2030' => CAIXA D'ESTALVIS DE GIRONA
SELECT DESBANCO FROM COMUN_BANCOS WHERE CODBANCO = '0040' => BANCO DE INVERSION Y SERVICIOS F
SELECT SWIFT FROM COMUN_BANCOS WHERE CODBANCO = '0074' => <nulo>
SELECT COUNT(*) FROM COMUN_BANCOS WHERE SWIFT = '' => 0
SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME = 'GEN_REMESAS' => 1
CASOS

# The bank table holds the committed list, names cut to 32 characters and an
# empty BIC as NULL (also catches a generated SQL file older than the list).
esperado=$(tail -n +2 "$src/database/bancos-es.csv" | tr -d '\r' |
    while IFS=';' read -r c b n; do
        n=${n:0:32}; n=${n%"${n##*[! ]}"}
        printf '%s|%s|%s\n' "$c" "$n" "${b:-nulo}"
    done | sort)
obtenido=$(consulta "$db" "SELECT CODBANCO || '|' || DESBANCO || '|' || COALESCE(SWIFT, 'nulo') FROM COMUN_BANCOS" | sort)
if [ "$esperado" != "$obtenido" ]; then
    falla "COMUN_BANCOS no coincide con bancos-es.csv: $(diff <(echo "$esperado") <(echo "$obtenido") | head -5)"
fi

# Column types and sizes: base (D main, L reports) table.column => type|characters.
columnas() {
    consulta "$1" "SELECT TRIM(R.RDB\$RELATION_NAME) || '.' || TRIM(R.RDB\$FIELD_NAME) || ' => '
        || TRIM(CASE F.RDB\$FIELD_TYPE WHEN 14 THEN 'CHAR' WHEN 37 THEN 'VARCHAR'
            WHEN 8 THEN 'INTEGER' WHEN 35 THEN 'DATE' WHEN 27 THEN 'DOUBLE'
            WHEN 261 THEN 'BLOB' || F.RDB\$FIELD_SUB_TYPE ELSE F.RDB\$FIELD_TYPE END)
        || '|' || COALESCE(F.RDB\$CHARACTER_LENGTH, 0)
        FROM RDB\$RELATION_FIELDS R JOIN RDB\$FIELDS F ON F.RDB\$FIELD_NAME = R.RDB\$FIELD_SOURCE
        WHERE R.RDB\$SYSTEM_FLAG = 0"
}
col_d=$(columnas "$db")
col_l=$(columnas "$li")
while read -r base caso; do
    [ -n "$base" ] || continue
    lista=$col_d; [ "$base" = L ] && lista=$col_l
    columna=${caso% => *}
    igual "$columna" "$caso" "$(grep -- "^${columna//./\\.} => " <<< "$lista" || true)"
done <<'CASOS'
D CONFIGURACION.FACTURA_PREFIJO => VARCHAR|3
D CONFIGURACION.DOCU_RED => CHAR|1
D CONFIGURACION.NORMA_SEPA => CHAR|1
D CONFIGURACION.ULTACTUALIZACION => DATE|0
D CONFIGURACION.DIASACTUALIZACION => INTEGER|0
D USUARIOS.USUARIO => CHAR|20
D USUARIOS.CONTRASENA => VARCHAR|255
D EMPRESA.CODIGO => INTEGER|0
D EMPRESA.NOMBRE => VARCHAR|30
D EMPRESA.MUNICIPIO => VARCHAR|70
D EMPRESA.MAIL => VARCHAR|50
D EMPRESA.LOGO => BLOB0|0
D EMPRESA.PRESENTADOR_NOMBRE => VARCHAR|40
D EMPRESA.M_PORT => INTEGER|0
D EMPRESA.CODIGOINE => VARCHAR|9
D VERIFACTU.FECHAINICIO => DATE|0
D VERIFACTU.IMPUESTO => VARCHAR|30
D ALQ_EXPEDIDOR.NOMBRE => VARCHAR|45
D ALQ_EXPEDIDOR.RECIBO_OTROS => VARCHAR|10
D ALQ_EXPEDIDOR.REP_PROVINCIA => VARCHAR|35
D ALQ_EXPEDIDOR.REP_PERSONA => VARCHAR|10
D ALQ_EXPEDIDOR.FIANZA_NUMCONCIERTO => VARCHAR|15
D ADMINISTRACION.CODIGO => VARCHAR|7
D ADMINISTRACION.ADMINISTRA => VARCHAR|23
D COMUN_BANCOS.CODBANCO => VARCHAR|6
D COMUN_BANCOS.DESBANCO => VARCHAR|32
D COMUN_BANCOS.SUFIJO => VARCHAR|5
D COMUN_BANCOS.SWIFT => VARCHAR|11
D COMUN_SUCURSALES.CODBANCO => VARCHAR|4
D COMUN_SUCURSALES.DESSUCUR => VARCHAR|30
D COMUN_SUCURSALES.CODPOSTAL => VARCHAR|5
D ALQ_INMUEBLES.FECHA_MANDATO => DATE|0
L LIST_FUENTES.QUERY => BLOB1|0
L LIST_CAMPOS.DESCRIP => VARCHAR|50
L LIST_INFORME.NOMBRECORTO => CHAR|10
L LIST_INFORME.DOCUMENTO => BLOB0|0
CASOS

# Every column the company, issuer and configuration windows name exists.
for c in NOMBRE DIRECCION PROVINCIA MUNICIPIO CODPOSTAL CIF TELEFONO FAX MAIL LOGO DELEGACION \
    ADMINISTRACION CODIGOADMINISTRACION BANCO SUCURSAL DC CUENTA SUFIJO PRESENTADOR_NIF \
    PRESENTADOR_NOMBRE PRESENTADOR_BANCO PRESENTADOR_SUCURSAL PRESENTADOR_SUFIJO TERMINALSERVER \
    VERSION M_USERNAME M_CLAVE M_HOST M_PORT CODIGOINE; do
    grep -q "^EMPRESA\.$c => " <<< "$col_d" || falla "falta EMPRESA.$c"
done
for c in BUSQUEDA_FINCA_CODIGO BUSQUEDA_PROPIETARIO_CODIGO FACTURA_PREFIJO FACTURA_PISOS \
    IMPRIMIR_20DIGITOS ARRASTRAR_SALDOS CLAVE_ELIMINAR MAIL_PROGRAMA DOCU_RED \
    HONORARIOS_SIN_IMPORTE RECIBOS_POR_CODIGO DESENGANCHAR_LECTURAS CONCEPTOSCERO \
    ULTACTUALIZACION DIASACTUALIZACION ACTUALIZA_AUTOMATICA NORMA_SEPA; do
    grep -q "^CONFIGURACION\.$c => " <<< "$col_d" || falla "falta CONFIGURACION.$c"
done
for c in EMPRESA_OBLIGADA TIPOFACTURA IMPUESTO EMPRESA_CIF EMPRESA_NOMBRE FECHAINICIO; do
    grep -q "^VERIFACTU\.$c => " <<< "$col_d" || falla "falta VERIFACTU.$c"
done
igual "columnas de ALQ_EXPEDIDOR" 46 "$(grep -c '^ALQ_EXPEDIDOR\.' <<< "$col_d")"

# Issuer keys: each call gives a larger key, and a key already taken is skipped.
codigos=$(printf 'EXECUTE PROCEDURE ALQ_CODEXPEDIDOR;\nEXECUTE PROCEDURE ALQ_CODEXPEDIDOR;\nSELECT CODIGO FROM ALQ_CODEXPEDIDOR;\n' |
    isql-fb -q -bail "$db" | grep -Eo '^[[:space:]]*[0-9]+[[:space:]]*$' | tr -d ' ' | tr '\n' ' ')
igual "ALQ_CODEXPEDIDOR" "1 2 3 " "$codigos"
ejecuta "$db" "INSERT INTO ALQ_EXPEDIDOR (CODIGO, NOMBRE) VALUES (4, 'A'); INSERT INTO ALQ_EXPEDIDOR (CODIGO, NOMBRE) VALUES (5, 'B');"
igual "ALQ_CODEXPEDIDOR salta claves usadas" 6 "$(consulta "$db" "SELECT CODIGO FROM ALQ_CODEXPEDIDOR")"

# Rules: statement | error it must meet.
ejecuta "$db" "INSERT INTO COMUN_SUCURSALES (CODBANCO, CODSUCUR, DESSUCUR) VALUES ('0049', '0001', 'X');"
while IFS='|' read -r sentencia error; do
    [ -n "$sentencia" ] || continue
    rechaza "$db" "$sentencia" "$error"
done <<'CASOS'
DELETE FROM COMUN_BANCOS WHERE CODBANCO = '0049';|FOREIGN KEY
INSERT INTO COMUN_SUCURSALES (CODBANCO, CODSUCUR) VALUES ('9999', '0001');|FOREIGN KEY
INSERT INTO COMUN_SUCURSALES (CODBANCO, CODSUCUR) VALUES ('0049', '0001');|PRIMARY
INSERT INTO COMUN_BANCOS (CODBANCO, DESBANCO) VALUES ('0049', 'OTRO');|PRIMARY
INSERT INTO CONFIGURACION (DOCU_RED) VALUES ('S');|PRIMARY
INSERT INTO CONFIGURACION (CODIGO) VALUES (2);|CK_CONFIGURACION
INSERT INTO VERIFACTU (EMPRESA_OBLIGADA) VALUES ('S');|PRIMARY
INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES ('ana', 'x');|CK_USUARIOS
INSERT INTO USUARIOS (USUARIO) VALUES ('ANA');|CONTRASENA
INSERT INTO ALQ_EXPEDIDOR (CODIGO) VALUES (99);|NOMBRE
CASOS
igual "banco con sucursal sigue" 1 "$(consulta "$db" "SELECT COUNT(*) FROM COMUN_BANCOS WHERE CODBANCO = '0049'")"

# A password hash of the usual forms fits, and the name is found trimmed.
hash="\$y\$j9T\$$(printf 'a%.0s' $(seq 1 200))"
ejecuta "$db" "INSERT INTO USUARIOS (USUARIO, CONTRASENA) VALUES ('ANA', '$hash');"
igual "CONTRASENA larga" "$hash" "$(consulta "$db" "SELECT CONTRASENA FROM USUARIOS WHERE USUARIO = 'ANA'")"

# Dialect 1: a DATE keeps its time of day.
ejecuta "$db" "UPDATE VERIFACTU SET FECHAINICIO = '2025-01-02 10:20:30';"
igual "DATE con hora" "10:20:30" "$(consulta "$db" "SELECT EXTRACT(HOUR FROM FECHAINICIO) || ':' || EXTRACT(MINUTE FROM FECHAINICIO) || ':' || CAST(EXTRACT(SECOND FROM FECHAINICIO) AS INTEGER) FROM VERIFACTU")"

# Report database: the four data sources, their condition marks, and the
# rewrite of source 51's review-type field that the main window runs.
igual "fuentes" "48 50 51 52 " "$(consulta "$li" "SELECT CODFUENTE FROM LIST_FUENTES ORDER BY 1" | tr '\n' ' ')"
igual "fuentes con %s" "48 52 " "$(consulta "$li" "SELECT CODFUENTE FROM LIST_FUENTES WHERE QUERY CONTAINING '%s' ORDER BY 1" | tr '\n' ' ')"
igual "fuente 48" "select i.cedula as cedula_habitabilidad" \
    "$(consulta "$li" "SELECT CAST(SUBSTRING(QUERY FROM 1 FOR 39) AS VARCHAR(39)) FROM LIST_FUENTES WHERE CODFUENTE = 48")"
ejecuta "$li" "delete from list_campos where codfuente = 51 and descrip ='TIPOREVISION' ;
INSERT INTO LIST_CAMPOS (CODFUENTE, DESCRIP, NOMBRE)  VALUES (51, 'TIPOREVISION', 'TIPOREVISION') ;"
igual "campo TIPOREVISION" 1 "$(consulta "$li" "SELECT COUNT(*) FROM LIST_CAMPOS WHERE CODFUENTE = 51 AND DESCRIP = 'TIPOREVISION'")"
rechaza "$li" "DELETE FROM LIST_FUENTES WHERE CODFUENTE = 51;" "FOREIGN KEY"
rechaza "$li" "INSERT INTO LIST_INFORME (CODLISTADO, CODFUENTE, NOMBRECORTO) VALUES (1, 47, 'X');" "FOREIGN KEY"
ejecuta "$li" "INSERT INTO LIST_INFORME (CODLISTADO, CODFUENTE, NOMBRECORTO) SELECT CODIGO, 48, 'CONTRATO1' FROM LIST_NUEVOINFORME;"
rechaza "$li" "INSERT INTO LIST_INFORME (CODLISTADO, CODFUENTE, NOMBRECORTO) SELECT CODIGO, 48, 'CONTRATO1' FROM LIST_NUEVOINFORME;" "UQ_LIST_INFORME"

termina
