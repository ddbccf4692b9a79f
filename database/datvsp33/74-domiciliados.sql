-- Grouped bank remittances: several batches with one charge date sent to the bank as one file.
-- A receipt joins one through ALQ_VOLUNTA.CODREMESA_BANCARIA.

CREATE GENERATOR GEN_REMESAS_BANCARIAS;

CREATE TABLE REMESAS_BANCARIAS (
    CODIGO          INTEGER NOT NULL,
    TEXTO           CHAR(100),
    FECHACARGO      TIMESTAMP,
    FECHAEMISION    TIMESTAMP,
    APLICADO_DOMI   CHAR(1) DEFAULT 'N',
    MENSAJE_SEPA    VARCHAR(35),
    CONSTRAINT PK_REMESAS_BANCARIAS PRIMARY KEY (CODIGO)
);
-- Receipts are looked up by their grouped remittance when it is listed, written or applied.
CREATE INDEX IX_ALQ_VOLUNTA_REMESA_BANCARIA ON ALQ_VOLUNTA (CODREMESA_BANCARIA);

-- The initial mark of a batch in the dialog that groups batches; the dialog never writes it.
ALTER TABLE ALQ_REMESAS ADD MARCA CHAR(1);

-- The MsgId of the last SEPA file written for a batch or a grouped remittance: a bank's rejection of
-- the whole file names it, and the returns window tells which of them the bank refused.
ALTER TABLE ALQ_REMESAS ADD MENSAJE_SEPA VARCHAR(35);

-- The receipts a direct-debit file takes and "Pagos" books: domiciled, above zero and pending in
-- whole cents, returned or not. One rule for both, so the bank is never sent an amount the program
-- keeps showing owed, nor one it books without sending. Cents through the one rounding rule, in
-- double precision: an amount above 21,474,836.47 would overflow a cast to INTEGER.
CREATE VIEW DOMICILIADOS_PENDIENTES AS
    SELECT V.* FROM ALQ_VOLUNTA V
    WHERE COALESCE(TRIM(V.BANCO), '') <> '' AND V.EUROIMPORTE > 0
        AND REDONDEA_UNIDADES(V.EUROIMPORTE * 100) > REDONDEA_UNIDADES(COALESCE(V.AEUROIMPORTE, 0) * 100);

CREATE EXCEPTION REMESA_YA_APLICADA 'La remesa ya ha sido aplicada';
CREATE EXCEPTION REMESA_INEXISTENTE 'La remesa no existe';

SET TERM ^ ;

-- A new grouped remittance code; codes already taken (rows loaded with explicit codes) are skipped.
CREATE PROCEDURE SP_REMESASBANCARIAS RETURNS (ID INTEGER) AS
BEGIN
    ID = GEN_ID(GEN_REMESAS_BANCARIAS, 1);
    WHILE (EXISTS (SELECT 1 FROM REMESAS_BANCARIAS WHERE CODIGO = :ID)) DO
        ID = GEN_ID(GEN_REMESAS_BANCARIAS, 1);
END ^

-- Books, on the batch's charge date and for the given fiscal year and quarter, what is pending of
-- each receipt of the batch that its direct-debit file takes (DOMICILIADOS_PENDIENTES, a returned
-- one included: the file collects it too), and marks the batch applied. DEVOLUCION is kept for the
-- callers and changes nothing.
-- The batch row is marked before anything is booked: that write holds the row, so a second call
-- for the same batch, in this transaction or another, is refused or meets a lock conflict, and
-- nothing is ever booked twice. A failure undoes the whole call.
CREATE PROCEDURE ALQ_DARCOBRODOMI (CODREMESA INTEGER, EJERCICIO INTEGER, PERIODO VARCHAR(2),
        DEVOLUCION CHAR(1)) AS
DECLARE VARIABLE CARGO TIMESTAMP;
DECLARE VARIABLE RECIBO INTEGER;
DECLARE VARIABLE PENDIENTE DOUBLE PRECISION;
BEGIN
    UPDATE ALQ_REMESAS SET APLICADO_DOMI = 'S'
        WHERE CODREMESAS = :CODREMESA AND COALESCE(APLICADO_DOMI, 'N') <> 'S';
    IF (ROW_COUNT = 0) THEN
    BEGIN
        IF (EXISTS (SELECT 1 FROM ALQ_REMESAS WHERE CODREMESAS = :CODREMESA)) THEN
            EXCEPTION REMESA_YA_APLICADA;
        EXCEPTION REMESA_INEXISTENTE;
    END
    SELECT FECHACARGO FROM ALQ_REMESAS WHERE CODREMESAS = :CODREMESA INTO :CARGO;
    FOR SELECT V.CODRECAUDACION,
            REDONDEA_UNIDADES(V.EUROIMPORTE * 100) / 100.0 - REDONDEA_UNIDADES(COALESCE(V.AEUROIMPORTE, 0) * 100) / 100.0
        FROM DOMICILIADOS_PENDIENTES V
        WHERE V.CODREMESAS = :CODREMESA
        ORDER BY V.CODRECAUDACION
        INTO :RECIBO, :PENDIENTE DO
        EXECUTE PROCEDURE ALQ_DARCOBRO :RECIBO, :CARGO, :PENDIENTE, :EJERCICIO, :PERIODO;
END ^

-- A grouped remittance that goes frees its receipts, so that their batches are offered again.
CREATE TRIGGER REMESAS_BANCARIAS_BD FOR REMESAS_BANCARIAS BEFORE DELETE AS
BEGIN
    UPDATE ALQ_VOLUNTA SET CODREMESA_BANCARIA = NULL WHERE CODREMESA_BANCARIA = OLD.CODIGO;
END ^

-- A unit is given its direct-debit mandate reference (with its check character) when it is made,
-- or on its next change while it has none. The receipts copy it, so that every debit of a file
-- carries its mandate. The mandate date stays as given (the day before it is the signature date;
-- a unit without one is read as signed today).
CREATE TRIGGER ALQ_INMUEBLES_MANDATO FOR ALQ_INMUEBLES BEFORE INSERT OR UPDATE AS
DECLARE VARIABLE REFERENCIA VARCHAR(11);
DECLARE VARIABLE CONTROL VARCHAR(1);
BEGIN
    IF (COALESCE(TRIM(NEW.REFDOMICI), '') = '') THEN
    BEGIN
        SELECT REFDOMICI, DCREFDOMI FROM REFDOMICI INTO :REFERENCIA, :CONTROL;
        NEW.REFDOMICI = REFERENCIA;
        NEW.DCREFDOMI = CONTROL;
    END
END ^

SET TERM ; ^
