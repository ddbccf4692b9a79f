#!/bin/bash
# actualiza-bases.sh on a database whose TicketBAI result kept QR texts of 150 characters and whose
# settled expenses and fee invoices had no index by expense code and by number, whose receipts and
# units had none by mandate reference, and whose batches and
# grouped remittances kept no SEPA file's MsgId: the column and the procedure's parameter grow, the
# rows stay, a long text is then kept whole, the indexes and the MsgId columns are made; a second run
# changes nothing; a folder without a database is refused.
# shellcheck source-path=SCRIPTDIR source=comun.sh
. "$(dirname "$0")/comun.sh"

mkdir -p "$tmp/inst/DATOS"
db=$tmp/inst/DATOS/datvsp33.IB
sed 's/VARCHAR(400)/VARCHAR(150)/' "$src/database/datvsp33/99-ticketbai-envio.sql" > "$tmp/anterior.sql"
isql-fb -q -bail <<SQL
SET SQL DIALECT 1;
SET NAMES UTF8;
CREATE DATABASE '$db' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8;
CREATE TABLE ALQ_VOLUNTA (CODRECAUDACION INTEGER NOT NULL PRIMARY KEY, TICKET_ESTADO VARCHAR(10), REFDOMICI VARCHAR(11));
CREATE TABLE ALQ_INMUEBLES (CODIGO INTEGER NOT NULL PRIMARY KEY, REFDOMICI VARCHAR(11));
CREATE TABLE TICKETBAI_ENCADENAMIENTO (NIFEMISOR VARCHAR(15) NOT NULL, DISPOSITIVO VARCHAR(30) NOT NULL,
    SERIEANTERIOR VARCHAR(20), FACTURAANTERIOR VARCHAR(20), FECHAANTERIOR VARCHAR(10), FIRMAANTERIOR VARCHAR(100),
    PRIMARY KEY (NIFEMISOR, DISPOSITIVO));
CREATE TABLE TICKETBAI_RESULTADO (CODRECAUDACION INTEGER NOT NULL PRIMARY KEY, ESTADOREGISTRO VARCHAR(50),
    CODIGOERRORREGISTRO VARCHAR(50), DESCRIPCIONERRORREGISTRO VARCHAR(300), CODIGOQR VARCHAR(150));
CREATE TABLE LIQUIDACION_ALQ_GASTOSINGRESOS (CODIGO INTEGER NOT NULL, CODIGOLIQUIDACION INTEGER NOT NULL,
    PRIMARY KEY (CODIGOLIQUIDACION, CODIGO));
CREATE TABLE LIQUIDACION_HONORARIOS (CODIGO_PRIMARIO INTEGER NOT NULL PRIMARY KEY, FACTURA_NUMERO VARCHAR(10));
CREATE TABLE ALQ_REMESAS (CODREMESAS INTEGER NOT NULL PRIMARY KEY, TEXTOREMESA VARCHAR(50));
CREATE TABLE REMESAS_BANCARIAS (CODIGO INTEGER NOT NULL PRIMARY KEY, TEXTO CHAR(100));
COMMIT;
INPUT '$tmp/anterior.sql';
COMMIT;
INSERT INTO ALQ_VOLUNTA VALUES (1, 'Correcto', NULL);
INSERT INTO ALQ_VOLUNTA VALUES (2, 'no enviado', NULL);
INSERT INTO TICKETBAI_RESULTADO VALUES (1, 'Correcto', '', '', 'https://qr.test/qr/?id=ANTES');
INSERT INTO ALQ_REMESAS VALUES (40, 'RECIBOS SEPTIEMBRE');
COMMIT;
SQL

largo="SELECT RDB\$CHARACTER_LENGTH FROM RDB\$FIELDS F JOIN RDB\$RELATION_FIELDS R ON R.RDB\$FIELD_SOURCE = F.RDB\$FIELD_NAME WHERE R.RDB\$RELATION_NAME = 'TICKETBAI_RESULTADO' AND R.RDB\$FIELD_NAME = 'CODIGOQR'"
parametro="SELECT RDB\$CHARACTER_LENGTH FROM RDB\$FIELDS F JOIN RDB\$PROCEDURE_PARAMETERS P ON P.RDB\$FIELD_SOURCE = F.RDB\$FIELD_NAME WHERE P.RDB\$PROCEDURE_NAME = 'TICKETBAI_ANOTA_RESPUESTA' AND P.RDB\$PARAMETER_NAME = 'CODIGOQR'"
igual "columna antes" 150 "$(consulta "$db" "$largo")"
igual "parámetro antes" 150 "$(consulta "$db" "$parametro")"
indices="SELECT COUNT(*) FROM RDB\$INDICES WHERE RDB\$INDEX_NAME IN ('IX_LIQUIDACION_GASTOS_CODIGO', 'IX_LIQ_HONORARIOS_NUMERO', 'IX_ALQ_VOLUNTA_REFDOMICI', 'IX_ALQ_INMUEBLES_REFDOMICI')"
igual "índices antes" 0 "$(consulta "$db" "$indices")"
mensajes="SELECT COUNT(*) FROM RDB\$RELATION_FIELDS WHERE RDB\$FIELD_NAME = 'MENSAJE_SEPA' AND RDB\$RELATION_NAME IN ('ALQ_REMESAS', 'REMESAS_BANCARIAS')"
igual "columnas del mensaje antes" 0 "$(consulta "$db" "$mensajes")"

for vez in primera segunda; do
    "$src/database/actualiza-bases.sh" "$tmp/inst" > /dev/null || falla "la $vez actualización falló"
    igual "columna tras la $vez" 400 "$(consulta "$db" "$largo")"
    igual "parámetro tras la $vez" 400 "$(consulta "$db" "$parametro")"
    igual "fila guardada tras la $vez" "https://qr.test/qr/?id=ANTES" \
        "$(consulta "$db" "SELECT CODIGOQR FROM TICKETBAI_RESULTADO WHERE CODRECAUDACION = 1")"
    igual "índices tras la $vez" 4 "$(consulta "$db" "$indices")"
    igual "columnas del mensaje tras la $vez" 2 "$(consulta "$db" "$mensajes")"
    igual "remesa guardada tras la $vez" "RECIBOS SEPTIEMBRE|" \
        "$(consulta "$db" "SELECT TEXTOREMESA || '|' || COALESCE(MENSAJE_SEPA, '') FROM ALQ_REMESAS WHERE CODREMESAS = 40")"
done

# A text of 400 characters goes through the procedure whole.
qr=$(printf 'https://qr.test/qr/?id=%0377d' 0)
ejecuta "$db" "EXECUTE PROCEDURE TICKETBAI_ANOTA_RESPUESTA 2, 'Correcto', '', '', '$qr', 'S', 'B00000034', 'ABCD-0123', '1', '2', '01-12-2026', 'FIRMA';"
igual "texto largo entero" 400 "$(consulta "$db" "SELECT CHAR_LENGTH(CODIGOQR) FROM TICKETBAI_RESULTADO WHERE CODRECAUDACION = 2")"

if "$src/database/actualiza-bases.sh" "$tmp/vacia" 2> /dev/null; then falla "se aceptó una carpeta sin base"; fi

termina
