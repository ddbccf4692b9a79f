-- Spanish banks and their branches. SWIFT is the BIC the SEPA files need;
-- SUFIJO the three-character suffix of bank files. Bank codes are 4 digits in
-- practice; the column allows the few longer historic ones. A bank with
-- branches cannot be deleted. The bank rows themselves are in 51-bancos-es.sql.

CREATE TABLE COMUN_BANCOS (
    CODBANCO    VARCHAR(6) NOT NULL,
    DESBANCO    VARCHAR(32) NOT NULL,
    SUFIJO      VARCHAR(5),
    SWIFT       VARCHAR(11),
    CONSTRAINT PK_COMUN_BANCOS PRIMARY KEY (CODBANCO)
);

CREATE TABLE COMUN_SUCURSALES (
    CODBANCO    VARCHAR(4) NOT NULL,
    CODSUCUR    VARCHAR(4) NOT NULL,
    DESSUCUR    VARCHAR(30),
    CODPOSTAL   VARCHAR(5),
    CONSTRAINT PK_COMUN_SUCURSALES PRIMARY KEY (CODBANCO, CODSUCUR),
    CONSTRAINT FK_COMUN_SUCURSALES_BANCO FOREIGN KEY (CODBANCO) REFERENCES COMUN_BANCOS (CODBANCO)
);
