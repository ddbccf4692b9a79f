-- Buildings. Only the columns the building picker reads so far; the building register adds the rest.
-- ACTIVA 'S' marks the buildings still administered: the picker lists only those unless asked for all.

CREATE TABLE ALQ_FINCAS (
    CODIGO          INTEGER NOT NULL,
    CODPROPIETARIO  INTEGER,
    NOMBRE_FINCA    VARCHAR(60),
    ACTIVA          CHAR(1) DEFAULT 'S',
    CONSTRAINT PK_ALQ_FINCAS PRIMARY KEY (CODIGO),
    CONSTRAINT FK_ALQ_FINCAS_PROPIETARIO FOREIGN KEY (CODPROPIETARIO) REFERENCES ALQ_PROPIETARIOS (CODIGO)
);
