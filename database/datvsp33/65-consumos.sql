-- Metered consumptions (water, heating...) of a building, each of a predefined concept of
-- CONSUMO_CONCEPTOS (kept while a consumption has it), with one reading per unit of the building
-- and a price scale in bands.
-- Dates are written TIMESTAMP: in dialect 1 that is the same DATE type, with its time part.

CREATE TABLE CONSUMO (
    CODIGO          INTEGER NOT NULL,
    FECHALECTURA    TIMESTAMP,
    OPERADOR        VARCHAR(45),
    DESCRIPCION     VARCHAR(45) NOT NULL,
    IMPORTEFIJO     NUMERIC(15,2),
    IMPORTEMINIMO   NUMERIC(15,2),
    ACTIVA          CHAR(1) DEFAULT 'S',
    CODFINCA        INTEGER NOT NULL,
    CODCONCEPTO     INTEGER,
    CODIGOARRASTRA  INTEGER,
    CONSTRAINT PK_CONSUMO PRIMARY KEY (CODIGO),
    CONSTRAINT FK_CONSUMO_FINCA FOREIGN KEY (CODFINCA) REFERENCES ALQ_FINCAS (CODIGO),
    CONSTRAINT FK_CONSUMO_CONCEPTO FOREIGN KEY (CODCONCEPTO) REFERENCES CONSUMO_CONCEPTOS (CODIGO),
    -- The consumption carried from may go; this one keeps its readings.
    CONSTRAINT FK_CONSUMO_ARRASTRA FOREIGN KEY (CODIGOARRASTRA) REFERENCES CONSUMO (CODIGO) ON DELETE SET NULL
);
CREATE GENERATOR GEN_CONSUMO_ID;

-- The readings go with their consumption. A unit has one reading in each consumption.
CREATE TABLE CONSUMO_LECTURAS (
    CODIGO          INTEGER NOT NULL,
    CODCONSUMO      INTEGER NOT NULL,
    CODINMUEBLE     INTEGER NOT NULL,
    LECTURAANT      DOUBLE PRECISION,
    LECTURAACT      DOUBLE PRECISION,
    CONSUMO         DOUBLE PRECISION,
    IMPORTE         NUMERIC(15,2),
    CONSTRAINT PK_CONSUMO_LECTURAS PRIMARY KEY (CODIGO),
    CONSTRAINT UQ_CONSUMO_LECTURAS UNIQUE (CODCONSUMO, CODINMUEBLE),
    CONSTRAINT FK_CONSUMO_LECTURAS FOREIGN KEY (CODCONSUMO) REFERENCES CONSUMO (CODIGO) ON DELETE CASCADE,
    CONSTRAINT FK_CONSUMO_LECTURAS_INMUEBLE FOREIGN KEY (CODINMUEBLE) REFERENCES ALQ_INMUEBLES (CODIGO) ON DELETE CASCADE
);
CREATE GENERATOR GEN_CONSUMO_LECTURAS_ID;

CREATE TABLE CONSUMO_TRAMOS (
    CODIGO          INTEGER NOT NULL,
    CODCONSUMO      INTEGER NOT NULL,
    DESDE           DOUBLE PRECISION,
    HASTA           DOUBLE PRECISION,
    EUROSUNIDAD     DOUBLE PRECISION,
    EUROSTRAMO      NUMERIC(15,2),
    ACUMULA         CHAR(1) DEFAULT 'S',
    CONSTRAINT PK_CONSUMO_TRAMOS PRIMARY KEY (CODIGO),
    CONSTRAINT FK_CONSUMO_TRAMOS FOREIGN KEY (CODCONSUMO) REFERENCES CONSUMO (CODIGO) ON DELETE CASCADE
);
CREATE GENERATOR GEN_CONSUMO_TRAMOS_ID;

SET TERM ^ ;

-- A reading in whole ten-thousandths, cut (toward zero) as the program cuts it: a reading typed
-- with up to four decimals is held in binary a hair off it (100.57 * 10000 gives 1005699.9999...),
-- so a value within a thousandth of a ten-thousandth of the next whole one counts as it.
CREATE FUNCTION DIEZMILESIMAS_LECTURA (X DOUBLE PRECISION) RETURNS DOUBLE PRECISION AS
BEGIN
    RETURN TRUNC(COALESCE(X, 0) * 10000 + SIGN(COALESCE(X, 0)) * 0.001);
END ^

-- A stored consumption has one reading for every unit of its building: the units missing get
-- theirs (on insert all of them; on a later save the units added since). A consumption that
-- continues an earlier one starts each unit from that one's current reading, otherwise from 0;
-- the current reading starts equal to it, so an unread meter counts no consumption.
CREATE TRIGGER CONSUMO_LECTURAS_UNIDADES FOR CONSUMO AFTER INSERT OR UPDATE POSITION 0 AS
BEGIN
    INSERT INTO CONSUMO_LECTURAS (CODIGO, CODCONSUMO, CODINMUEBLE, LECTURAANT, LECTURAACT, CONSUMO, IMPORTE)
        SELECT GEN_ID(GEN_CONSUMO_LECTURAS_ID, 1), NEW.CODIGO, i.CODIGO,
               COALESCE(p.LECTURAACT, 0), COALESCE(p.LECTURAACT, 0), 0, 0
        FROM ALQ_INMUEBLES i
        LEFT JOIN CONSUMO_LECTURAS p ON p.CODCONSUMO = NEW.CODIGOARRASTRA AND p.CODINMUEBLE = i.CODIGO
        WHERE i.CODFINCA = NEW.CODFINCA
          AND NOT EXISTS (SELECT 1 FROM CONSUMO_LECTURAS l
                          WHERE l.CODCONSUMO = NEW.CODIGO AND l.CODINMUEBLE = i.CODIGO);
END ^

-- The tariff of one unit's reading, worked in whole numbers held in DOUBLE PRECISION (dialect 1
-- has no 64-bit integer; a double holds them exactly up to 2^53): the consumption in
-- ten-thousandths of a unit, prices per unit in ten-thousandths of a euro (they are typed with at
-- most four decimals), amounts in cents. A band's price is then an exact count of 10^-8 euros, so
-- no binary remainder reaches a band edge, and it is rounded to cents by REDONDEA_UNIDADES.
--   * a band marked ACUMULA prices the part of the consumption above its DESDE and up to its HASTA
--     at EUROSUNIDAD, plus its EUROSTRAMO once the consumption passes DESDE (a scale by steps);
--   * a band not marked ACUMULA, when the consumption lies within it (DESDE < consumption <= HASTA),
--     prices the whole consumption at its EUROSUNIDAD plus its EUROSTRAMO; only the lowest such
--     band counts;
--   * a HASTA of none, or not above DESDE (0 as typed for "and up"), means no upper bound;
--   * each band is rounded to cents on its own, the fixed amount is added, and a total below the
--     minimum amount becomes the minimum.
-- No consumption, or a negative one (a meter changed or misread), prices no band: only the fixed
-- and the minimum amounts.
CREATE PROCEDURE CALCULACUOTA_CONSUMO (CODCONSUMO INTEGER, CODINMUEBLE INTEGER)
RETURNS (IMPORTE DOUBLE PRECISION, LECTURAANT DOUBLE PRECISION, LECTURAACT DOUBLE PRECISION,
         OCONSUMO DOUBLE PRECISION, DESCONCEPTO VARCHAR(60))
AS
DECLARE VARIABLE C DOUBLE PRECISION;
DECLARE VARIABLE D DOUBLE PRECISION;
DECLARE VARIABLE H DOUBLE PRECISION;
DECLARE VARIABLE PRECIO DOUBLE PRECISION;
DECLARE VARIABLE TRAMO DOUBLE PRECISION;
DECLARE VARIABLE ACUMULA CHAR(1);
DECLARE VARIABLE PARTE DOUBLE PRECISION;
DECLARE VARIABLE TOTAL DOUBLE PRECISION = 0;
DECLARE VARIABLE FIJO DOUBLE PRECISION;
DECLARE VARIABLE MINIMO DOUBLE PRECISION;
DECLARE VARIABLE SINACUMULAR CHAR(1) = 'N';
BEGIN
    SELECT l.LECTURAANT, l.LECTURAACT FROM CONSUMO_LECTURAS l
        WHERE l.CODCONSUMO = :CODCONSUMO AND l.CODINMUEBLE = :CODINMUEBLE
        INTO :LECTURAANT, :LECTURAACT;
    SELECT REDONDEA_UNIDADES(COALESCE(c.IMPORTEFIJO, 0) * 100), REDONDEA_UNIDADES(COALESCE(c.IMPORTEMINIMO, 0) * 100), k.DESCRIPCION
        FROM CONSUMO c LEFT JOIN CONSUMO_CONCEPTOS k ON k.CODIGO = c.CODCONCEPTO
        WHERE c.CODIGO = :CODCONSUMO
        INTO :FIJO, :MINIMO, :DESCONCEPTO;
    C = DIEZMILESIMAS_LECTURA(LECTURAACT) - DIEZMILESIMAS_LECTURA(LECTURAANT);
    OCONSUMO = C / 10000;
    FOR SELECT REDONDEA_UNIDADES(COALESCE(t.DESDE, 0) * 10000), REDONDEA_UNIDADES(COALESCE(t.HASTA, 0) * 10000),
               REDONDEA_UNIDADES(COALESCE(t.EUROSUNIDAD, 0) * 10000), REDONDEA_UNIDADES(COALESCE(t.EUROSTRAMO, 0) * 100),
               COALESCE(t.ACUMULA, 'S')
        FROM CONSUMO_TRAMOS t WHERE t.CODCONSUMO = :CODCONSUMO
        ORDER BY t.DESDE, t.CODIGO
        INTO :D, :H, :PRECIO, :TRAMO, :ACUMULA
    DO
    BEGIN
        PARTE = NULL;
        IF (H <= D) THEN
            H = NULL;
        IF (C > D AND ACUMULA = 'S') THEN
        BEGIN
            PARTE = C - D;
            IF (H IS NOT NULL AND C > H) THEN
                PARTE = H - D;
        END
        ELSE IF (C > D AND ACUMULA <> 'S' AND SINACUMULAR = 'N' AND (H IS NULL OR C <= H)) THEN
        BEGIN
            SINACUMULAR = 'S';
            PARTE = C;
        END
        -- PARTE * PRECIO counts 10^-8 euros: to cents.
        IF (PARTE IS NOT NULL) THEN
            TOTAL = TOTAL + REDONDEA_UNIDADES(PARTE * PRECIO / 1000000) + TRAMO;
    END
    TOTAL = TOTAL + FIJO;
    IF (TOTAL < MINIMO) THEN
        TOTAL = MINIMO;
    IMPORTE = TOTAL / 100;
    SUSPEND;
END ^

SET TERM ; ^
