-- The company's electronic-invoicing settings: one row, pinned like
-- CONFIGURACION's. Saving the company copies its name and tax id here.
-- EMPRESA_OBLIGADA 'S' switches the VeriFactu sending on for the company.
-- Dates are written TIMESTAMP: in dialect 1 that is the same DATE type, with
-- its time part, and it spares the engine's warning about the old name.

CREATE TABLE VERIFACTU (
    CODIGO              INTEGER DEFAULT 1 NOT NULL,
    EMPRESA_OBLIGADA    CHAR(1) DEFAULT 'N',
    MOTIVOEXENCION      VARCHAR(1),
    TIPOFACTURA         VARCHAR(2) DEFAULT 'F1',
    DESTIPOFACTURA      VARCHAR(100),
    IMPUESTO            VARCHAR(30) DEFAULT '01 - IVA',
    EMPRESA_CIF         VARCHAR(9),
    EMPRESA_NOMBRE      VARCHAR(120),
    FECHAINICIO         TIMESTAMP,
    -- The computer on which the configuration was last confirmed; empty while it never was.
    DISPOSITIVO         VARCHAR(100),
    CONSTRAINT PK_VERIFACTU PRIMARY KEY (CODIGO),
    CONSTRAINT CK_VERIFACTU_UNA_FILA CHECK (CODIGO = 1)
);

INSERT INTO VERIFACTU (CODIGO, EMPRESA_CIF, EMPRESA_NOMBRE)
    SELECT 1, CIF, NOMBRE FROM EMPRESA;
