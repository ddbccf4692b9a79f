-- Sample transfer batch: the owners of building 12 paid by its settlement closed at the end of 2024,
-- split by their shares, from the company's account.
EXECUTE PROCEDURE INSERTA_CSB34 '2024-12-01', '2024-12-31', 'TRANSFERENCIAS DICIEMBRE 2024', '2025-01-10',
    '2025-01-08', 'B00000000', 'ES67', '2100', '0001', '00', '0000000000', '0000', '0000', '0000', 1, '000';
