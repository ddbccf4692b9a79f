-- Catalog rows in use by the sample registers: activity 1 by supplier 1, consumption concept 1
-- by the water meters of building 12.
UPDATE PROVEEDORES SET CODACTIVIDAD = 1 WHERE CODIGO = 1;
UPDATE CONSUMO SET CODCONCEPTO = 1 WHERE CODIGO IN (1, 2);
