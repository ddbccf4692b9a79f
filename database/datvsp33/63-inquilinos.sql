-- Tenants: per building, the people and companies who rent or pay for its units. CODIGO is the key
-- units and receipts refer to; it comes from ALQ_CODINQUILINO and is never reused, so that a tenant
-- in the history keeps a code no live tenant can take.
-- The account is kept as typed in six groups (IBAN, BANCO, SUCURSAL, CUENTA1-3) and, for the bank
-- files, as the Spanish CCC's control digits and number (DC, CUENTA) derived from the groups.
-- FAX holds the mobile number ("Móvil"). PAIS is the tenant's country: Spain unless the tenant
-- lives abroad. FECHA_BAJA stays empty on a live tenant: the leaving date is written only into the
-- history, by ALQ_INQUILINO_BAJA.
-- CODIGO alone is required here; the window requires the name, the address, the town and the
-- province before it saves.

CREATE TABLE ALQ_INQUILINOS (
    CODIGO              INTEGER NOT NULL,
    CODFINCA            INTEGER,
    APEYNOM             VARCHAR(50),
    NIF                 VARCHAR(15),
    CODTIPOIDENTICACION SMALLINT DEFAULT 1,
    DIRSIGLA            VARCHAR(2),
    DIR                 VARCHAR(30),
    DIRNUM              VARCHAR(15),
    DIRPISO             VARCHAR(4),
    DIRLETRA            VARCHAR(4),
    POB                 VARCHAR(30),
    CP                  VARCHAR(5),
    PROVINCIA           VARCHAR(35),
    PAIS                VARCHAR(60) DEFAULT 'España',
    TEL                 VARCHAR(25),
    FAX                 VARCHAR(15),
    MAIL                VARCHAR(60),
    IBAN                VARCHAR(4),
    BANCO               VARCHAR(4),
    SUCURSAL            VARCHAR(4),
    CUENTA1             VARCHAR(4),
    CUENTA2             VARCHAR(4),
    CUENTA3             VARCHAR(10),
    DC                  VARCHAR(2),
    CUENTA              VARCHAR(10),
    MERCANTIL_NOMBRE    VARCHAR(80),
    MERCANTIL_CIF       VARCHAR(15),
    TITULAR             VARCHAR(50),
    MARCA               CHAR(1),
    OBSERVACIONES       BLOB SUB_TYPE 1,
    FECHA_BAJA          TIMESTAMP,
    CONSTRAINT PK_ALQ_INQUILINOS PRIMARY KEY (CODIGO),
    CONSTRAINT FK_ALQ_INQUILINOS_FINCA FOREIGN KEY (CODFINCA) REFERENCES ALQ_FINCAS (CODIGO),
    CONSTRAINT FK_ALQ_INQUILINOS_TIPOID FOREIGN KEY (CODTIPOIDENTICACION) REFERENCES TIPOSIDENTIFICACION (ID)
);

-- The tenants a unit names: the tenant, the two subrogated tenants and the payer. A unit that still
-- names a tenant keeps that tenant out of the history.
ALTER TABLE ALQ_INMUEBLES
    ADD CONSTRAINT FK_ALQ_INMUEBLES_INQUILINO1 FOREIGN KEY (CODINQUILINO1) REFERENCES ALQ_INQUILINOS (CODIGO),
    ADD CONSTRAINT FK_ALQ_INMUEBLES_INQUILINO2 FOREIGN KEY (CODINQUILINO2) REFERENCES ALQ_INQUILINOS (CODIGO),
    ADD CONSTRAINT FK_ALQ_INMUEBLES_INQUILINO3 FOREIGN KEY (CODINQUILINO3) REFERENCES ALQ_INQUILINOS (CODIGO),
    ADD CONSTRAINT FK_ALQ_INMUEBLES_PAGADOR FOREIGN KEY (CODPAGADOR) REFERENCES ALQ_INQUILINOS (CODIGO);

-- The tenants who left: their row as it was, and what stood when they left. Receipts name tenants
-- by code with no reference to either table, so a tenant's receipts stay (and print from here) once
-- the tenant is in the history.
CREATE TABLE ALQ_INQUILINOS_H (
    CODIGO              INTEGER NOT NULL,
    CODFINCA            INTEGER,
    APEYNOM             VARCHAR(50),
    NIF                 VARCHAR(15),
    CODTIPOIDENTICACION SMALLINT,
    DIRSIGLA            VARCHAR(2),
    DIR                 VARCHAR(30),
    DIRNUM              VARCHAR(15),
    DIRPISO             VARCHAR(4),
    DIRLETRA            VARCHAR(4),
    POB                 VARCHAR(30),
    CP                  VARCHAR(5),
    PROVINCIA           VARCHAR(35),
    PAIS                VARCHAR(60),
    TEL                 VARCHAR(25),
    FAX                 VARCHAR(15),
    MAIL                VARCHAR(60),
    IBAN                VARCHAR(4),
    BANCO               VARCHAR(4),
    SUCURSAL            VARCHAR(4),
    CUENTA1             VARCHAR(4),
    CUENTA2             VARCHAR(4),
    CUENTA3             VARCHAR(10),
    DC                  VARCHAR(2),
    CUENTA              VARCHAR(10),
    MERCANTIL_NOMBRE    VARCHAR(80),
    MERCANTIL_CIF       VARCHAR(15),
    TITULAR             VARCHAR(50),
    MARCA               CHAR(1),
    OBSERVACIONES       BLOB SUB_TYPE 1,
    CONSTRAINT PK_ALQ_INQUILINOS_H PRIMARY KEY (CODIGO)
);

-- DEJODEUDA is 'SI' or 'NO'; DESINMUEBLE what the tenant rented, as text.
CREATE TABLE ALQ_INQUILINOS_H_DETALLE (
    CODIGO          INTEGER NOT NULL,
    FECHA_BAJA      TIMESTAMP,
    DEJODEUDA       VARCHAR(2),
    IMPORTEDEUDA    DOUBLE PRECISION,
    DESINMUEBLE     VARCHAR(1000),
    CONSTRAINT PK_ALQ_INQUILINOS_H_DETALLE PRIMARY KEY (CODIGO),
    CONSTRAINT FK_ALQ_INQUILINOS_H_DETALLE FOREIGN KEY (CODIGO) REFERENCES ALQ_INQUILINOS_H (CODIGO) ON DELETE CASCADE
);

CREATE GENERATOR GEN_ALQ_INQUILINOS;

SET TERM ^ ;

-- The key of a new tenant; run when the row is started and again when it is first saved. A code
-- held by the history is never handed out again.
CREATE PROCEDURE ALQ_CODINQUILINO RETURNS (CODIGO INTEGER) AS
DECLARE VARIABLE USADO INTEGER;
BEGIN
    USADO = 1;
    WHILE (USADO > 0) DO
    BEGIN
        EXECUTE PROCEDURE CODIGO_LIBRE 'ALQ_INQUILINOS', 'GEN_ALQ_INQUILINOS' RETURNING_VALUES :CODIGO;
        SELECT COUNT(*) FROM ALQ_INQUILINOS_H WHERE CODIGO = :CODIGO INTO :USADO;
    END
    SUSPEND;
END ^

-- What a leaving tenant leaves behind: what was rented and the debt. Until receipts exist there is
-- no debt to count and the building stands for what was rented; the receipts replace this
-- procedure (CREATE OR ALTER) with the tenant's pending receipts and their units.
CREATE PROCEDURE ALQ_INQUILINO_SITUACION (CODIGO INTEGER)
RETURNS (DESINMUEBLE VARCHAR(1000), DEJODEUDA VARCHAR(2), IMPORTEDEUDA DOUBLE PRECISION) AS
BEGIN
    DEJODEUDA = 'NO';
    IMPORTEDEUDA = 0;
    SELECT 'FINCA ' || F.CODIGO || ' ' || TRIM(COALESCE(F.NOMBRE_FINCA, ''))
        FROM ALQ_INQUILINOS I JOIN ALQ_FINCAS F ON F.CODIGO = I.CODFINCA
        WHERE I.CODIGO = :CODIGO
        INTO :DESINMUEBLE;
    SUSPEND;
END ^

-- Moves a tenant to the history on FECHA_BAJA: the row is copied to ALQ_INQUILINOS_H with what it
-- left behind in ALQ_INQUILINOS_H_DETALLE, and deleted. A tenant that a unit still names stays as it
-- is: RESULTADO 1 and INMUEBLES the codes of those units ("101, 102"); nothing is written. RESULTADO
-- 2: no such tenant. RESULTADO 0: moved. Any failure of the engine undoes the whole call.
CREATE PROCEDURE ALQ_INQUILINO_BAJA (CODIGO INTEGER, FECHA_BAJA TIMESTAMP)
RETURNS (RESULTADO INTEGER, INMUEBLES VARCHAR(1000)) AS
DECLARE VARIABLE INMUEBLE INTEGER;
DECLARE VARIABLE DESINMUEBLE VARCHAR(1000);
DECLARE VARIABLE DEJODEUDA VARCHAR(2);
DECLARE VARIABLE IMPORTEDEUDA DOUBLE PRECISION;
BEGIN
    INMUEBLES = '';
    IF (NOT EXISTS (SELECT 1 FROM ALQ_INQUILINOS WHERE CODIGO = :CODIGO)) THEN
    BEGIN
        RESULTADO = 2;
        SUSPEND;
        EXIT;
    END
    FOR SELECT CODIGO FROM ALQ_INMUEBLES
        WHERE CODINQUILINO1 = :CODIGO OR CODINQUILINO2 = :CODIGO OR CODINQUILINO3 = :CODIGO
           OR CODPAGADOR = :CODIGO
        ORDER BY CODIGO
        INTO :INMUEBLE
    DO
        IF (CHAR_LENGTH(INMUEBLES) < 980) THEN
            INMUEBLES = INMUEBLES || IIF(INMUEBLES = '', '', ', ') || INMUEBLE;
    IF (INMUEBLES <> '') THEN
    BEGIN
        RESULTADO = 1;
        SUSPEND;
        EXIT;
    END
    SELECT DESINMUEBLE, DEJODEUDA, IMPORTEDEUDA FROM ALQ_INQUILINO_SITUACION(:CODIGO)
        INTO :DESINMUEBLE, :DEJODEUDA, :IMPORTEDEUDA;
    -- A code that came back from an old history row (loaded by hand) gives its place to this one.
    DELETE FROM ALQ_INQUILINOS_H WHERE CODIGO = :CODIGO;
    INSERT INTO ALQ_INQUILINOS_H (CODIGO, CODFINCA, APEYNOM, NIF, CODTIPOIDENTICACION, DIRSIGLA, DIR, DIRNUM,
            DIRPISO, DIRLETRA, POB, CP, PROVINCIA, PAIS, TEL, FAX, MAIL, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2,
            CUENTA3, DC, CUENTA, MERCANTIL_NOMBRE, MERCANTIL_CIF, TITULAR, MARCA, OBSERVACIONES)
        SELECT CODIGO, CODFINCA, APEYNOM, NIF, CODTIPOIDENTICACION, DIRSIGLA, DIR, DIRNUM,
            DIRPISO, DIRLETRA, POB, CP, PROVINCIA, PAIS, TEL, FAX, MAIL, IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2,
            CUENTA3, DC, CUENTA, MERCANTIL_NOMBRE, MERCANTIL_CIF, TITULAR, MARCA, OBSERVACIONES
        FROM ALQ_INQUILINOS WHERE CODIGO = :CODIGO;
    INSERT INTO ALQ_INQUILINOS_H_DETALLE (CODIGO, FECHA_BAJA, DEJODEUDA, IMPORTEDEUDA, DESINMUEBLE)
        VALUES (:CODIGO, :FECHA_BAJA, :DEJODEUDA, :IMPORTEDEUDA, :DESINMUEBLE);
    DELETE FROM ALQ_INQUILINOS WHERE CODIGO = :CODIGO;
    RESULTADO = 0;
    SUSPEND;
END ^

SET TERM ; ^
