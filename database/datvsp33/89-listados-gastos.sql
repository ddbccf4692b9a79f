-- The requests of the VAT-book listings and the procedures that state them (form 347's work table is
-- in 91-modelo347.sql). Each request is private to the connection and kept until the next run of its
-- procedure, which empties it first, so that two users printing at once never see each other's rows.
-- Live and settled receipts and expenses are read together (UNION ALL: equal rows are all counted).
-- Dates are bound as dates; a "hasta" date takes its day whole.

-- The output VAT book's request: the period and series of the connection's latest run of
-- SP_RELLENA_TMPREPERCUTIDO. The book is read straight from the receipts through it: a copy of them
-- would cost as much as the listing's own query.
CREATE GLOBAL TEMPORARY TABLE TMP_REPERCUTIDO_PETICION (
    FECHADESDE      TIMESTAMP,
    ANTES_DE        TIMESTAMP,
    CODSERIE        INTEGER
) ON COMMIT PRESERVE ROWS;

-- The output VAT book: a row per invoice of the connection's request, with what was collected of
-- it; empty before the first request.
CREATE VIEW TMP_REPERCUTIDO (CODRECAUDACION, CODPROPIETARIO, PROPIETARIO, PROPIETARIO_NIF, CODFINCA, CODINMUEBLE, INMUEBLE,
        INQUILINO, INQUILINO_NIF, ULT_FACTURA, FECHAEMISION, AEUROPRINCIPAL, AEUROIVA, AEUROIRPF, AEUROIMPORTE) AS
SELECT R.CODRECAUDACION, R.CODPROPIETARIO, R.PROPIETARIO, P.NIF, R.CODFINCA, R.CODINMUEBLE, R.INMUEBLE, R.APEYNOM,
       R.NIF, R.ULTFACTURA, R.FECHAEMISION, COALESCE(R.AEUROPRINCIPAL, 0), COALESCE(R.AEUROIVA, 0),
       COALESCE(R.AEUROIRPF, 0), COALESCE(R.AEUROIMPORTE, 0)
FROM (SELECT V.CODRECAUDACION, V.CODPROPIETARIO, V.PROPIETARIO, V.CODFINCA, V.CODINMUEBLE, V.INMUEBLE, V.APEYNOM,
             V.NIF, V.ULTFACTURA, V.FECHAEMISION, V.AEUROPRINCIPAL, V.AEUROIVA, V.AEUROIRPF, V.AEUROIMPORTE
      FROM TMP_REPERCUTIDO_PETICION Q
      JOIN ALQ_VOLUNTA V ON V.FECHAEMISION >= Q.FECHADESDE AND V.FECHAEMISION < Q.ANTES_DE
      WHERE V.FECHABAJA IS NULL AND (Q.CODSERIE = 0 OR V.CODSERIE = Q.CODSERIE)
      UNION ALL
      SELECT V.CODRECAUDACION, V.CODPROPIETARIO, V.PROPIETARIO, V.CODFINCA, V.CODINMUEBLE, V.INMUEBLE, V.APEYNOM,
             V.NIF, V.ULTFACTURA, V.FECHAEMISION, V.AEUROPRINCIPAL, V.AEUROIVA, V.AEUROIRPF, V.AEUROIMPORTE
      FROM TMP_REPERCUTIDO_PETICION Q
      JOIN LIQUIDACION_ALQ_VOLUNTA V ON V.FECHAEMISION >= Q.FECHADESDE AND V.FECHAEMISION < Q.ANTES_DE
      WHERE Q.CODSERIE = 0 OR V.CODSERIE = Q.CODSERIE) R
LEFT JOIN ALQ_PROPIETARIOS P ON P.CODIGO = R.CODPROPIETARIO;

-- The input VAT book's request: the period of the connection's latest run of SP_RELLENA_TMPSOPORTADO.
-- The book is read straight from the expenses through it, as the output book from the receipts.
CREATE GLOBAL TEMPORARY TABLE TMP_SOPORTADO_PETICION (
    FECHADESDE      TIMESTAMP,
    ANTES_DE        TIMESTAMP
) ON COMMIT PRESERVE ROWS;

-- The input VAT book itself, the view over the request, is in 90-libro-iva-soportado.sql: an update
-- of an installation makes it again.

SET TERM ^ ;

-- The request of the output VAT book: the invoices issued between the dates (live ones not
-- cancelled, and the settled ones) of the series CODSERIE (0: every series).
CREATE PROCEDURE SP_RELLENA_TMPREPERCUTIDO (FECHADESDE TIMESTAMP, FECHAHASTA TIMESTAMP, CODSERIE INTEGER) AS
DECLARE VARIABLE ANTES_DE TIMESTAMP;
BEGIN
    DELETE FROM TMP_REPERCUTIDO_PETICION;
    ANTES_DE = CAST(FECHAHASTA AS DATE) + 1;
    ANTES_DE = CAST(EXTRACT(YEAR FROM ANTES_DE) || '-' || EXTRACT(MONTH FROM ANTES_DE) || '-' ||
                    EXTRACT(DAY FROM ANTES_DE) AS TIMESTAMP);
    INSERT INTO TMP_REPERCUTIDO_PETICION (FECHADESDE, ANTES_DE, CODSERIE) VALUES (:FECHADESDE, :ANTES_DE, COALESCE(:CODSERIE, 0));
END ^

-- The request of the input VAT book: the expense invoices (TIPO 'GASTO') entered between the dates,
-- with what was paid of them: the live ones under the owner of their building, and the settled ones
-- of closed settlements that are not also live under the settlement's owner, the rows the VAT return
-- deducts.
CREATE PROCEDURE SP_RELLENA_TMPSOPORTADO (FECHADESDE TIMESTAMP, FECHAHASTA TIMESTAMP) AS
DECLARE VARIABLE ANTES_DE TIMESTAMP;
BEGIN
    DELETE FROM TMP_SOPORTADO_PETICION;
    ANTES_DE = CAST(FECHAHASTA AS DATE) + 1;
    ANTES_DE = CAST(EXTRACT(YEAR FROM ANTES_DE) || '-' || EXTRACT(MONTH FROM ANTES_DE) || '-' ||
                    EXTRACT(DAY FROM ANTES_DE) AS TIMESTAMP);
    INSERT INTO TMP_SOPORTADO_PETICION (FECHADESDE, ANTES_DE) VALUES (:FECHADESDE, :ANTES_DE);
END ^

SET TERM ; ^
