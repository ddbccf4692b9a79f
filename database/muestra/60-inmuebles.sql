-- Sample units, as far as they name catalog rows: payment method 2, withholding 2, deposit
-- state 1 and unit types 1 and 2 are in use; methods 1 and 3, withholding 1 and 3 and the other
-- states are not.
INSERT INTO ALQ_INMUEBLES (CODIGO, COD_PREFERENCIA_PAGO, CODSERIE, CODIVA, CODIRPF, CODTIPO_DEPARTAMENTO, FIANZA_CODESTADO)
    VALUES (101, 2, 1, 4, 2, 1, 1);
INSERT INTO ALQ_INMUEBLES (CODIGO, COD_PREFERENCIA_PAGO, CODSERIE, CODIVA, CODIRPF, CODTIPO_DEPARTAMENTO, FIANZA_CODESTADO)
    VALUES (102, 2, 1, 4, 2, 2, 1);
