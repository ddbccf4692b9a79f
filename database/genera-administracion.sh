#!/bin/bash
# Adds a large administration to a main database, for benchmarks and load tests:
#   database/genera-administracion.sh DATVSP33.IB [UNIDADES]
# UNIDADES units (10000 by default), each let to a tenant of its own who pays for it and billed by
# three concepts (rent, community charges and rubbish tax; the rent of every tenth unit, business
# premises, bears VAT 21 % and withholding 19 %); twenty units a building and fifty buildings an
# owner. Every tenant has a valid NIF and every owner a valid CIF of its own, drawn from its code, and
# every unit its postal address (a receipt takes it from its unit). Keys follow the highest ones the database holds, so it can run on the sample data or on an
# empty database, and more than once. Every row goes in from one block in one transaction: a failure
# leaves the database as it was. A database with forced writes has them off while the block runs
# (each page the engine allocates would otherwise be written through to the disk at once) and on
# again afterwards, failed or not. Nobody else may have the database open meanwhile.
#
# Runs the embedded engine as crea-bases.sh does: FIREBIRD (and FIREBIRD_LOCK) when set, otherwise
# a private root made with scripts/firebird-root.sh and removed at the end.
set -euo pipefail

prog=$(basename "$0")
usage() { echo "uso: $prog BASE [UNIDADES]" >&2; exit 2; }
if [ $# -lt 1 ] || [ $# -gt 2 ]; then usage; fi
db=$1
unidades=${2:-10000}
[[ $unidades =~ ^[1-9][0-9]{0,6}$ ]] || { echo "$prog: número de unidades no válido: $unidades" >&2; exit 2; }
[ -f "$db" ] || { echo "$prog: no existe la base $db" >&2; exit 1; }

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
fbroot=
forzada=
termina() {
    if [ -n "$forzada" ] && ! gfix -write sync "$db"; then
        echo "$prog: no se pudo volver a activar la escritura forzada de $db" >&2
        exit 1
    fi
    [ -z "$fbroot" ] || rm -rf "$fbroot"
}
trap termina EXIT
if [ -z "${FIREBIRD-}" ]; then
    fbroot=$(mktemp -d "${TMPDIR:-/tmp}/genera-administracion-firebird.XXXXXX")
    "$(dirname "$here")/scripts/firebird-root.sh" "$fbroot"
    export FIREBIRD="$fbroot" FIREBIRD_LOCK="$fbroot/lock"
elif [ -z "${FIREBIRD_LOCK-}" ] && [ -d "$FIREBIRD/lock" ]; then
    export FIREBIRD_LOCK="$FIREBIRD/lock"
fi

if [ "$(isql-fb -q -bail "$db" <<SQL | tr -d '[:space:]'
SET HEADING OFF;
SELECT MON\$FORCED_WRITES FROM MON\$DATABASE;
SQL
)" = 1 ]; then
    forzada=1
    gfix -write async "$db"
fi

# The rates and receipt concepts named are the seed rows of datvsp33/15-catalogos.sql (VAT 1 = 0 %,
# 4 = 21 %; withholding 1 = 0 %, 2 = 19 %; concept 1 RENTA); concepts 2 and 3 are made when missing.
isql-fb -q -bail -ch UTF8 "$db" <<SQL
SET TERM ^ ;
EXECUTE BLOCK AS
    DECLARE N INTEGER = $unidades;
    DECLARE I INTEGER = 0;
    DECLARE P0 INTEGER; DECLARE F0 INTEGER; DECLARE Q0 INTEGER; DECLARE U0 INTEGER;
    DECLARE P INTEGER; DECLARE F INTEGER; DECLARE Q INTEGER; DECLARE U INTEGER;
    DECLARE LOCAL_ INTEGER; DECLARE PISO INTEGER; DECLARE LETRA INTEGER;
    DECLARE RENTA DOUBLE PRECISION;
    DECLARE CIFRAS VARCHAR(20); DECLARE K INTEGER; DECLARE SUMA INTEGER; DECLARE X INTEGER;
    DECLARE CIF VARCHAR(9); DECLARE NIF VARCHAR(9);
BEGIN
    IF (NOT EXISTS (SELECT 1 FROM CONCEPTOS_RECIBOS WHERE CODIGO = 2)) THEN
        INSERT INTO CONCEPTOS_RECIBOS (CODIGO, DESCRIPCION, TIPO, IPC) VALUES (2, 'COMUNIDAD', 'Normal', 'Concepto ordinario');
    IF (NOT EXISTS (SELECT 1 FROM CONCEPTOS_RECIBOS WHERE CODIGO = 3)) THEN
        INSERT INTO CONCEPTOS_RECIBOS (CODIGO, DESCRIPCION, TIPO, IPC) VALUES (3, 'BASURAS', 'Normal', 'Concepto ordinario');
    SELECT COALESCE(MAX(CODIGO), 0) FROM ALQ_PROPIETARIOS INTO :P0;
    SELECT COALESCE(MAX(CODIGO), 0) FROM ALQ_FINCAS INTO :F0;
    -- The history keeps the codes of former tenants: a new tenant never takes one.
    SELECT MAXVALUE(COALESCE((SELECT MAX(CODIGO) FROM ALQ_INQUILINOS), 0),
                    COALESCE((SELECT MAX(CODIGO) FROM ALQ_INQUILINOS_H), 0)) FROM RDB\$DATABASE INTO :Q0;
    SELECT COALESCE(MAX(CODIGO), 0) FROM ALQ_INMUEBLES INTO :U0;
    WHILE (I < N) DO
    BEGIN
        -- Dialect 1 divides in floating point and rounds on assignment: only exact quotients here.
        P = P0 + 1 + (I - MOD(I, 1000)) / 1000;
        F = F0 + 1 + (I - MOD(I, 20)) / 20;
        PISO = (MOD(I, 20) - MOD(I, 4)) / 4 + 1;
        LETRA = MOD(I, 4) + 1;
        Q = Q0 + 1 + I;
        U = U0 + 1 + I;
        IF (MOD(I, 1000) = 0) THEN
        BEGIN
            -- B and seven digits from the code, then the control digit: the odd places doubled
            -- (the two digits of the product added), the even ones as they are.
            X = 1000000 + P;
            CIFRAS = TRIM(CAST(X AS VARCHAR(20)));
            SUMA = 0;
            K = 1;
            WHILE (K <= 7) DO
            BEGIN
                X = CAST(SUBSTRING(CIFRAS FROM K FOR 1) AS INTEGER);
                IF (MOD(K, 2) = 1) THEN
                    X = MOD(X * 2, 10) + (X * 2 - MOD(X * 2, 10)) / 10;
                SUMA = SUMA + X;
                K = K + 1;
            END
            CIF = 'B' || CIFRAS || MOD(10 - MOD(SUMA, 10), 10);
            INSERT INTO ALQ_PROPIETARIOS (CODIGO, CODIGOPROPIETARIO, PERSONA, NOMBRE, APEYNOM, NIF, CODTIPOIDENTICACION,
                    DIRSIGLA, DIR, DIRNUM, POB, CP, PROVINCIA, PAIS, SUFIJO, DISCO_DOMICILIADOS, IRPF, REGIMENIVA)
                VALUES (:P, 'G' || :P, 'Jurídica', 'PATRIMONIAL ' || :P || ', S.L.', 'PATRIMONIAL ' || :P || ', S.L.',
                    :CIF, 1, 'CL', 'MAYOR', :P, 'MADRID', '28001', 'MADRID', 'España', '001',
                    'En la cuenta de la empresa', 'N', 1);
        END
        IF (MOD(I, 20) = 0) THEN
            INSERT INTO ALQ_FINCAS (CODIGO, CODPROPIETARIO, DIRSIGLA, DIR, DIRNUM, POB, CP, PROVINCIA, NOMBRE_FINCA, ACTIVA)
                VALUES (:F, :P, 'CL', 'ALCALA', :F, 'MADRID', '28014', 'MADRID', 'CALLE ALCALA ' || :F, 'S');
        -- Eight digits from the code and their letter.
        X = 10000000 + Q;
        CIFRAS = TRIM(CAST(X AS VARCHAR(20)));
        NIF = CIFRAS || SUBSTRING('TRWAGMYFPDXBNJZSQVHLCKE' FROM MOD(X, 23) + 1 FOR 1);
        INSERT INTO ALQ_INQUILINOS (CODIGO, CODFINCA, APEYNOM, NIF, CODTIPOIDENTICACION, DIRSIGLA, DIR, DIRNUM, DIRPISO,
                DIRLETRA, POB, CP, PROVINCIA, PAIS, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, DC, CUENTA)
            VALUES (:Q, :F, 'INQUILINO ' || :Q, :NIF, 1, 'CL', 'ALCALA', :F, :PISO, :LETRA, 'MADRID',
                '28014', 'MADRID', 'ESPAÑA', 'ES79', '2100', '0813', '6101', '2345', '6789', '61', '0123456789');
        LOCAL_ = IIF(MOD(I, 10) = 9, 1, 0);
        -- Whole cents over 100.0: the nearest double to the amount, as amounts are stored.
        RENTA = (40000 + MOD(I * 3700, 90000) + MOD(I, 100)) / 100.0;
        INSERT INTO ALQ_INMUEBLES (CODIGO, CODIGOINMUEBLE, CODFINCA, DIR, DIRNUM, DIRPISO, DIRLETRA, POB, CP, PROVINCIA,
                RENTA, CODINQUILINO1, CODPAGADOR, FECHAINICIO, FECHAVENCIMIENTO, FECHA_MANDATO, COD_PREFERENCIA_PAGO,
                CODSERIE, CODIVA, CODIRPF, CODTIPO_DEPARTAMENTO)
            VALUES (:U, MOD(:I, 20) + 1, :F, 'ALCALA', :F, :PISO, :LETRA, 'MADRID', '28014', 'MADRID', :RENTA, :Q, :Q,
                '2024-01-01', '2029-12-31', '2024-01-01', 1, 1, IIF(:LOCAL_ = 1, 4, 1), IIF(:LOCAL_ = 1, 2, NULL),
                IIF(:LOCAL_ = 1, 2, 1));
        INSERT INTO ALQ_CONCEPTOS (CODIGO, CODINMUEBLE, CODCONCEPTO, DESCRIPCION, EUROIMPORTE, CODTIPOIVA, CODTIPOIRPF,
                IVA, RETENCION, LIQUIDABLE, IPC, REDONDEAR, RENTA_NUEVA_REVISION)
            VALUES (1, :U, 1, 'RENTA', :RENTA, IIF(:LOCAL_ = 1, 4, 1), IIF(:LOCAL_ = 1, 2, 1), IIF(:LOCAL_ = 1, 'S', 'N'),
                IIF(:LOCAL_ = 1, 'S', 'N'), 'N', 'Concepto ordinario', 'N', 0);
        INSERT INTO ALQ_CONCEPTOS (CODIGO, CODINMUEBLE, CODCONCEPTO, DESCRIPCION, EUROIMPORTE, CODTIPOIVA, CODTIPOIRPF,
                IVA, RETENCION, LIQUIDABLE, IPC, REDONDEAR, RENTA_NUEVA_REVISION)
            VALUES (2, :U, 2, 'COMUNIDAD', 35 + MOD(:I, 5) * 5, 1, 1, 'N', 'N', 'S', 'Concepto ordinario', 'N', 0);
        INSERT INTO ALQ_CONCEPTOS (CODIGO, CODINMUEBLE, CODCONCEPTO, DESCRIPCION, EUROIMPORTE, CODTIPOIVA, CODTIPOIRPF,
                IVA, RETENCION, LIQUIDABLE, IPC, REDONDEAR, RENTA_NUEVA_REVISION)
            VALUES (3, :U, 3, 'BASURAS', 6.25, 1, 1, 'N', 'N', 'N', 'Concepto ordinario', 'N', 0);
        I = I + 1;
    END
END ^
SET TERM ; ^
COMMIT;
SQL
