-- Sample owners: two persons and two companies. Owners 1 to 3 own the sample buildings; owner 4
-- owns none, so it can be deleted. Owner 3's VeriFactu settings are filled in but off: on, every
-- receipt of his would be sent to the tax agency before printing, with a certificate of his own
-- that a sample cannot hold. The visible numbers of 1 to 3 hold letters, as rows brought in
-- from elsewhere may: a new owner's number counts only those that are all digits.
INSERT INTO ALQ_PROPIETARIOS (CODIGO, CODIGOPROPIETARIO, PERSONA, APELLIDOS, NOMBRE, APEYNOM, NIF,
        CODTIPOIDENTICACION, DIRSIGLA, DIR, DIRNUM, DIRPISO, DIRLETRA, POB, CP, PROVINCIA, PAIS, TEL, FAX, MAIL,
        IBAN, BANCO, SUCURSAL, CUENTA1, CUENTA2, CUENTA3, DC, CUENTA, SUFIJO, DISCO_DOMICILIADOS,
        DEL_HACIENDA, ADM_HACIENDA, CODEXPEDIDOR, IRPF, REGIMENIVA, VERIFACTU_ENTORNO)
    VALUES (1, 'P001', 'Física', 'GARCÍA LÓPEZ', 'ANA', 'GARCÍA LÓPEZ, ANA', '12345678Z',
        1, 'CL', 'MAYOR', '12', '3', 'A', 'ALCALA DE HENARES', '28801', 'MADRID', 'España', '918000001', '600000001',
        'ana.garcia@demo.example', 'ES91', '2100', '0418', '4502', '0005', '1332', '45', '0200051332', '001',
        'En la cuenta de la empresa', '28-MADRID', '28601-ALCALA DE HENARES', 1, 'S', 1, 'No activado');
INSERT INTO ALQ_PROPIETARIOS (CODIGO, CODIGOPROPIETARIO, PERSONA, APELLIDOS, NOMBRE, APEYNOM, NIF,
        CODTIPOIDENTICACION, DIRSIGLA, DIR, DIRNUM, POB, CP, PROVINCIA, PAIS, TEL, MAIL, SUFIJO,
        DISCO_DOMICILIADOS, IRPF, REGIMENIVA)
    VALUES (2, 'P002', 'Física', 'O''BRIEN MARTÍN', 'JUAN', 'O''BRIEN MARTÍN, JUAN', 'X1234567L',
        1, 'AV', 'DEL PUERTO', '3', 'VALENCIA', '46011', 'VALENCIA', 'España', '963000002', '', '001',
        'En la cuenta del propietario', 'N', 1);
INSERT INTO ALQ_PROPIETARIOS (CODIGO, CODIGOPROPIETARIO, PERSONA, NOMBRE, APEYNOM, NIF, CODTIPOIDENTICACION,
        DIRSIGLA, DIR, DIRNUM, POB, CP, PROVINCIA, PAIS, TEL, MAIL, MERCANTIL, SUFIJO, DISCO_DOMICILIADOS,
        IRPF, REGIMENIVA, VERIFACTU_ENTORNO, VERIFACTU_DESTIPOFACTURA, VERIFACTU_TIPOFACTURA, VERIFACTU_IMPUESTO,
        VERIFACTU_FECHAINICIO)
    VALUES (3, 'P010', 'Jurídica', 'Inversiones Ribera, S.L.', 'Inversiones Ribera, S.L.', 'A58818501', 1,
        'PZ', 'DE ESPAÑA', '1', 'MADRID', '28008', 'MADRID', 'España', '915000003', 'admin@ribera.example',
        'Registro Mercantil de Madrid, Hoja M-000001, Folio 1, Tomo 1', '002', 'En la cuenta de la empresa',
        'N', 1, 'No activado', 'F1 Factura ( artículo 6 , 7.2 y 7.3 del RD 1619/2012 )', 'F1',
        '01 - IVA', '2025-01-01');
INSERT INTO ALQ_PROPIETARIOS (CODIGO, CODIGOPROPIETARIO, PERSONA, NOMBRE, APEYNOM, NIF, CODTIPOIDENTICACION,
        DIRSIGLA, DIR, DIRNUM, POB, CP, PROVINCIA, PAIS, SUFIJO, DISCO_DOMICILIADOS, IRPF, REGIMENIVA)
    VALUES (4, '4', 'Jurídica', 'GESTIONES LEVANTE, S.A.', 'GESTIONES LEVANTE, S.A.', 'B00000000', 1,
        'CL', 'COLON', '20', 'VALENCIA', '46004', 'VALENCIA', 'España', '001', 'En la cuenta de la empresa', 'N', 1);
