-- Settlements of a building, written by SPLIQUIDACION (82-liquidaciones.sql): the building's owner
-- and name as of the settlement, its date and the date of the settlement before it, the balance of
-- collections less payments (SALDO), the withholding on premises, the VAT due, the management fees,
-- the negative balance carried from the previous settlement and the balance due to the owner
-- (SALDO_TOTAL). Amounts are whole cents (REDONDEA_UNIDADES). CERRADA is 'N' while the settlement
-- is open (a new generation replaces it) and 'S' once it is closed; never anything else.
-- A building's settlements go with it.

CREATE TABLE LIQUIDACION (
    CODIGO              INTEGER NOT NULL,
    CODFINCA            INTEGER NOT NULL,
    CODPROPIETARIO      INTEGER,
    FECHA_SALDO         TIMESTAMP,
    FECHA_ANT           TIMESTAMP,
    NOMBRE_FINCA        VARCHAR(50),
    SALDO               DOUBLE PRECISION DEFAULT 0 NOT NULL,
    RETENCION_LOCALES   DOUBLE PRECISION DEFAULT 0 NOT NULL,
    IVA_DEVENGADO       DOUBLE PRECISION DEFAULT 0 NOT NULL,
    HONORARIOS          DOUBLE PRECISION DEFAULT 0 NOT NULL,
    DEUDA_LIQU_ANTERIOR DOUBLE PRECISION DEFAULT 0 NOT NULL,
    SALDO_TOTAL         DOUBLE PRECISION DEFAULT 0 NOT NULL,
    CERRADA             CHAR(1) DEFAULT 'N' NOT NULL,
    CONSTRAINT PK_LIQUIDACION PRIMARY KEY (CODIGO),
    CONSTRAINT CK_LIQUIDACION_CERRADA CHECK (CERRADA IN ('S', 'N')),
    CONSTRAINT FK_LIQUIDACION_FINCA FOREIGN KEY (CODFINCA) REFERENCES ALQ_FINCAS (CODIGO) ON DELETE CASCADE
);
CREATE INDEX IX_LIQUIDACION_FINCA ON LIQUIDACION (CODFINCA, CERRADA);
-- A new settlement's code is above the highest one: MAX reads it from this index, not the table.
CREATE DESCENDING INDEX IX_LIQUIDACION_CODIGO ON LIQUIDACION (CODIGO);

CREATE GENERATOR GEN_LIQUIDACION;
