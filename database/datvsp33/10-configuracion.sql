-- The program's options: one row, each option 'S' or 'N' unless noted.
-- CODIGO only pins the single row: it defaults to 1 and may hold nothing else,
-- so a window that inserts the row when the table is empty needs not name it
-- and a second row is refused.
-- Dates are written TIMESTAMP: in dialect 1 that is the same DATE type, with
-- its time part, and it spares the engine's warning about the old name.

CREATE TABLE CONFIGURACION (
    CODIGO                      INTEGER DEFAULT 1 NOT NULL,
    BUSQUEDA_FINCA_CODIGO       CHAR(1) DEFAULT 'S',
    BUSQUEDA_PROPIETARIO_CODIGO CHAR(1) DEFAULT 'S',
    FACTURA_PREFIJO             VARCHAR(3),
    FACTURA_PISOS               CHAR(1) DEFAULT 'N',
    IMPRIMIR_20DIGITOS          CHAR(1) DEFAULT 'N',
    ARRASTRAR_SALDOS            CHAR(1) DEFAULT 'N',
    CLAVE_ELIMINAR              CHAR(1) DEFAULT 'N',
    MAIL_PROGRAMA               CHAR(1) DEFAULT 'N',
    DOCU_RED                    CHAR(1) DEFAULT 'N',
    HONORARIOS_SIN_IMPORTE      CHAR(1) DEFAULT 'N',
    RECIBOS_POR_CODIGO          CHAR(1) DEFAULT 'N',
    DESENGANCHAR_LECTURAS       CHAR(1) DEFAULT 'N',
    CONCEPTOSCERO               CHAR(1) DEFAULT 'N',
    ULTACTUALIZACION            TIMESTAMP,
    DIASACTUALIZACION           INTEGER DEFAULT 0,
    ACTUALIZA_AUTOMATICA        CHAR(1) DEFAULT 'N',
    NORMA_SEPA                  CHAR(1) DEFAULT 'S',
    CONSTRAINT PK_CONFIGURACION PRIMARY KEY (CODIGO),
    CONSTRAINT CK_CONFIGURACION_UNA_FILA CHECK (CODIGO = 1)
);

INSERT INTO CONFIGURACION (CODIGO) VALUES (1);
