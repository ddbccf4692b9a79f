-- The work tables of the third-party and VAT-book listings and the procedures that fill them. Each
-- table is private to the connection and keeps its rows until the next run of its procedure, which
-- empties it first, so that two users printing at once never see each other's rows.
-- Live and settled receipts and expenses are read together (UNION ALL: equal rows are all counted).
-- Dates are bound as dates; a "hasta" date takes its day whole.

-- The tenants' invoiced amounts per owner (the issuer of the receipts, whose declaration it is) and
-- quarter for form 347; MAYOR3000 'S' on the rows of the tenants whose total with that owner over
-- the request exceeds 3,005.06.
CREATE GLOBAL TEMPORARY TABLE IMP347 (
    CODPROPIETARIO  INTEGER,
    NIF             VARCHAR(15),
    APEYNOM         VARCHAR(50),
    TRIMESTRE       INTEGER,
    TOTALBASE       DOUBLE PRECISION,
    TOTALIVA        DOUBLE PRECISION,
    TOTALIRPF       DOUBLE PRECISION,
    TOTALFACTURA    DOUBLE PRECISION,
    TOTALPAGADO     DOUBLE PRECISION,
    MAYOR3000       CHAR(1)
) ON COMMIT PRESERVE ROWS;
-- The few rows below the threshold are found by their owner: an index by owner and tax identifier
-- cost a quarter of the procedure's insert.
CREATE INDEX IX_IMP347_PROPIETARIO ON IMP347 (CODPROPIETARIO);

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

-- The receipts issued to the tenants (live ones not cancelled, and the settled ones) of the buildings
-- and tenants in the ranges (a "hasta" name also takes every name beginning with it, without its
-- trailing filler), issued between the dates, summed per owner, tax identifier, name and quarter.
CREATE PROCEDURE CALCULA347 (DESDE VARCHAR(50), HASTA VARCHAR(50), DESDEFECHA TIMESTAMP, HASTAFECHA TIMESTAMP,
        DESDEAPEYNOM VARCHAR(50), HASTAAPEYNOM VARCHAR(50)) AS
DECLARE VARIABLE PREFIJO_FINCA VARCHAR(50);
DECLARE VARIABLE PREFIJO_NOMBRE VARCHAR(50);
DECLARE VARIABLE ANTES_DE TIMESTAMP;
DECLARE VARIABLE NIF_UMBRAL VARCHAR(15);
DECLARE VARIABLE PROPIETARIO_UMBRAL INTEGER;
BEGIN
    DELETE FROM IMP347;
    PREFIJO_FINCA = TRIM(TRAILING 'Ú' FROM TRIM(TRAILING FROM COALESCE(HASTA, '')));
    PREFIJO_NOMBRE = TRIM(TRAILING 'Ú' FROM TRIM(TRAILING FROM COALESCE(HASTAAPEYNOM, '')));
    ANTES_DE = CAST(HASTAFECHA AS DATE) + 1;
    ANTES_DE = CAST(EXTRACT(YEAR FROM ANTES_DE) || '-' || EXTRACT(MONTH FROM ANTES_DE) || '-' ||
                    EXTRACT(DAY FROM ANTES_DE) AS TIMESTAMP);
    -- The buildings are joined by hashing (F.CODIGO + 0 takes the key's index out of the plan): one
    -- read of ALQ_FINCAS instead of an index lookup per receipt. Each total is rounded to whole cents
    -- by REDONDEA_UNIDADES's rule written out (half away from zero, with its margin): a call of the
    -- function for each of the five totals of every row took about a fifth of the listing's time.
    INSERT INTO IMP347 (CODPROPIETARIO, NIF, APEYNOM, TRIMESTRE, TOTALBASE, TOTALIVA, TOTALIRPF, TOTALFACTURA, TOTALPAGADO,
            MAYOR3000)
    SELECT S.CODPROPIETARIO, S.NIF, S.APEYNOM, S.TRIMESTRE,
           (TRUNC(S.BASE) + CASE WHEN ABS(S.BASE - TRUNC(S.BASE)) >= 0.5 - MAXVALUE(ABS(S.BASE), 1) * 1.4210854715202004e-14
                                 THEN SIGN(S.BASE) ELSE 0 END) / 100,
           (TRUNC(S.IVA) + CASE WHEN ABS(S.IVA - TRUNC(S.IVA)) >= 0.5 - MAXVALUE(ABS(S.IVA), 1) * 1.4210854715202004e-14
                                THEN SIGN(S.IVA) ELSE 0 END) / 100,
           (TRUNC(S.IRPF) + CASE WHEN ABS(S.IRPF - TRUNC(S.IRPF)) >= 0.5 - MAXVALUE(ABS(S.IRPF), 1) * 1.4210854715202004e-14
                                 THEN SIGN(S.IRPF) ELSE 0 END) / 100,
           (TRUNC(S.FACTURA) + CASE WHEN ABS(S.FACTURA - TRUNC(S.FACTURA)) >= 0.5 - MAXVALUE(ABS(S.FACTURA), 1) * 1.4210854715202004e-14
                                    THEN SIGN(S.FACTURA) ELSE 0 END) / 100,
           (TRUNC(S.PAGADO) + CASE WHEN ABS(S.PAGADO - TRUNC(S.PAGADO)) >= 0.5 - MAXVALUE(ABS(S.PAGADO), 1) * 1.4210854715202004e-14
                                   THEN SIGN(S.PAGADO) ELSE 0 END) / 100,
           'S'
    FROM (SELECT R.CODPROPIETARIO, R.NIF, R.APEYNOM, R.TRIMESTRE, SUM(R.EUROPRINCIPAL) * 100 AS BASE,
                 SUM(R.EUROIVA) * 100 AS IVA, SUM(R.EUROIRPF) * 100 AS IRPF, SUM(R.EUROIMPORTE) * 100 AS FACTURA,
                 SUM(R.AEUROIMPORTE) * 100 AS PAGADO
          FROM (SELECT V.CODPROPIETARIO, V.NIF, V.APEYNOM,
                       CASE WHEN EXTRACT(MONTH FROM V.FECHAEMISION) <= 3 THEN 1 WHEN EXTRACT(MONTH FROM V.FECHAEMISION) <= 6 THEN 2 WHEN EXTRACT(MONTH FROM V.FECHAEMISION) <= 9 THEN 3 ELSE 4 END AS TRIMESTRE,
                       COALESCE(V.EUROPRINCIPAL, 0) AS EUROPRINCIPAL,
                       COALESCE(V.EUROIVA, 0) AS EUROIVA, COALESCE(V.EUROIRPF, 0) AS EUROIRPF,
                       COALESCE(V.EUROIMPORTE, 0) AS EUROIMPORTE, COALESCE(V.AEUROIMPORTE, 0) AS AEUROIMPORTE,
                       F.NOMBRE_FINCA
                FROM ALQ_VOLUNTA V JOIN ALQ_FINCAS F ON F.CODIGO + 0 = V.CODFINCA
                WHERE V.FECHABAJA IS NULL AND V.FECHAEMISION >= :DESDEFECHA AND V.FECHAEMISION < :ANTES_DE
                  AND V.APEYNOM >= :DESDEAPEYNOM AND (V.APEYNOM <= :HASTAAPEYNOM OR V.APEYNOM STARTING WITH :PREFIJO_NOMBRE)
                UNION ALL
                SELECT V.CODPROPIETARIO, V.NIF, V.APEYNOM,
                       CASE WHEN EXTRACT(MONTH FROM V.FECHAEMISION) <= 3 THEN 1 WHEN EXTRACT(MONTH FROM V.FECHAEMISION) <= 6 THEN 2 WHEN EXTRACT(MONTH FROM V.FECHAEMISION) <= 9 THEN 3 ELSE 4 END,
                       COALESCE(V.EUROPRINCIPAL, 0), COALESCE(V.EUROIVA, 0),
                       COALESCE(V.EUROIRPF, 0), COALESCE(V.EUROIMPORTE, 0), COALESCE(V.AEUROIMPORTE, 0), F.NOMBRE_FINCA
                FROM LIQUIDACION_ALQ_VOLUNTA V JOIN ALQ_FINCAS F ON F.CODIGO + 0 = V.CODFINCA
                WHERE V.FECHAEMISION >= :DESDEFECHA AND V.FECHAEMISION < :ANTES_DE
                  AND V.APEYNOM >= :DESDEAPEYNOM AND (V.APEYNOM <= :HASTAAPEYNOM OR V.APEYNOM STARTING WITH :PREFIJO_NOMBRE)) R
          WHERE R.NOMBRE_FINCA >= :DESDE AND (R.NOMBRE_FINCA <= :HASTA OR R.NOMBRE_FINCA STARTING WITH :PREFIJO_FINCA)
          GROUP BY R.CODPROPIETARIO, R.NIF, R.APEYNOM, R.TRIMESTRE) S;
    -- The threshold in whole cents, over every quarter of the tax identifier (equal whatever its
    -- trailing blanks) with one owner: each owner declares his own operations, so a tenant of two
    -- owners is measured with each apart. Most tenants pay more in a year: the rows go in marked and
    -- the few below it are unmarked. Each quarter's total is already whole cents: rounding its
    -- hundredfold takes off the binary fraction's error (the same rule as above).
    FOR SELECT CODPROPIETARIO, NIF FROM IMP347 GROUP BY CODPROPIETARIO, NIF
        HAVING SUM(TRUNC(TOTALFACTURA * 100) + CASE WHEN ABS(TOTALFACTURA * 100 - TRUNC(TOTALFACTURA * 100)) >=
                       0.5 - MAXVALUE(ABS(TOTALFACTURA * 100), 1) * 1.4210854715202004e-14 THEN SIGN(TOTALFACTURA) ELSE 0 END) <= 300506
        INTO :PROPIETARIO_UMBRAL, :NIF_UMBRAL DO
        IF (NIF_UMBRAL IS NULL) THEN
            UPDATE IMP347 SET MAYOR3000 = 'N' WHERE CODPROPIETARIO IS NOT DISTINCT FROM :PROPIETARIO_UMBRAL AND NIF IS NULL;
        ELSE
            UPDATE IMP347 SET MAYOR3000 = 'N' WHERE CODPROPIETARIO IS NOT DISTINCT FROM :PROPIETARIO_UMBRAL AND NIF = :NIF_UMBRAL;
END ^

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
