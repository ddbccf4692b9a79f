-- Buildings: the unit of administration. CODPROPIETARIO is the principal owner; the co-owners and
-- their shares are in ALQ_INMUEBLES_INDIVISOS. ACTIVA 'S' marks the buildings still administered:
-- the picker lists only those unless asked for all.
-- NOMBRE_FINCA is never typed: the window rebuilds it from the address at every save.
-- FORMALIQUIDACION: the building is settled per 'Finca' or per 'Propietario'. FECHAULTLIQUI and
-- EUROULTLIQUI, ULTRECIBO, ULTPAGO, CUENTAFINCA and ULTFACTURA are kept by the settlement and
-- receipt work; the buildings window only shows them.
-- HONORARIO_*: the management fee (fixed, percentage and minimum, and what the percentage and the
-- minimum apply to); HONORARIO_IVA and HONORARIO_IRPF the VAT and withholding types of its invoices.

CREATE TABLE ALQ_FINCAS (
    CODIGO              INTEGER NOT NULL,
    CODPROPIETARIO      INTEGER,
    DIRSIGLA            VARCHAR(2),
    DIR                 VARCHAR(30),
    DIRNUM              VARCHAR(15),
    POB                 VARCHAR(30),
    CP                  VARCHAR(5),
    PROVINCIA           VARCHAR(35),
    NOMBRE_FINCA        VARCHAR(50),
    ACTIVA              CHAR(1) DEFAULT 'S',
    FORMALIQUIDACION    VARCHAR(11) DEFAULT 'Finca',
    PERIODOLIQUIDACION  VARCHAR(15) DEFAULT 'Anual',
    FECHAULTLIQUI       TIMESTAMP,
    EUROULTLIQUI        DOUBLE PRECISION,
    CARGOAUTIRPF        CHAR(1) DEFAULT 'S',
    CARGOAUTIVA         CHAR(1) DEFAULT 'S',
    RETENCIONLOCALES    VARCHAR(25) DEFAULT 'Incluido en el cobro',
    ACOGIDAFIANZAS      CHAR(1) DEFAULT 'N',
    IMPUESTO            VARCHAR(10) DEFAULT 'I.V.A.',
    ADMESTADO           VARCHAR(10) DEFAULT 'Si',
    ULTRECIBO           VARCHAR(10),
    ULTPAGO             VARCHAR(10),
    CUENTAFINCA         VARCHAR(10),
    ULTFACTURA          VARCHAR(10),
    HONORARIO_FIJO      DOUBLE PRECISION,
    HONORARIO_PORCENTAJE DOUBLE PRECISION,
    HONORARIO_MINIMO    DOUBLE PRECISION,
    HONORARIO_PORCENTAJE_SOBRE VARCHAR(35) DEFAULT 'Sobre el total cobrado',
    HONORARIO_MININO_SOBRE VARCHAR(35) DEFAULT 'Porcentaje + Fijo',
    HONORARIO_IVA       INTEGER,
    HONORARIO_IRPF      INTEGER,
    CONSUMO_LIQUIDABLE  CHAR(1) DEFAULT 'N',
    REDONDEAR_HONORARIOS CHAR(1) DEFAULT 'N',
    MARCA               CHAR(1),
    OBSERVACIONES       BLOB SUB_TYPE 1,
    CONSTRAINT PK_ALQ_FINCAS PRIMARY KEY (CODIGO),
    CONSTRAINT FK_ALQ_FINCAS_PROPIETARIO FOREIGN KEY (CODPROPIETARIO) REFERENCES ALQ_PROPIETARIOS (CODIGO),
    CONSTRAINT FK_ALQ_FINCAS_IVA FOREIGN KEY (HONORARIO_IVA) REFERENCES COMUN_IVA (CODIGO),
    CONSTRAINT FK_ALQ_FINCAS_IRPF FOREIGN KEY (HONORARIO_IRPF) REFERENCES COMUN_IRPF (CODIGO)
);

CREATE GENERATOR GEN_ALQ_FINCAS;

-- Co-owners: each owner's share of a building, in percent; the shares of a building add up to
-- exactly 100 before it is settled. An owner who holds a share, like a building's principal owner,
-- cannot be deleted; the rows go with their building.
CREATE TABLE ALQ_INMUEBLES_INDIVISOS (
    CODIGO          INTEGER NOT NULL,
    CODFINCA        INTEGER NOT NULL,
    CODPROPIETARIO  INTEGER NOT NULL,
    PARTICIPACION   DOUBLE PRECISION,
    CONSTRAINT PK_ALQ_INMUEBLES_INDIVISOS PRIMARY KEY (CODIGO),
    CONSTRAINT FK_ALQ_INDIVISOS_FINCA FOREIGN KEY (CODFINCA) REFERENCES ALQ_FINCAS (CODIGO) ON DELETE CASCADE,
    CONSTRAINT FK_ALQ_INDIVISOS_PROPIETARIO FOREIGN KEY (CODPROPIETARIO) REFERENCES ALQ_PROPIETARIOS (CODIGO)
);

CREATE GENERATOR GEN_ALQ_INMUEBLES_INDIVISOS;

SET TERM ^ ;

-- The key of a new building; run when the row is started.
CREATE PROCEDURE ALQ_CODFINCA RETURNS (CODIGO INTEGER) AS
BEGIN
    EXECUTE PROCEDURE CODIGO_LIBRE 'ALQ_FINCAS', 'GEN_ALQ_FINCAS' RETURNING_VALUES :CODIGO;
    SUSPEND;
END ^

-- The key of a new co-ownership row.
CREATE PROCEDURE SP_INDIVISOS_ID RETURNS (ID INTEGER) AS
BEGIN
    EXECUTE PROCEDURE CODIGO_LIBRE 'ALQ_INMUEBLES_INDIVISOS', 'GEN_ALQ_INMUEBLES_INDIVISOS' RETURNING_VALUES :ID;
    SUSPEND;
END ^

-- The principal owner is always one of the building's co-owners. A new building's owner gets the
-- whole share; a building that changes hands passes the former principal's row (and its share) to
-- the new one, or, when the former had none, gives the new one a row with no share, which the user
-- completes before the building can be settled. An owner who already has a row keeps it as it is.
CREATE TRIGGER ALQ_FINCAS_PRINCIPAL FOR ALQ_FINCAS AFTER INSERT OR UPDATE POSITION 0 AS
DECLARE VARIABLE ID INTEGER;
DECLARE VARIABLE PARTICIPACION DOUBLE PRECISION;
BEGIN
    IF (NEW.CODPROPIETARIO IS NULL) THEN
        EXIT;
    IF (EXISTS (SELECT 1 FROM ALQ_INMUEBLES_INDIVISOS
                WHERE CODFINCA = NEW.CODIGO AND CODPROPIETARIO = NEW.CODPROPIETARIO)) THEN
        EXIT;
    IF (UPDATING AND OLD.CODPROPIETARIO IS NOT NULL) THEN
    BEGIN
        UPDATE ALQ_INMUEBLES_INDIVISOS SET CODPROPIETARIO = NEW.CODPROPIETARIO
            WHERE CODFINCA = NEW.CODIGO AND CODPROPIETARIO = OLD.CODPROPIETARIO;
        IF (ROW_COUNT > 0) THEN
            EXIT;
    END
    PARTICIPACION = 0;
    IF (NOT EXISTS (SELECT 1 FROM ALQ_INMUEBLES_INDIVISOS WHERE CODFINCA = NEW.CODIGO)) THEN
        PARTICIPACION = 100;
    EXECUTE PROCEDURE SP_INDIVISOS_ID RETURNING_VALUES :ID;
    INSERT INTO ALQ_INMUEBLES_INDIVISOS (CODIGO, CODFINCA, CODPROPIETARIO, PARTICIPACION)
        VALUES (:ID, NEW.CODIGO, NEW.CODPROPIETARIO, :PARTICIPACION);
END ^

-- A building's units go with it, as its co-owners and settlements do (by their foreign keys); a
-- unit that other rows still name (expenses, receipts) refuses the whole delete. A trigger and not
-- a key: the units table is made before the buildings one.
CREATE TRIGGER ALQ_FINCAS_BORRADO FOR ALQ_FINCAS AFTER DELETE POSITION 0 AS
BEGIN
    DELETE FROM ALQ_INMUEBLES WHERE CODFINCA = OLD.CODIGO;
END ^

SET TERM ; ^
