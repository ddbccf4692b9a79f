-- The administering company: one row, its key from GEN_REMESAS. The seed row
-- carries the placeholder tax id 00000000T, which the company window refuses
-- to save, so the administrator must type the real data before using it.

CREATE GENERATOR GEN_REMESAS;

CREATE TABLE EMPRESA (
    CODIGO                  INTEGER NOT NULL,
    NOMBRE                  VARCHAR(30),
    DIRECCION               VARCHAR(30),
    PROVINCIA               VARCHAR(50),
    MUNICIPIO               VARCHAR(70),
    CODPOSTAL               VARCHAR(5),
    CIF                     VARCHAR(9),
    LOGO                    BLOB SUB_TYPE 0,
    TELEFONO                VARCHAR(13),
    FAX                     VARCHAR(13),
    MAIL                    VARCHAR(50),
    DELEGACION              VARCHAR(40),
    ADMINISTRACION          VARCHAR(50),
    CODIGOADMINISTRACION    VARCHAR(5),
    BANCO                   VARCHAR(4),
    SUCURSAL                VARCHAR(4),
    DC                      VARCHAR(2),
    CUENTA                  VARCHAR(10),
    IBAN                    VARCHAR(5),
    CUENTA1                 VARCHAR(4),
    CUENTA2                 VARCHAR(4),
    CUENTA3                 VARCHAR(10),
    SUFIJO                  VARCHAR(3),
    PRESENTADOR_NIF         VARCHAR(15),
    PRESENTADOR_NOMBRE      VARCHAR(40),
    PRESENTADOR_BANCO       VARCHAR(4),
    PRESENTADOR_SUCURSAL    VARCHAR(4),
    PRESENTADOR_SUFIJO      VARCHAR(3),
    TERMINALSERVER          VARCHAR(5),
    VERSION                 INTEGER,
    M_USERNAME              VARCHAR(30),
    M_CLAVE                 VARCHAR(30),
    M_HOST                  VARCHAR(30),
    M_PORT                  INTEGER,
    CODIGOINE               VARCHAR(9),
    CONSTRAINT PK_EMPRESA PRIMARY KEY (CODIGO)
);

INSERT INTO EMPRESA (CODIGO, CIF) VALUES (GEN_ID(GEN_REMESAS, 1), '00000000T');
