-- Buildings. Only the columns the building picker reads so far; the building register adds the rest.
-- ACTIVA 'S' marks the buildings still administered: the picker lists only those unless asked for all.
-- FORMALIQUIDACION: the building is settled per 'Finca' or per 'Propietario'.

CREATE TABLE ALQ_FINCAS (
    CODIGO          INTEGER NOT NULL,
    CODPROPIETARIO  INTEGER,
    NOMBRE_FINCA    VARCHAR(60),
    ACTIVA          CHAR(1) DEFAULT 'S',
    FORMALIQUIDACION VARCHAR(11) DEFAULT 'Finca',
    CONSTRAINT PK_ALQ_FINCAS PRIMARY KEY (CODIGO),
    CONSTRAINT FK_ALQ_FINCAS_PROPIETARIO FOREIGN KEY (CODPROPIETARIO) REFERENCES ALQ_PROPIETARIOS (CODIGO)
);

-- Co-owners: each owner's share of a building, in percent (the shares of a building add up to 100).
-- An owner who holds a share, like a building's principal owner, cannot be deleted.
CREATE TABLE ALQ_INMUEBLES_INDIVISOS (
    CODIGO          INTEGER NOT NULL,
    CODFINCA        INTEGER NOT NULL,
    CODPROPIETARIO  INTEGER NOT NULL,
    PARTICIPACION   DOUBLE PRECISION,
    CONSTRAINT PK_ALQ_INMUEBLES_INDIVISOS PRIMARY KEY (CODIGO),
    CONSTRAINT FK_ALQ_INDIVISOS_FINCA FOREIGN KEY (CODFINCA) REFERENCES ALQ_FINCAS (CODIGO),
    CONSTRAINT FK_ALQ_INDIVISOS_PROPIETARIO FOREIGN KEY (CODPROPIETARIO) REFERENCES ALQ_PROPIETARIOS (CODIGO)
);
