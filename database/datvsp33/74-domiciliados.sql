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
-- Receipts are looked up by their grouped remittance when it is listed, written or applied.
CREATE INDEX IX_ALQ_VOLUNTA_REMESA_BANCARIA ON ALQ_VOLUNTA (CODREMESA_BANCARIA);

-- The initial mark of a batch in the dialog that groups batches; the dialog never writes it.
ALTER TABLE ALQ_REMESAS ADD MARCA CHAR(1);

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
-- each domiciled receipt of the batch, and marks the batch applied. A receipt marked returned is
-- left pending unless DEVOLUCION is 'S' (it is collected again when it is presented again).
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
        FROM ALQ_VOLUNTA V
        WHERE V.CODREMESAS = :CODREMESA AND COALESCE(TRIM(V.BANCO), '') <> '' AND V.EUROIMPORTE > 0
            AND REDONDEA_UNIDADES(V.EUROIMPORTE * 100) > REDONDEA_UNIDADES(COALESCE(V.AEUROIMPORTE, 0) * 100)
            AND (:DEVOLUCION = 'S' OR COALESCE(V.DEVUELTO, 'N') <> 'S')
        ORDER BY V.CODRECAUDACION
        INTO :RECIBO, :PENDIENTE DO
        EXECUTE PROCEDURE ALQ_DARCOBRO :RECIBO, :CARGO, :PENDIENTE, :EJERCICIO, :PERIODO;
END ^

-- A grouped remittance that goes frees its receipts, so that their batches are offered again.
CREATE TRIGGER REMESAS_BANCARIAS_BD FOR REMESAS_BANCARIAS BEFORE DELETE AS
BEGIN
    UPDATE ALQ_VOLUNTA SET CODREMESA_BANCARIA = NULL WHERE CODREMESA_BANCARIA = OLD.CODIGO;
END ^

SET TERM ; ^
