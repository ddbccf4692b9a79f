-- Grouped bank remittances: several batches with one charge date sent to the bank as one file.
-- A receipt joins one through ALQ_VOLUNTA.CODREMESA_BANCARIA.

CREATE GENERATOR GEN_REMESAS_BANCARIAS;

CREATE TABLE REMESAS_BANCARIAS (
    CODIGO          INTEGER NOT NULL,
    TEXTO           CHAR(100),
    FECHACARGO      TIMESTAMP,
    FECHAEMISION    TIMESTAMP,
    APLICADO_DOMI   CHAR(1) DEFAULT 'N',
    CONSTRAINT PK_REMESAS_BANCARIAS PRIMARY KEY (CODIGO)
);
