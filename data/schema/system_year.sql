-- The system's per-year tables, created for one year. Placeholders, replaced before the
-- script runs:
--   {SUFFIX}  the table suffix: the year, or the year, '_' and the cost centre; every
--             agenda's tables carry it
--   {COLUMNS <table>}  the table's columns as the program describes them (core/TabulkyRoka)
-- The shape is that of the years from 2019 on; the inserts name their columns.

-- Orders. Positions 63, 64, 73 and 78 are the bookkeeping columns uhrfakt, zvysp_dan,
-- sumafakt and korekcia; chkbezDPH and cfaktury are present (the tail of an ordinary
-- installation with both columns: chkbezDPH, zmluva, cfaktury, DatZverej).
CREATE TABLE objednavky{SUFFIX} (
{COLUMNS objednavky}
)
GO

-- Deleted orders: the live table's columns in the same order (a row moves whole).
CREATE TABLE objednavky{SUFFIX}_delete (
{COLUMNS objednavky_delete}
)
GO

-- Indexes of the orders table (names carry the table name: index names are unique
-- per database on some engines).
CREATE INDEX [objednavky{SUFFIX}_tmst] ON objednavky{SUFFIX}([tmst])
GO
CREATE INDEX [objednavky{SUFFIX}_cislo] ON objednavky{SUFFIX}([cislo])
GO
CREATE INDEX [objednavky{SUFFIX}_rodcis] ON objednavky{SUFFIX}([rodcis])
GO
CREATE INDEX [objednavky{SUFFIX}_pol] ON objednavky{SUFFIX}([pol])
GO
CREATE INDEX [objednavky{SUFFIX}_hs] ON objednavky{SUFFIX}([hs])
GO

-- The orders' companion rows (kept by two installations only).
CREATE TABLE objednavky{SUFFIX}_1 (
{COLUMNS objednavky_1}
)
GO

-- History of order total changes.
CREATE TABLE ObjUpravySumy{SUFFIX} (
{COLUMNS ObjUpravySumy}
)
GO

-- Supplier contracts.
CREATE TABLE dod_zmluvy{SUFFIX} (
{COLUMNS dod_zmluvy}
)
GO

CREATE TABLE dod_zmluvy{SUFFIX}_delete (
{COLUMNS dod_zmluvy_delete}
)
GO

-- Payment vouchers for the cash desk; cislo is 'P' and a number.
CREATE TABLE platobne{SUFFIX} (
{COLUMNS platobne}
)
GO

CREATE TABLE platobne{SUFFIX}_delete (
{COLUMNS platobne_delete}
)
GO

-- Miscellaneous documents; StavObehu is the further text column of the years from 2019.
CREATE TABLE rozne{SUFFIX} (
{COLUMNS rozne}
)
GO

CREATE TABLE rozne{SUFFIX}_delete (
{COLUMNS rozne_delete}
)
GO

-- Keys and numbers that several workstations saving at once must never share: the row key
-- of every document and the numbers the system gives to orders and vouchers. A contract's
-- or a miscellaneous document's number is typed by the user and may repeat; a row without
-- a number shares none. The schema upgrade makes the same indexes in an older office (the
-- names must agree).
CREATE UNIQUE INDEX [objednavky{SUFFIX}_tmst_jedinecny] ON objednavky{SUFFIX}([tmst])
GO
CREATE UNIQUE INDEX [objednavky{SUFFIX}_cislo_jedinecny] ON objednavky{SUFFIX}([cislo]) WHERE [cislo] IS NOT NULL
GO
CREATE UNIQUE INDEX [dod_zmluvy{SUFFIX}_tmst_jedinecny] ON dod_zmluvy{SUFFIX}([tmst])
GO
CREATE UNIQUE INDEX [rozne{SUFFIX}_tmst_jedinecny] ON rozne{SUFFIX}([tmst])
GO
CREATE UNIQUE INDEX [platobne{SUFFIX}_tmst_jedinecny] ON platobne{SUFFIX}([tmst])
GO
CREATE UNIQUE INDEX [platobne{SUFFIX}_cislo_jedinecny] ON platobne{SUFFIX}([cislo]) WHERE [cislo] IS NOT NULL
GO

-- Indexes that serve reads: a deleted document is found by its key (the deleted view, the
-- restore), the orders register's totals (the amount, paid and remaining sums of the
-- listed orders) are read from the index of the key and the three sums alone, and in the
-- order by number with the listed keys from the index of the number, the key and the sums;
-- the committed sums group the orders by their nine budget codes and add up their remaining
-- sums from the index of the codes and the remaining sum alone. The start-up makes the same
-- indexes in an older office (the names must agree).
CREATE INDEX [objednavky{SUFFIX}_delete_tmst] ON objednavky{SUFFIX}_delete([tmst])
GO
CREATE INDEX [dod_zmluvy{SUFFIX}_delete_tmst] ON dod_zmluvy{SUFFIX}_delete([tmst])
GO
CREATE INDEX [rozne{SUFFIX}_delete_tmst] ON rozne{SUFFIX}_delete([tmst])
GO
CREATE INDEX [platobne{SUFFIX}_delete_tmst] ON platobne{SUFFIX}_delete([tmst])
GO
CREATE INDEX [objednavky{SUFFIX}_tmst_p_dan_uhrfakt_zvysp_dan] ON objednavky{SUFFIX}([tmst],[p_dan],[uhrfakt],[zvysp_dan])
GO
CREATE INDEX [objednavky{SUFFIX}_cislo_rodcis_tmst_p_dan_uhrfakt_zvysp_dan] ON objednavky{SUFFIX}([cislo],[rodcis],[tmst],[p_dan],[uhrfakt],[zvysp_dan])
GO
CREATE INDEX [objednavky{SUFFIX}_pol_od_sk_tr_pt_hs_ucet_zdroj_kodeu_zvysp_dan] ON objednavky{SUFFIX}([pol],[od],[sk],[tr],[pt],[hs],[ucet],[zdroj],[kodeu],[zvysp_dan])
GO
CREATE INDEX [objednavky{SUFFIX}_pol_od_sk_tr_pt_hs_ucet_zdroj_kodeu_riadok] ON objednavky{SUFFIX}([pol],[od],[sk],[tr],[pt],[hs],[ucet],[zdroj],[kodeu]) INCLUDE ([zvysp_dan],[p_dan],[korekcia],[tmst],[cislo],[rodcis],[MesiacPlnenia])
GO
CREATE INDEX [objednavky{SUFFIX}_cislo_rodcis_prepocet] ON objednavky{SUFFIX}([cislo],[rodcis]) INCLUDE ([tmst],[pol],[od],[sk],[tr],[pt],[hs],[ucet],[zdroj],[kodeu],[p_dan],[korekcia],[zmluva],[SumaFakt],[UhrFakt],[zvysp_dan],[cfaktury],[ks])
GO
