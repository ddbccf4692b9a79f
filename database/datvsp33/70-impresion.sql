-- Printing: the flat print row of a receipt (IMP_RECIBO) that the receipt
-- templates read.
-- Dates are written TIMESTAMP: in dialect 1 that is the same DATE type.

-- One row per printed receipt, every text already laid out; rows are only
-- ever added, each print writes its own.
CREATE TABLE IMP_RECIBO (
    CODIGO                      INTEGER NOT NULL,
    NUMERORECIBO                VARCHAR(10),
    FECHAEMISION                TIMESTAMP,
    CONCEPTO1                   VARCHAR(60),
    CONCEPTO2                   VARCHAR(60),
    CONCEPTO3                   VARCHAR(60),
    CONCEPTO4                   VARCHAR(60),
    CONCEPTO5                   VARCHAR(60),
    CONCEPTO6                   VARCHAR(60),
    CONCEPTO7                   VARCHAR(60),
    CONCEPTO8                   VARCHAR(60),
    CONCEPTO9                   VARCHAR(60),
    CONCEPTO10                  VARCHAR(60),
    CONCEPTO11                  VARCHAR(60),
    CONCEPTO12                  VARCHAR(60),
    CONCEPTO13                  VARCHAR(60),
    CONCEPTO14                  VARCHAR(60),
    CONCEPTO15                  VARCHAR(60),
    CONCEPTO16                  VARCHAR(60),
    CONCEPTO17                  VARCHAR(60),
    CONCEPTO18                  VARCHAR(60),
    CONCEPTO19                  VARCHAR(60),
    CONCEPTO20                  VARCHAR(60),
    INQUILINO_CODIGO            INTEGER,
    INQUILINO_NOMBRE            VARCHAR(50),
    INQUILINO_NIF               VARCHAR(15),
    INQUILINO_DOMICILIO         VARCHAR(60),
    INQUILINO_POBLACION         VARCHAR(30),
    INQUILINO_CPYPROVINCIA      VARCHAR(40),
    IMPORTE                     DOUBLE PRECISION,
    PRINCIPAL                   DOUBLE PRECISION,
    IVA                         DOUBLE PRECISION,
    EUROIRPF                    DOUBLE PRECISION,
    NOMBRECOMUNIDAD             VARCHAR(50),
    DOMICILIOCOMUNIDAD          VARCHAR(60),
    POBLACIONCOMUNIDAD          VARCHAR(30),
    CPYPROVINCIACOMUNIDAD       VARCHAR(40),
    TEXTOREMESA                 VARCHAR(50),
    DEPARTAMENTO                VARCHAR(20),
    EMISORA                     VARCHAR(8),
    SUFIJO                      VARCHAR(3),
    PLAZO_PAGO                  TIMESTAMP,
    IDENTIFICACION              VARCHAR(6),
    CODIGOBARRAS                VARCHAR(46),
    DC                          VARCHAR(2),
    BANCOS                      VARCHAR(100),
    REFCATAS                    VARCHAR(20),
    PROPIETARIO_NOMBRE          VARCHAR(100),
    PROPIETARIO_NIF             VARCHAR(15),
    PROPIETARIO_DOMICILIO       VARCHAR(60),
    PROPIETARIO_POBLACION       VARCHAR(30),
    PROPIETARIO_CPYPROVINCIA    VARCHAR(40),
    NUMERO_FACTURA              VARCHAR(10),
    PROPIETARIO2_NOMBRE         VARCHAR(100),
    PROPIETARIO2_NIF            VARCHAR(15),
    PROPIETARIO2_DOMICILIO      VARCHAR(60),
    PROPIETARIO2_POBLACION      VARCHAR(30),
    PROPIETARIO2_CPYPROVINCIA   VARCHAR(40),
    CLIENTE_DOMICILIACION       VARCHAR(40),
    IMPORTE_RENTA_BASE          DOUBLE PRECISION,
    IMPORTE_AUMENTOS            DOUBLE PRECISION,
    IMPORTE_ASIMILADOS          DOUBLE PRECISION,
    IMPORTE_BASE_IVA            DOUBLE PRECISION,
    IMPORTE_BASE_IRPF           DOUBLE PRECISION,
    FECHA_ULT_REVISION          VARCHAR(15),
    FECHA_PROXIMA_REVISION      VARCHAR(15),
    PAGADO                      DOUBLE PRECISION,
    DEUDA                       DOUBLE PRECISION,
    PREFIJO_FACTURA             VARCHAR(10),
    MERCANTIL                   VARCHAR(150),
    CEDULA                      VARCHAR(30),
    NOTAS                       BLOB SUB_TYPE 1,
    INQUILINO_CP                VARCHAR(5),
    CODRECAUDACION              INTEGER,
    INQUILINO_PROVINCIA         VARCHAR(35),
    PROPIETARIO_MAIL            VARCHAR(60),
    CONSTRAINT PK_IMP_RECIBO PRIMARY KEY (CODIGO)
);

CREATE GENERATOR GEN_IMP_RECIBO;

SET TERM ^ ;

-- The key of a new print row: never returned before. Keys already taken
-- (rows loaded with explicit codes) are skipped.
CREATE PROCEDURE COD_IMPRECIBO
RETURNS (CODIGO INTEGER)
AS
BEGIN
    CODIGO = GEN_ID(GEN_IMP_RECIBO, 1);
    WHILE (EXISTS (SELECT 1 FROM IMP_RECIBO WHERE CODIGO = :CODIGO)) DO
        CODIGO = GEN_ID(GEN_IMP_RECIBO, 1);
    SUSPEND;
END ^

SET TERM ; ^
