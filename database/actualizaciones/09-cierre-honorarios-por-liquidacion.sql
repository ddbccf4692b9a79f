-- Closing a settlement reads its own fee invoices, not the key of every one ever issued.
INPUT '../datvsp33/87-liquidacion-cierre.sql';
