-- Settlements of a building, kept by the settlement work: the balance of collections less payments
-- (SALDO), the withholding on premises, the VAT due, the management fees, the negative balance
-- carried from the previous settlement and the balance due to the owner (SALDO_TOTAL). CERRADA is
-- 'N' while the settlement is open (a new generation replaces it) and 'S' once it is closed.
-- A building's settlements go with it.

CREATE TABLE LIQUIDACION (
    CODIGO              INTEGER NOT NULL,
    CODFINCA            INTEGER NOT NULL,
    FECHA_SALDO         TIMESTAMP,
    SALDO               DOUBLE PRECISION,
    RETENCION_LOCALES   DOUBLE PRECISION,
    IVA_DEVENGADO       DOUBLE PRECISION,
    HONORARIOS          DOUBLE PRECISION,
    DEUDA_LIQU_ANTERIOR DOUBLE PRECISION,
    SALDO_TOTAL         DOUBLE PRECISION,
    CERRADA             CHAR(1) DEFAULT 'N',
    CONSTRAINT PK_LIQUIDACION PRIMARY KEY (CODIGO),
    CONSTRAINT FK_LIQUIDACION_FINCA FOREIGN KEY (CODFINCA) REFERENCES ALQ_FINCAS (CODIGO) ON DELETE CASCADE
);

CREATE GENERATOR GEN_LIQUIDACION;
