-- Electronic-invoice records of receipts, as far as a printed receipt reads them: the QR text of
-- each. Dates are written TIMESTAMP: in dialect 1 that is the same DATE type.

-- VeriFactu records of owners' receipts: ID grows with each record, and a
-- printed receipt carries the QR text of its latest one.
CREATE TABLE HUELLAS_PROPIETARIOS (
    ID                      INTEGER NOT NULL,
    CODRECAUDACION          INTEGER NOT NULL,
    CODIGOQR                VARCHAR(150),
    CONSTRAINT PK_HUELLAS_PROPIETARIOS PRIMARY KEY (ID)
);
CREATE INDEX IX_HUELLAS_PROP_RECAUDACION ON HUELLAS_PROPIETARIOS (CODRECAUDACION);

-- The TicketBAI submission result of a receipt: one row per receipt.
CREATE TABLE TICKETBAI_RESULTADO (
    CODRECAUDACION          INTEGER NOT NULL,
    CODIGOQR                VARCHAR(150),
    CONSTRAINT PK_TICKETBAI_RESULTADO PRIMARY KEY (CODRECAUDACION)
);
