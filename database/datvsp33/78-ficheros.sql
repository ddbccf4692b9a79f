-- Direct-debit files.

-- The receipts ticked for re-presentation, private to each connection, numbered in the order the
-- window lists them: the file's selection joins them, so any number of ticks keeps one statement.
CREATE GLOBAL TEMPORARY TABLE FICHERO_MARCADOS (
    CODRECAUDACION  INTEGER NOT NULL,
    POSICION        INTEGER NOT NULL,
    CONSTRAINT PK_FICHERO_MARCADOS PRIMARY KEY (CODRECAUDACION)
) ON COMMIT PRESERVE ROWS;

-- Numbers the SEPA messages of every workstation, so that two files made in the same second still
-- carry different message identifiers.
CREATE GENERATOR GEN_MENSAJE_SEPA;
