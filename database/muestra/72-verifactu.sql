-- Sample electronic-invoice records of receipt 9001: two VeriFactu records (the later one, ID 2,
-- is the one printed) and a TicketBAI result. The two records name no owner: they are there for
-- printing and belong to no owner's chain.

INSERT INTO HUELLAS_PROPIETARIOS (ID, CODRECAUDACION, CODIGOQR, MOVIMIENTO, FECHAENVIO)
    VALUES (1, 9001, 'https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR?nif=B00000000&numserie=A1&fecha=01-03-2024&importe=1.00',
        'alta', '01-03-2024');
INSERT INTO HUELLAS_PROPIETARIOS (ID, CODRECAUDACION, CODIGOQR, MOVIMIENTO, FECHAENVIO)
    VALUES (2, 9001, 'https://prewww2.aeat.es/wlpl/TIKE-CONT/ValidarQR?nif=B00000000&numserie=A7&fecha=01-03-2024&importe=2401.25',
        'subsanacion', '02-03-2024');

INSERT INTO TICKETBAI_RESULTADO (CODRECAUDACION, CODIGOQR)
    VALUES (9001, 'https://batuz.eus/QRTBAI/?id=TBAI-B00000000-010324-btFpwP8dcLGAF-237&s=A&nf=7&i=2401.25&cr=007');
