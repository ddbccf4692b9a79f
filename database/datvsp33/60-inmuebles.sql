-- Units. Only the columns the shared utilities read so far; the unit register
-- adds the rest. FECHA_MANDATO is the direct-debit mandate date.
-- Dates are written TIMESTAMP: in dialect 1 that is the same DATE type, with
-- its time part, and it spares the engine's warning about the old name.

CREATE TABLE ALQ_INMUEBLES (
    CODIGO          INTEGER NOT NULL,
    FECHA_MANDATO   TIMESTAMP,
    CONSTRAINT PK_ALQ_INMUEBLES PRIMARY KEY (CODIGO)
);
