-- Sample units, as far as they name catalog rows: payment method 2, withholding 2, deposit
-- state 1 and unit types 1 and 2 are in use; methods 1 and 3, withholding 1 and 3 and the other
-- states are not. Units 101 and 102 are in building 12, 103 in building 1234.
INSERT INTO ALQ_INMUEBLES (CODIGO, CODFINCA, DIRNUM, DIRPISO, DIRLETRA, RENTA,
        COD_PREFERENCIA_PAGO, CODSERIE, CODIVA, CODIRPF, CODTIPO_DEPARTAMENTO, FIANZA_CODESTADO)
    VALUES (101, 12, '12', '1', 'A', 650, 2, 1, 4, 2, 1, 1);
INSERT INTO ALQ_INMUEBLES (CODIGO, CODFINCA, DIRNUM, DIRPISO, DIRLETRA, RENTA,
        COD_PREFERENCIA_PAGO, CODSERIE, CODIVA, CODIRPF, CODTIPO_DEPARTAMENTO, FIANZA_CODESTADO)
    VALUES (102, 12, '12', '2', 'B', 720.5, 2, 1, 4, 2, 2, 1);
INSERT INTO ALQ_INMUEBLES (CODIGO, CODFINCA, DIRNUM, DIRPISO, DIRLETRA, RENTA) VALUES (103, 1234, '1', 'BAJO', '', 1200);
