-- Metered consumptions (water, heating...) of a building, each of a predefined concept of
-- CONSUMO_CONCEPTOS (kept while a consumption has it). The readings add their own tables.
-- Dates are written TIMESTAMP: in dialect 1 that is the same DATE type, with its time part.

CREATE TABLE CONSUMO (
    CODIGO          INTEGER NOT NULL,
    FECHALECTURA    TIMESTAMP,
    OPERADOR        VARCHAR(40),
    DESCRIPCION     VARCHAR(60),
    IMPORTEFIJO     NUMERIC(15,2),
    IMPORTEMINIMO   NUMERIC(15,2),
    ACTIVA          CHAR(1) DEFAULT 'S',
    CODFINCA        INTEGER,
    CODCONCEPTO     INTEGER,
    CONSTRAINT PK_CONSUMO PRIMARY KEY (CODIGO),
    CONSTRAINT FK_CONSUMO_FINCA FOREIGN KEY (CODFINCA) REFERENCES ALQ_FINCAS (CODIGO),
    CONSTRAINT FK_CONSUMO_CONCEPTO FOREIGN KEY (CODCONCEPTO) REFERENCES CONSUMO_CONCEPTOS (CODIGO)
);
