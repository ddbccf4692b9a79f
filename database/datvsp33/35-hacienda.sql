-- Tax offices. The issuers' REP_ADMHACIENDA stores the office as the text
-- "code-name", not as a key, so it has no reference to this table.

CREATE TABLE ADMINISTRACION (
    CODIGO      VARCHAR(7) NOT NULL,
    ADMINISTRA  VARCHAR(23),
    CODDELEG    VARCHAR(2),
    CONSTRAINT PK_ADMINISTRACION PRIMARY KEY (CODIGO)
);
