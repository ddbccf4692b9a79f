-- The billing concepts of a unit: each names a receipt concept of the catalog with its base amount
-- per receipt, its VAT and withholding rates and how receipts treat it. CODIGO numbers the concepts
-- within their unit (ALQ_CODCODCONCEPTO); a unit has one row per receipt concept at most, which the
-- window checks when a concept is added.
-- IVA and RETENCION are 'S' when the rate chosen is above 0; LIQUIDABLE passes the concept on to the
-- owner's settlements; IPC is the concept type as shown ('Concepto ordinario' or 'Se genera recibo y
-- se pone a 0'); REDONDEAR rounds the concept to whole euros after VAT and withholding.
-- A unit's concepts go with it.

CREATE TABLE ALQ_CONCEPTOS (
    CODIGO                  INTEGER NOT NULL,
    CODINMUEBLE             INTEGER NOT NULL,
    CODCONCEPTO             INTEGER,
    DESCRIPCION             VARCHAR(40),
    EUROIMPORTE             DOUBLE PRECISION DEFAULT 0,
    CODTIPOIVA              INTEGER,
    CODTIPOIRPF             INTEGER,
    IVA                     CHAR(1) DEFAULT 'N',
    RETENCION               CHAR(1) DEFAULT 'N',
    LIQUIDABLE              CHAR(1) DEFAULT 'N',
    IPC                     VARCHAR(30) DEFAULT 'Concepto ordinario',
    REDONDEAR               CHAR(1) DEFAULT 'N',
    RENTA_NUEVA_REVISION    DOUBLE PRECISION DEFAULT 0,
    CONSTRAINT PK_ALQ_CONCEPTOS PRIMARY KEY (CODIGO, CODINMUEBLE),
    CONSTRAINT FK_ALQ_CONCEPTOS_INMUEBLE FOREIGN KEY (CODINMUEBLE) REFERENCES ALQ_INMUEBLES (CODIGO)
        ON DELETE CASCADE,
    CONSTRAINT FK_ALQ_CONCEPTOS_CONCEPTO FOREIGN KEY (CODCONCEPTO) REFERENCES CONCEPTOS_RECIBOS (CODIGO),
    CONSTRAINT FK_ALQ_CONCEPTOS_IVA FOREIGN KEY (CODTIPOIVA) REFERENCES COMUN_IVA (CODIGO),
    CONSTRAINT FK_ALQ_CONCEPTOS_IRPF FOREIGN KEY (CODTIPOIRPF) REFERENCES COMUN_IRPF (CODIGO)
);
CREATE INDEX IX_ALQ_CONCEPTOS_CONCEPTO ON ALQ_CONCEPTOS (CODINMUEBLE, CODCONCEPTO);

SET TERM ^ ;

-- The number of a new concept of the unit: one above the highest it has. Two workstations adding a
-- concept to one unit at once get the same number; the second write is refused by the key.
CREATE PROCEDURE ALQ_CODCODCONCEPTO (CODINMUEBLE INTEGER) RETURNS (CODIGO INTEGER) AS
BEGIN
    SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM ALQ_CONCEPTOS WHERE CODINMUEBLE = :CODINMUEBLE INTO :CODIGO;
    SUSPEND;
END ^

SET TERM ; ^
