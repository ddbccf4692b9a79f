-- What may not be deleted among receipts and batches, enforced here so that no window, tool or
-- later code can delete them another way. A receipt registered with the tax agency (accepted, with
-- or without errors, or accepted before as a duplicate) must be annulled there first; a collected
-- receipt (any collected amount in whole cents, a negative one too) must have its payment undone
-- first. A batch goes with its receipts, so the same holds for every receipt in it. The receipt's
-- own guard (ALQ_VOLUNTA_BD, 88-cierre.sql) lets a receipt that moves to its settled copy through.

CREATE EXCEPTION E_RECIBO_VERIFACTU
    'La factura está presentada en hacienda mediante Verifactu y no se puede eliminar , deberá anular previamente el envío de Verifactu';
CREATE EXCEPTION E_RECIBO_COBRADO
    'No se puede eliminar la factura actual porque está cobrada';
CREATE EXCEPTION E_REMESA_VERIFACTU
    'No se puede eliminar la remesa porque existen facturas presentadas en hacienda mediante Verifactu , deberá anular previamente el envío de Verifactu';
CREATE EXCEPTION E_REMESA_COBRADA
    'No se puede eliminar la remesa porque tiene recibos cobrados, deberá eliminar previamente sus cobros';

SET TERM ^ ;

-- The one rule, for a batch (ICODREMESAS) or one receipt (ICODRECAUDACION; the other input null):
-- MOTIVO 0 it may be deleted, 1 a receipt is registered with the tax agency, 2 a receipt is collected.
CREATE PROCEDURE ALQ_MOTIVO_NO_BORRAR (ICODREMESAS INTEGER, ICODRECAUDACION INTEGER)
    RETURNS (MOTIVO SMALLINT) AS
BEGIN
    MOTIVO = 0;
    IF (EXISTS (SELECT 1 FROM ALQ_VOLUNTA V
                WHERE (V.CODREMESAS = :ICODREMESAS OR V.CODRECAUDACION = :ICODRECAUDACION)
                  AND LOWER(TRIM(V.VERIFACTU_ESTADO)) IN ('correcto', 'aceptadoconerrores', 'duplicado'))) THEN
        MOTIVO = 1;
    ELSE IF (EXISTS (SELECT 1 FROM ALQ_VOLUNTA V
                     WHERE (V.CODREMESAS = :ICODREMESAS OR V.CODRECAUDACION = :ICODRECAUDACION)
                       AND REDONDEA_UNIDADES(COALESCE(V.AEUROIMPORTE, 0) * 100) <> 0)) THEN
        MOTIVO = 2;
END ^

CREATE TRIGGER ALQ_REMESAS_BD FOR ALQ_REMESAS BEFORE DELETE AS
DECLARE VARIABLE MOTIVO SMALLINT;
BEGIN
    EXECUTE PROCEDURE ALQ_MOTIVO_NO_BORRAR OLD.CODREMESAS, NULL RETURNING_VALUES :MOTIVO;
    IF (MOTIVO = 1) THEN
        EXCEPTION E_REMESA_VERIFACTU;
    IF (MOTIVO = 2) THEN
        EXCEPTION E_REMESA_COBRADA;
END ^

SET TERM ; ^
