-- Login names and their password hashes. An empty table means no login.
-- CONTRASENA holds the hash with its salt and parameters in one text (crypt(3)
-- or PHC form); rows of older installations may still hold a plain password of
-- up to 15 characters until the user is saved again.

CREATE TABLE USUARIOS (
    USUARIO     CHAR(20) NOT NULL,
    CONTRASENA  VARCHAR(255) NOT NULL,
    CONSTRAINT PK_USUARIOS PRIMARY KEY (USUARIO),
    CONSTRAINT CK_USUARIOS_MAYUSCULAS CHECK (USUARIO = UPPER(USUARIO))
);
