-- Municipalities, with their province and country, in upper case: the registers copy them into
-- their addresses through the municipality picker, whose search is an upper-case prefix. The rows
-- of Spain are in 17-municipios-es.sql. ID is the database's own: a row inserted without one
-- takes the next value of GEN_MUNICIPIOS_ID.

CREATE TABLE MUNICIPIOS (
    ID              INTEGER NOT NULL,
    DESMUNIINE      VARCHAR(70),
    DESPROVINCIA    VARCHAR(30),
    DESPAIS         VARCHAR(15),
    CONSTRAINT PK_MUNICIPIOS PRIMARY KEY (ID)
);
-- The picker lists by name and searches by its prefix.
CREATE INDEX IX_MUNICIPIOS_NOMBRE ON MUNICIPIOS (DESMUNIINE, DESPROVINCIA);

CREATE GENERATOR GEN_MUNICIPIOS_ID;

SET TERM ^ ;

CREATE TRIGGER MUNICIPIOS_BI FOR MUNICIPIOS ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
    IF (NEW.ID IS NULL) THEN
        NEW.ID = GEN_ID(GEN_MUNICIPIOS_ID, 1);
END ^

-- 'S' when a municipality of that country and province has that name, else 'N'; blanks around
-- and letter case do not count, as the window types in capitals.
CREATE PROCEDURE SPEXISTE_MUNICIPIO (PAIS VARCHAR(15), PROVINCIA VARCHAR(30), MUNICIPIO VARCHAR(70))
RETURNS (EXISTE CHAR(1))
AS
BEGIN
    EXISTE = 'N';
    IF (EXISTS (SELECT 1 FROM MUNICIPIOS
                WHERE UPPER(TRIM(DESPAIS)) = UPPER(TRIM(:PAIS))
                  AND UPPER(TRIM(DESPROVINCIA)) = UPPER(TRIM(:PROVINCIA))
                  AND UPPER(TRIM(DESMUNIINE)) = UPPER(TRIM(:MUNICIPIO)))) THEN
        EXISTE = 'S';
    SUSPEND;
END ^

SET TERM ; ^
