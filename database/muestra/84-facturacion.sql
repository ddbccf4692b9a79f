-- The accounting year of the sample's issued invoices.
INSERT INTO ANOCONTABLE (ANO, IRPF) VALUES (2024, 19);
