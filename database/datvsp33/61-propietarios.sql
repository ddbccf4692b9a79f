-- Owners. Only the columns the owner picker reads so far; the owner register adds the rest.
-- CODIGOPROPIETARIO is the administrator's own short code of the owner, shown as "Código".

CREATE TABLE ALQ_PROPIETARIOS (
    CODIGO              INTEGER NOT NULL,
    APEYNOM             VARCHAR(60),
    CODIGOPROPIETARIO   VARCHAR(4),
    -- VeriFactu: 'No activado' or 'Activado modalidad Verifactu', the invoice type as shown and its
    -- code, the tax as shown ('01 - IVA'...) and the first issue date whose receipts are sent.
    VERIFACTU_ENTORNO        VARCHAR(100),
    VERIFACTU_DESTIPOFACTURA VARCHAR(100),
    VERIFACTU_TIPOFACTURA    VARCHAR(2),
    VERIFACTU_IMPUESTO       VARCHAR(30),
    VERIFACTU_FECHAINICIO    TIMESTAMP,
    CONSTRAINT PK_ALQ_PROPIETARIOS PRIMARY KEY (CODIGO)
);
