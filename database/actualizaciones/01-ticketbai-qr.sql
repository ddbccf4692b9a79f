-- The TicketBAI QR text, every value percent-encoded, is kept whole: its column and the parameter of
-- the procedure that records an answer grow to the longest text the sender keeps.
ALTER TABLE TICKETBAI_RESULTADO ALTER COLUMN CODIGOQR TYPE VARCHAR(400);
COMMIT;
INPUT '../datvsp33/99-ticketbai-envio.sql';
