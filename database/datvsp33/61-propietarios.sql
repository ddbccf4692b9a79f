-- Owners. Only the columns the owner picker reads so far; the owner register adds the rest.
-- CODIGOPROPIETARIO is the administrator's own short code of the owner, shown as "Código".

CREATE TABLE ALQ_PROPIETARIOS (
    CODIGO              INTEGER NOT NULL,
    APEYNOM             VARCHAR(60),
    CODIGOPROPIETARIO   VARCHAR(4),
    CONSTRAINT PK_ALQ_PROPIETARIOS PRIMARY KEY (CODIGO)
);
