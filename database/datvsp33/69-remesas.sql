-- The receipts of a batch, written whole by the database: ALQ_REMESA_UNIDADES numbers the units to
-- bill and ALQ_VOLUNTA_TRAMO (70-remesas-tramo.sql) writes their receipts, a range of units at a
-- time, with the unit's, payer's and owner's data, their lines, totals, series, invoice numbers and
-- references. Line amounts are whole cents (exact in the lines' ten-thousandths); the receipt's
-- totals are the sums of its lines.

-- The buildings a batch is generated for, private to each connection: any number of them, and the
-- selection's text stays the same whatever they are.
CREATE GLOBAL TEMPORARY TABLE REMESA_FINCAS (
    CODFINCA    INTEGER NOT NULL,
    CONSTRAINT PK_REMESA_FINCAS PRIMARY KEY (CODFINCA)
) ON COMMIT PRESERVE ROWS;

-- The units selected for the batch, numbered 1.. in the order their receipts are coded, with the
-- building, owner and series their receipts go under; a range of them is written at a time by
-- ALQ_VOLUNTA_TRAMO, which works out NUMERO, the invoice number.
-- This and the tables below hold one batch in the making and are emptied by its commit.
CREATE GLOBAL TEMPORARY TABLE REMESA_UNIDADES (
    ORDEN           INTEGER NOT NULL,
    CODINMUEBLE     INTEGER NOT NULL,
    CODFINCA        INTEGER NOT NULL,
    CODPROPIETARIO  INTEGER NOT NULL,
    CODSERIE        INTEGER NOT NULL,
    NUMERO          INTEGER,
    CONSTRAINT PK_REMESA_UNIDADES PRIMARY KEY (ORDEN)
) ON COMMIT DELETE ROWS;

-- The concept lines of the batch, worked out a range at a time before their receipts so that each
-- receipt is inserted with its totals: amounts in cents. N numbers the lines of a range from 1 as
-- they were worked out; CODIGO is the unit's concept.
CREATE GLOBAL TEMPORARY TABLE REMESA_LINEAS (
    ORDEN           INTEGER NOT NULL,
    N               INTEGER NOT NULL,
    CODIGO          INTEGER NOT NULL,
    CODCONCEPTO     INTEGER,
    DESCRIPCION     VARCHAR(40),
    BASE            DOUBLE PRECISION,
    IVA             DOUBLE PRECISION,
    IRPF            DOUBLE PRECISION,
    LINEA           DOUBLE PRECISION,
    LIQUIDABLE      CHAR(1),
    PORCENTAJEIVA   DOUBLE PRECISION,
    CONSTRAINT PK_REMESA_LINEAS PRIMARY KEY (ORDEN, N)
) ON COMMIT DELETE ROWS;

-- Per unit with concepts: the sums of its lines in cents, added up as they are worked out.
CREATE GLOBAL TEMPORARY TABLE REMESA_TOTALES (
    ORDEN       INTEGER NOT NULL,
    PRINCIPAL   DOUBLE PRECISION,
    IVA         DOUBLE PRECISION,
    IRPF        DOUBLE PRECISION,
    TOTAL       DOUBLE PRECISION,
    CONSTRAINT PK_REMESA_TOTALES PRIMARY KEY (ORDEN)
) ON COMMIT DELETE ROWS;

-- The units whose receipt is an invoice: a concept bears VAT or withholding above 0, the owner
-- uses VeriFactu, or every receipt is one.
CREATE GLOBAL TEMPORARY TABLE REMESA_FACTURAS (
    ORDEN           INTEGER NOT NULL,
    CODPROPIETARIO  INTEGER NOT NULL,
    CODSERIE        INTEGER NOT NULL,
    CONSTRAINT PK_REMESA_FACTURAS PRIMARY KEY (ORDEN)
) ON COMMIT DELETE ROWS;

-- The last invoice number each issuer and series had before the range being written (emptied for
-- each range).
CREATE GLOBAL TEMPORARY TABLE REMESA_NUMERACION (
    CODPROPIETARIO  INTEGER NOT NULL,
    CODSERIE        INTEGER NOT NULL,
    PREVIA          INTEGER NOT NULL,
    CONSTRAINT PK_REMESA_NUMERACION PRIMARY KEY (CODPROPIETARIO, CODSERIE)
) ON COMMIT DELETE ROWS;

SET TERM ^ ;

-- A meter reading as the receipts print it: cut to four decimals as the readings window cuts it,
-- decimal comma, no trailing zeros (350, 100,57, -2,5).
CREATE FUNCTION TEXTO_LECTURA (X DOUBLE PRECISION) RETURNS VARCHAR(20) AS
DECLARE VARIABLE N DOUBLE PRECISION;
DECLARE VARIABLE ENTERO DOUBLE PRECISION;
DECLARE VARIABLE FRACCION VARCHAR(4);
DECLARE VARIABLE TEXTO VARCHAR(20);
BEGIN
    N = ABS(DIEZMILESIMAS_LECTURA(X));
    ENTERO = TRUNC(N / 10000);
    TEXTO = CAST(CAST(ENTERO AS INTEGER) AS VARCHAR(12));
    IF (N - ENTERO * 10000 > 0) THEN
    BEGIN
        FRACCION = LPAD(CAST(CAST(N - ENTERO * 10000 AS INTEGER) AS VARCHAR(4)), 4, '0');
        WHILE (RIGHT(FRACCION, 1) = '0') DO
            FRACCION = LEFT(FRACCION, CHAR_LENGTH(FRACCION) - 1);
        TEXTO = TEXTO || ',' || FRACCION;
    END
    IF (N > 0 AND X < 0) THEN
        TEXTO = '-' || TEXTO;
    RETURN TEXTO;
END ^

-- The consumption lines of a receipt: one per active consumption of the unit's building, priced by
-- CALCULACUOTA_CONSUMO or at the reading's manual amount when one was typed, with the readings in
-- LECTURAS as the receipt prints them; a line of no amount is left out unless CONCEPTOSCERO is 'S'.
-- TOTAL is what they add, in cents.
CREATE PROCEDURE LINEAS_CONSUMO (CODRECAUDACION INTEGER, CODINMUEBLE INTEGER, CODFINCA INTEGER, CONCEPTOSCERO CHAR(1))
RETURNS (TOTAL DOUBLE PRECISION) AS
DECLARE VARIABLE CONSUMO INTEGER;
DECLARE VARIABLE DESCONSUMO VARCHAR(45);
DECLARE VARIABLE DESCRIPCION VARCHAR(60);
DECLARE VARIABLE MANUAL DOUBLE PRECISION;
DECLARE VARIABLE TARIFA DOUBLE PRECISION;
DECLARE VARIABLE ANTERIOR DOUBLE PRECISION;
DECLARE VARIABLE ACTUAL DOUBLE PRECISION;
DECLARE VARIABLE GASTO DOUBLE PRECISION;
DECLARE VARIABLE BASE DOUBLE PRECISION;
DECLARE VARIABLE CLAVE INTEGER;
BEGIN
    TOTAL = 0;
    FOR SELECT c.CODIGO, c.DESCRIPCION, COALESCE(l.IMPORTE, 0)
        FROM CONSUMO c
        JOIN CONSUMO_LECTURAS l ON l.CODCONSUMO = c.CODIGO AND l.CODINMUEBLE = :CODINMUEBLE
        WHERE c.CODFINCA = :CODFINCA AND c.ACTIVA = 'S'
        ORDER BY c.FECHALECTURA, c.CODIGO
        INTO :CONSUMO, :DESCONSUMO, :MANUAL
    DO
    BEGIN
        EXECUTE PROCEDURE CALCULACUOTA_CONSUMO :CONSUMO, :CODINMUEBLE
            RETURNING_VALUES :TARIFA, :ANTERIOR, :ACTUAL, :GASTO, :DESCRIPCION;
        -- The manual amount, typed over the tariff, is what the administrator decided to bill.
        BASE = REDONDEA_UNIDADES(IIF(MANUAL <> 0, MANUAL, COALESCE(TARIFA, 0)) * 100);
        IF (BASE <> 0 OR CONCEPTOSCERO = 'S') THEN
        BEGIN
            EXECUTE PROCEDURE CODTRIVAR_R RETURNING_VALUES :CLAVE;
            INSERT INTO ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROBASE, EUROIVA, EURORETENCION,
                    EUROIMPORTE, LIQUIDABLE, LECTURAS, LECTURAANT, LECTURAACT, CONSUMO, PORCENTAJEIVA)
                VALUES (:CLAVE, :CODRECAUDACION, LEFT(COALESCE(TRIM(:DESCRIPCION), TRIM(:DESCONSUMO)), 40),
                    :BASE / 100, 0, 0, :BASE / 100, 'S',
                    LEFT('L.ANT:' || TEXTO_LECTURA(:ANTERIOR) || ' L.ACT:' || TEXTO_LECTURA(:ACTUAL)
                         || ' CONSUMO:' || TEXTO_LECTURA(:GASTO), 40),
                    COALESCE(:ANTERIOR, 0), COALESCE(:ACTUAL, 0), :GASTO, 0);
            TOTAL = TOTAL + BASE;
        END
    END

END ^

-- Numbers the units a batch bills into REMESA_UNIDADES, in the order their receipts are coded (by
-- owner, building and unit): the units of the buildings in REMESA_FINCAS that are let, have the
-- payment method FORMAPAGO (0: any method, a unit without one still left out), an owner and a payer
-- (the foreign keys make those rows exist). TOTAL is their number.
CREATE PROCEDURE ALQ_REMESA_UNIDADES (FORMAPAGO INTEGER) RETURNS (TOTAL INTEGER) AS
DECLARE VARIABLE CODINMUEBLE INTEGER;
DECLARE VARIABLE CODFINCA INTEGER;
DECLARE VARIABLE CODPROPIETARIO INTEGER;
DECLARE VARIABLE CODSERIE INTEGER;
BEGIN
    DELETE FROM REMESA_UNIDADES;
    TOTAL = 0;
    -- Numbered as they come from the sort: a window function would cost as much again.
    FOR SELECT I.CODIGO, F.CODIGO, F.CODPROPIETARIO, COALESCE(I.CODSERIE, 1)
        FROM REMESA_FINCAS R
        JOIN ALQ_FINCAS F ON F.CODIGO = R.CODFINCA
        JOIN ALQ_INMUEBLES I ON I.CODFINCA = F.CODIGO
        WHERE I.VACIO = 'N' AND F.CODPROPIETARIO IS NOT NULL AND I.CODPAGADOR IS NOT NULL
          AND (I.COD_PREFERENCIA_PAGO + 0 = :FORMAPAGO OR (:FORMAPAGO = 0 AND I.COD_PREFERENCIA_PAGO + 0 > 0))
        ORDER BY F.CODPROPIETARIO, F.CODIGO, I.CODIGO
        INTO :CODINMUEBLE, :CODFINCA, :CODPROPIETARIO, :CODSERIE
    DO
    BEGIN
        TOTAL = TOTAL + 1;
        INSERT INTO REMESA_UNIDADES (ORDEN, CODINMUEBLE, CODFINCA, CODPROPIETARIO, CODSERIE)
            VALUES (:TOTAL, :CODINMUEBLE, :CODFINCA, :CODPROPIETARIO, :CODSERIE);
    END
    SUSPEND;
END ^

SET TERM ; ^
