-- Settings of the demo workstation that the shared test data leaves at their defaults:
-- the demo office works with the accounting control on, so the budget work table is
-- built at start-up and every document is checked against the budget.
INSERT INTO PARAMSAM (KOD, HODNOTA, POPIS) VALUES ('KontrolaUcto', 'ano', 'Kontrola v účtovníctve')
GO
