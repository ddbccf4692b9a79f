-- Issuers: the firms or persons in whose name fee invoices and receipts are
-- issued, with the last invoice and receipt numbers per business line.
-- REP_ADMHACIENDA holds the tax office as its window writes it: the office's
-- code (ADMINISTRACION.CODIGO, 7), "-" and its name (ADMINISTRA, 23).

CREATE TABLE ALQ_EXPEDIDOR (
    CODIGO                  INTEGER NOT NULL,
    NOMBRE                  VARCHAR(45) NOT NULL,
    LINEA1                  VARCHAR(50),
    LINEA2                  VARCHAR(50),
    LINEA3                  VARCHAR(50),
    LINEA4                  VARCHAR(50),
    POBLACION_EXPEDICION    VARCHAR(50),
    NOMBRE_FISCAL           VARCHAR(50),
    NIF                     VARCHAR(15),
    FACTURA_GLOBAL          VARCHAR(10),
    FACTURA_VERTICAL        VARCHAR(10),
    FACTURA_HORIZONTAL      VARCHAR(10),
    FACTURA_OTROS           VARCHAR(10),
    RECIBO_GLOBAL           VARCHAR(10),
    RECIBO_VERTICAL         VARCHAR(10),
    RECIBO_HORIZONTAL       VARCHAR(10),
    RECIBO_OTROS            VARCHAR(10),
    REP_APELLIDOS           VARCHAR(40),
    REP_NOMBRE              VARCHAR(30),
    REP_SIGLA               VARCHAR(2),
    REP_DIR                 VARCHAR(30),
    REP_DIRNUM              VARCHAR(15),
    REP_DIRPISO             VARCHAR(4),
    REP_DIRLETRA            VARCHAR(4),
    REP_CP                  VARCHAR(5),
    REP_POB                 VARCHAR(30),
    REP_PROVINCIA           VARCHAR(35),
    REP_TELEFONO            VARCHAR(25),
    REP_PERSONA             VARCHAR(10),
    REP_ADMHACIENDA         VARCHAR(31),
    REP_DELHACIENDA         VARCHAR(30),
    REP_TELCONTACTO         VARCHAR(25),
    REP_APELLIDOSCONTACTO   VARCHAR(40),
    REP_NOMBRECONTACTO      VARCHAR(30),
    FIANZA_APELLIDOS        VARCHAR(40),
    FIANZA_NOMBRE           VARCHAR(30),
    FIANZA_DIRSIGLA         VARCHAR(2),
    FIANZA_DIR              VARCHAR(30),
    FIANZA_DIRNUM           VARCHAR(15),
    FIANZA_DIRPISO          VARCHAR(4),
    FIANZA_DIRLETRA         VARCHAR(4),
    FIANZA_CP               VARCHAR(5),
    FIANZA_POB              VARCHAR(30),
    FIANZA_PROVINCIA        VARCHAR(35),
    FIANZA_NUMCOLEGIADO     VARCHAR(15),
    FIANZA_NUMCONCIERTO     VARCHAR(15),
    CONSTRAINT PK_ALQ_EXPEDIDOR PRIMARY KEY (CODIGO)
);

CREATE GENERATOR GEN_ALQ_EXPEDIDOR;

SET TERM ^ ;

-- The next issuer key. Keys already taken (rows loaded with explicit codes) are
-- skipped, so the result can always be inserted. Callable with EXECUTE PROCEDURE
-- or SELECT.
CREATE PROCEDURE ALQ_CODEXPEDIDOR
RETURNS (CODIGO INTEGER)
AS
BEGIN
    CODIGO = GEN_ID(GEN_ALQ_EXPEDIDOR, 1);
    WHILE (EXISTS (SELECT 1 FROM ALQ_EXPEDIDOR WHERE CODIGO = :CODIGO)) DO
        CODIGO = GEN_ID(GEN_ALQ_EXPEDIDOR, 1);
    SUSPEND;
END ^

SET TERM ; ^
