-- Amounts in whole units of a decimal place (cents, ten-thousandths), held in DOUBLE PRECISION:
-- dialect 1 has no 64-bit integer, and a double holds whole numbers exactly far beyond any receipt.
-- Every rounding of the schema goes through REDONDEA_UNIDADES, and every receipt line through
-- LINEA_RECIBO, so that a line, a quota, a payment and a file agree to the cent.

SET TERM ^ ;

-- X to a whole number, halves away from zero, as the program rounds everywhere (platform/sys/rounding.h):
-- a decimal half such as 2.135 is held in binary a hair below it (2.135 * 100 gives 213.4999...), so a
-- fraction short of a half by no more than a double's own noise, 2^-46 of X (64 units in its last
-- place; of 1 below 1), counts as the half. A true fraction that short of a half is far more: 12.50499994875
-- is 5e-6 short at cents and goes down. Neither ROUND nor CAST(X AS INTEGER) rounds 213.4999... up.
-- Null stays null.
CREATE FUNCTION REDONDEA_UNIDADES (X DOUBLE PRECISION) RETURNS DOUBLE PRECISION AS
DECLARE VARIABLE ENTERO DOUBLE PRECISION;
BEGIN
    IF (X IS NULL) THEN
        RETURN NULL;
    ENTERO = TRUNC(X);
    IF (ABS(X - ENTERO) >= 0.5 - MAXVALUE(ABS(X), 1) * 1.4210854715202004e-14) THEN
        ENTERO = ENTERO + SIGN(X);
    RETURN ENTERO;
END ^

-- A receipt line from a billing concept, in cents: the base is the amount rounded to cents, the VAT
-- and the withholding are each rounded to cents from that base, and the line is base + VAT -
-- withholding, taken to whole euros when REDONDEAR is 'S' (the base and the taxes stay as worked
-- out). A missing amount or rate counts as 0.
CREATE PROCEDURE LINEA_RECIBO (IMPORTE DOUBLE PRECISION, PORCENTAJE_IVA DOUBLE PRECISION,
        PORCENTAJE_IRPF DOUBLE PRECISION, REDONDEAR CHAR(1))
RETURNS (BASE DOUBLE PRECISION, IVA DOUBLE PRECISION, IRPF DOUBLE PRECISION, LINEA DOUBLE PRECISION) AS
BEGIN
    BASE = REDONDEA_UNIDADES(COALESCE(IMPORTE, 0) * 100);
    IVA = REDONDEA_UNIDADES(BASE * COALESCE(PORCENTAJE_IVA, 0) / 100);
    IRPF = REDONDEA_UNIDADES(BASE * COALESCE(PORCENTAJE_IRPF, 0) / 100);
    LINEA = BASE + IVA - IRPF;
    IF (REDONDEAR = 'S') THEN
        LINEA = REDONDEA_UNIDADES(LINEA / 100) * 100;
    SUSPEND;
END ^

SET TERM ; ^
