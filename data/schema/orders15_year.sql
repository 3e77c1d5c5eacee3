-- The orders tables of an office that keeps fifteen item lines per order ("Harvino"), in
-- place of the ten-line ones of system_year.sql: run after it on a new office. Placeholders
-- as there. The year roll-over makes the next year's tables in this shape from a ten-line
-- year; a fifteen-line year is copied as it stands.
--
-- The columns both tables share come first, up to cmbOdberatel; then the contract, the
-- lines 11 to 15, the total quantity, and the optional columns and the publication date in
-- the ten-line order. Here mnozstvo11 is line 11's quantity; the total is mnozstvospolu.

DROP TABLE objednavky{SUFFIX}
GO
DROP TABLE objednavky{SUFFIX}_delete
GO

CREATE TABLE objednavky{SUFFIX} (
{COLUMNS15 objednavky}
)
GO

-- Deleted orders: the live table's columns in the same order.
CREATE TABLE objednavky{SUFFIX}_delete (
{COLUMNS15 objednavky_delete}
)
GO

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
-- Keys and numbers unique across workstations, as in the ten-line table (same names).
CREATE UNIQUE INDEX [objednavky{SUFFIX}_tmst_jedinecny] ON objednavky{SUFFIX}([tmst])
GO
CREATE UNIQUE INDEX [objednavky{SUFFIX}_cislo_jedinecny] ON objednavky{SUFFIX}([cislo]) WHERE [cislo] IS NOT NULL
GO
-- Indexes that serve reads, as in the ten-line table (same names).
CREATE INDEX [objednavky{SUFFIX}_delete_tmst] ON objednavky{SUFFIX}_delete([tmst])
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
