-- RTRIM: a text without its trailing blanks. The data source of the pending-receipts circular
-- (report-design source 52) calls it; the engine has TRIM built in but no RTRIM.

SET TERM ^ ;

CREATE FUNCTION RTRIM (S VARCHAR(8191)) RETURNS VARCHAR(8191) AS
BEGIN
    RETURN TRIM(TRAILING FROM S);
END ^

SET TERM ; ^
