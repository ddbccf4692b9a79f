-- Owners: the persons and companies whose buildings and units are administered, and the client
-- companies ("Propietarios - Empresas"). CODIGO is the key other tables refer to; CODIGOPROPIETARIO
-- is the administrator's own short number of the owner, shown as "Código" (digits as the window
-- types it; rows loaded from elsewhere may hold letters).
-- PERSONA is 'Física' or 'Jurídica'. A person's surnames are in APELLIDOS and the first name in
-- NOMBRE; a company's name is in NOMBRE. APEYNOM, the name every list shows, is rebuilt from both
-- at each save.
-- The account is kept as typed in six groups (IBAN, BANCO, SUCURSAL, CUENTA1-3) and, for the bank
-- files, as the Spanish CCC's control digits and number (DC, CUENTA) derived from them.
-- DEL_HACIENDA and ADM_HACIENDA hold the tax delegation and office as the window lists them
-- (code, "-", name), not as keys.
-- The address, town and province are required by the window's checks; PAIS defaults to Spain.

CREATE TABLE ALQ_PROPIETARIOS (
    CODIGO              INTEGER NOT NULL,
    CODIGOPROPIETARIO   VARCHAR(4),
    PERSONA             VARCHAR(10) DEFAULT 'Física',
    APELLIDOS           VARCHAR(29),
    NOMBRE              VARCHAR(70),
    APEYNOM             VARCHAR(100),
    NIF                 VARCHAR(15),
    CODTIPOIDENTICACION SMALLINT DEFAULT 1,
    DIRSIGLA            VARCHAR(2),
    DIR                 VARCHAR(30),
    DIRNUM              VARCHAR(15),
    DIRPISO             VARCHAR(4),
    DIRLETRA            VARCHAR(4),
    POB                 VARCHAR(30),
    CP                  VARCHAR(5),
    PROVINCIA           VARCHAR(35),
    PAIS                VARCHAR(60) DEFAULT 'España',
    TEL                 VARCHAR(25),
    -- The mobile number ("Móvil").
    FAX                 VARCHAR(15),
    MAIL                VARCHAR(60),
    MERCANTIL           VARCHAR(120),
    IBAN                VARCHAR(4),
    BANCO               VARCHAR(4),
    SUCURSAL            VARCHAR(4),
    CUENTA1             VARCHAR(4),
    CUENTA2             VARCHAR(4),
    CUENTA3             VARCHAR(10),
    DC                  VARCHAR(2),
    CUENTA              VARCHAR(10),
    SUFIJO              VARCHAR(3) DEFAULT '001',
    -- 'En la cuenta de la empresa' or 'En la cuenta del propietario'.
    DISCO_DOMICILIADOS  VARCHAR(30) DEFAULT 'En la cuenta de la empresa',
    DEL_HACIENDA        VARCHAR(30),
    ADM_HACIENDA        VARCHAR(30),
    CODEXPEDIDOR        INTEGER,
    IRPF                CHAR(1) DEFAULT 'N',
    REGIMENIVA          SMALLINT DEFAULT 1 NOT NULL,
    TITULAR             VARCHAR(50),
    MARCA               CHAR(1),
    OBSERVACIONES       BLOB SUB_TYPE 1,
    -- VeriFactu: 'No activado' or 'Activado modalidad Verifactu', the invoice type as shown and its
    -- code, the tax as shown ('01 - IVA'...) and the first issue date whose receipts are sent.
    VERIFACTU_ENTORNO        VARCHAR(100),
    VERIFACTU_DESTIPOFACTURA VARCHAR(100),
    VERIFACTU_TIPOFACTURA    VARCHAR(2),
    VERIFACTU_IMPUESTO       VARCHAR(30),
    VERIFACTU_FECHAINICIO    TIMESTAMP,
    CONSTRAINT PK_ALQ_PROPIETARIOS PRIMARY KEY (CODIGO),
    CONSTRAINT FK_ALQ_PROPIETARIOS_TIPOID FOREIGN KEY (CODTIPOIDENTICACION) REFERENCES TIPOSIDENTIFICACION (ID),
    CONSTRAINT FK_ALQ_PROPIETARIOS_EXPEDIDOR FOREIGN KEY (CODEXPEDIDOR) REFERENCES ALQ_EXPEDIDOR (CODIGO)
);

CREATE GENERATOR GEN_ALQ_PROPIETARIOS;

SET TERM ^ ;

-- The key of a new owner; run when the row is started.
CREATE PROCEDURE ALQ_CODPROPIETARIO RETURNS (CODIGO INTEGER) AS
BEGIN
    EXECUTE PROCEDURE CODIGO_LIBRE 'ALQ_PROPIETARIOS', 'GEN_ALQ_PROPIETARIOS' RETURNING_VALUES :CODIGO;
    SUSPEND;
END ^

SET TERM ; ^
