-- The system's per-year tables, created for one year. Placeholders, replaced before the
-- script runs:
--   {SUFFIX}  the table suffix: the year, or the year, '_' and the cost centre; every
--             agenda's tables carry it
-- The shape is that of the years from 2019 on. The tables are the ones the program's
-- description of the per-year tables gives for that shape (a test keeps them alike); the
-- inserts name their columns.

-- Orders. Positions 63, 64, 73 and 78 are the bookkeeping columns uhrfakt, zvysp_dan,
-- sumafakt and korekcia; chkbezDPH and cfaktury are present (the tail of an ordinary
-- installation with both columns: chkbezDPH, zmluva, cfaktury, DatZverej).
CREATE TABLE objednavky{SUFFIX} (
    tmst char(24) NOT NULL,
    rodcis varchar(11) NULL,
    priezvisko varchar(100) NULL,
    ulica varchar(60) NULL,
    pscmesto varchar(60) NULL,
    ks varchar(20) NULL,
    prav char(3) NULL,
    cislo int NULL,
    DatVystav char(10) NULL,
    predmet1 varchar(200) NULL,
    predmet2 varchar(200) NULL,
    predmet3 varchar(200) NULL,
    predmet4 varchar(200) NULL,
    predmet5 varchar(200) NULL,
    predmet6 varchar(200) NULL,
    predmet7 varchar(200) NULL,
    predmet8 varchar(200) NULL,
    predmet9 varchar(200) NULL,
    predmet10 varchar(200) NULL,
    mnozstvo1 numeric(12,2) NULL,
    mnozstvo2 numeric(12,2) NULL,
    mnozstvo3 numeric(12,2) NULL,
    mnozstvo4 numeric(12,2) NULL,
    mnozstvo5 numeric(12,2) NULL,
    mnozstvo6 numeric(12,2) NULL,
    mnozstvo7 numeric(12,2) NULL,
    mnozstvo8 numeric(12,2) NULL,
    mnozstvo9 numeric(12,2) NULL,
    mnozstvo10 numeric(12,2) NULL,
    mnozstvo11 numeric(12,2) NULL,
    mj1 varchar(10) NULL,
    mj2 varchar(10) NULL,
    mj3 varchar(10) NULL,
    mj4 varchar(10) NULL,
    mj5 varchar(10) NULL,
    mj6 varchar(10) NULL,
    mj7 varchar(10) NULL,
    mj8 varchar(10) NULL,
    mj9 varchar(10) NULL,
    mj10 varchar(10) NULL,
    jcena1 numeric(13,2) NULL,
    jcena2 numeric(13,2) NULL,
    jcena3 numeric(13,2) NULL,
    jcena4 numeric(13,2) NULL,
    jcena5 numeric(13,2) NULL,
    jcena6 numeric(13,2) NULL,
    jcena7 numeric(13,2) NULL,
    jcena8 numeric(13,2) NULL,
    jcena9 numeric(13,2) NULL,
    jcena10 numeric(13,2) NULL,
    spolu1 numeric(14,2) NULL,
    spolu2 numeric(14,2) NULL,
    spolu3 numeric(14,2) NULL,
    spolu4 numeric(14,2) NULL,
    spolu5 numeric(14,2) NULL,
    spolu6 numeric(14,2) NULL,
    spolu7 numeric(14,2) NULL,
    spolu8 numeric(14,2) NULL,
    spolu9 numeric(14,2) NULL,
    spolu10 numeric(14,2) NULL,
    p_dan numeric(14,2) NULL,
    pozn varchar(80) NULL,
    uhrfakt numeric(14,2) NULL,
    zvysp_dan numeric(14,2) NULL,
    od char(2) NULL,
    sk char(1) NULL,
    tr char(1) NULL,
    pt char(1) NULL,
    pol char(6) NULL,
    hs char(4) NULL,
    cmbRozp varchar(100) NULL,
    DodLehota varchar(50) NULL,
    sumafakt numeric(14,2) NULL,
    chktextova char(3) NULL,
    textovacast text NULL,
    ucet char(6) NULL,
    zdroj char(4) NULL,
    korekcia numeric(14,2) NULL,
    MesiacPlnenia int NULL,
    vystavovatel varchar(40) NULL,
    kodeu char(7) NULL,
    location varchar(150) NULL,
    chkzverejnit char(3) NULL,
    ico_rc varchar(15) NULL,
    idzverejnene numeric(11,0) NULL,
    cmbVybavuje varchar(100) NULL,
    cmbOdberatel varchar(100) NULL,
    chkbezDPH char(3) NULL,
    zmluva varchar(20) NULL,
    cfaktury varchar(20) NULL,
    DatZverej char(10) NULL,
    StavObehu varchar(50) NULL
)
GO

-- Deleted orders: the live table's columns in the same order (a row moves whole).
CREATE TABLE objednavky{SUFFIX}_delete (
    tmst char(24) NOT NULL,
    rodcis varchar(11) NULL,
    priezvisko varchar(100) NULL,
    ulica varchar(60) NULL,
    pscmesto varchar(60) NULL,
    ks varchar(20) NULL,
    prav char(3) NULL,
    cislo int NULL,
    DatVystav char(10) NULL,
    predmet1 varchar(200) NULL,
    predmet2 varchar(200) NULL,
    predmet3 varchar(200) NULL,
    predmet4 varchar(200) NULL,
    predmet5 varchar(200) NULL,
    predmet6 varchar(200) NULL,
    predmet7 varchar(200) NULL,
    predmet8 varchar(200) NULL,
    predmet9 varchar(200) NULL,
    predmet10 varchar(200) NULL,
    mnozstvo1 numeric(12,2) NULL,
    mnozstvo2 numeric(12,2) NULL,
    mnozstvo3 numeric(12,2) NULL,
    mnozstvo4 numeric(12,2) NULL,
    mnozstvo5 numeric(12,2) NULL,
    mnozstvo6 numeric(12,2) NULL,
    mnozstvo7 numeric(12,2) NULL,
    mnozstvo8 numeric(12,2) NULL,
    mnozstvo9 numeric(12,2) NULL,
    mnozstvo10 numeric(12,2) NULL,
    mnozstvo11 numeric(12,2) NULL,
    mj1 varchar(10) NULL,
    mj2 varchar(10) NULL,
    mj3 varchar(10) NULL,
    mj4 varchar(10) NULL,
    mj5 varchar(10) NULL,
    mj6 varchar(10) NULL,
    mj7 varchar(10) NULL,
    mj8 varchar(10) NULL,
    mj9 varchar(10) NULL,
    mj10 varchar(10) NULL,
    jcena1 numeric(13,2) NULL,
    jcena2 numeric(13,2) NULL,
    jcena3 numeric(13,2) NULL,
    jcena4 numeric(13,2) NULL,
    jcena5 numeric(13,2) NULL,
    jcena6 numeric(13,2) NULL,
    jcena7 numeric(13,2) NULL,
    jcena8 numeric(13,2) NULL,
    jcena9 numeric(13,2) NULL,
    jcena10 numeric(13,2) NULL,
    spolu1 numeric(14,2) NULL,
    spolu2 numeric(14,2) NULL,
    spolu3 numeric(14,2) NULL,
    spolu4 numeric(14,2) NULL,
    spolu5 numeric(14,2) NULL,
    spolu6 numeric(14,2) NULL,
    spolu7 numeric(14,2) NULL,
    spolu8 numeric(14,2) NULL,
    spolu9 numeric(14,2) NULL,
    spolu10 numeric(14,2) NULL,
    p_dan numeric(14,2) NULL,
    pozn varchar(80) NULL,
    uhrfakt numeric(14,2) NULL,
    zvysp_dan numeric(14,2) NULL,
    od char(2) NULL,
    sk char(1) NULL,
    tr char(1) NULL,
    pt char(1) NULL,
    pol char(6) NULL,
    hs char(4) NULL,
    cmbRozp varchar(100) NULL,
    DodLehota varchar(50) NULL,
    sumafakt numeric(14,2) NULL,
    chktextova char(3) NULL,
    textovacast text NULL,
    ucet char(6) NULL,
    zdroj char(4) NULL,
    korekcia numeric(14,2) NULL,
    MesiacPlnenia int NULL,
    vystavovatel varchar(40) NULL,
    kodeu char(7) NULL,
    location varchar(150) NULL,
    chkzverejnit char(3) NULL,
    ico_rc varchar(15) NULL,
    idzverejnene numeric(11,0) NULL,
    cmbVybavuje varchar(100) NULL,
    cmbOdberatel varchar(100) NULL,
    chkbezDPH char(3) NULL,
    zmluva varchar(20) NULL,
    cfaktury varchar(20) NULL,
    DatZverej char(10) NULL,
    StavObehu varchar(50) NULL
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
    cislo int NOT NULL,
    PercDPH int NULL,
    reserva1 numeric(14,2) NULL,
    reserva2 varchar(100) NULL
)
GO

-- History of order total changes.
CREATE TABLE ObjUpravySumy{SUFFIX} (
    objtmst char(24) NOT NULL,
    povp_dan numeric(14,2) NULL,
    datum_zmeny char(10) NULL
)
GO

-- Supplier contracts.
CREATE TABLE dod_zmluvy{SUFFIX} (
    tmst char(24) NOT NULL,
    rodcis varchar(11) NULL,
    priezvisko varchar(100) NULL,
    ulica varchar(60) NULL,
    pscmesto varchar(60) NULL,
    ks varchar(20) NULL,
    prav char(3) NULL,
    cislo varchar(20) NULL,
    DatVystav char(10) NULL,
    predmet varchar(300) NULL,
    PlatnDo char(10) NULL,
    p_dan numeric(14,2) NULL,
    SumaFakt numeric(14,2) NULL,
    UhrFakt numeric(14,2) NULL,
    zvysp_dan numeric(14,2) NULL,
    pozn varchar(140) NULL,
    od char(2) NULL,
    sk char(1) NULL,
    tr char(1) NULL,
    pt char(1) NULL,
    pol char(6) NULL,
    hs char(4) NULL,
    spl1 numeric(14,2) NULL,
    spl2 numeric(14,2) NULL,
    spl3 numeric(14,2) NULL,
    spl4 numeric(14,2) NULL,
    spl5 numeric(14,2) NULL,
    spl6 numeric(14,2) NULL,
    spl7 numeric(14,2) NULL,
    spl8 numeric(14,2) NULL,
    spl9 numeric(14,2) NULL,
    spl10 numeric(14,2) NULL,
    spl11 numeric(14,2) NULL,
    spl12 numeric(14,2) NULL,
    datspl1 char(10) NULL,
    datspl2 char(10) NULL,
    datspl3 char(10) NULL,
    datspl4 char(10) NULL,
    datspl5 char(10) NULL,
    datspl6 char(10) NULL,
    datspl7 char(10) NULL,
    datspl8 char(10) NULL,
    datspl9 char(10) NULL,
    datspl10 char(10) NULL,
    datspl11 char(10) NULL,
    datspl12 char(10) NULL,
    splzvys1 numeric(14,2) NULL,
    splzvys2 numeric(14,2) NULL,
    splzvys3 numeric(14,2) NULL,
    splzvys4 numeric(14,2) NULL,
    splzvys5 numeric(14,2) NULL,
    splzvys6 numeric(14,2) NULL,
    splzvys7 numeric(14,2) NULL,
    splzvys8 numeric(14,2) NULL,
    splzvys9 numeric(14,2) NULL,
    splzvys10 numeric(14,2) NULL,
    splzvys11 numeric(14,2) NULL,
    splzvys12 numeric(14,2) NULL,
    cmbRozp varchar(100) NULL,
    splkalendar varchar(50) NULL,
    zvys_splatne int NULL,
    pocetsplatok int NULL,
    chksplatky char(3) NULL,
    ucet char(6) NULL,
    zdroj char(4) NULL,
    korekcia numeric(14,2) NULL,
    kodeu char(7) NULL,
    ico_rc varchar(15) NULL,
    cfaktury varchar(20) NULL,
    StavObehu varchar(50) NULL
)
GO

CREATE TABLE dod_zmluvy{SUFFIX}_delete (
    tmst char(24) NOT NULL,
    rodcis varchar(11) NULL,
    priezvisko varchar(100) NULL,
    ulica varchar(60) NULL,
    pscmesto varchar(60) NULL,
    ks varchar(20) NULL,
    prav char(3) NULL,
    cislo varchar(20) NULL,
    DatVystav char(10) NULL,
    predmet varchar(300) NULL,
    PlatnDo char(10) NULL,
    p_dan numeric(14,2) NULL,
    SumaFakt numeric(14,2) NULL,
    UhrFakt numeric(14,2) NULL,
    zvysp_dan numeric(14,2) NULL,
    pozn varchar(140) NULL,
    od char(2) NULL,
    sk char(1) NULL,
    tr char(1) NULL,
    pt char(1) NULL,
    pol char(6) NULL,
    hs char(4) NULL,
    spl1 numeric(14,2) NULL,
    spl2 numeric(14,2) NULL,
    spl3 numeric(14,2) NULL,
    spl4 numeric(14,2) NULL,
    spl5 numeric(14,2) NULL,
    spl6 numeric(14,2) NULL,
    spl7 numeric(14,2) NULL,
    spl8 numeric(14,2) NULL,
    spl9 numeric(14,2) NULL,
    spl10 numeric(14,2) NULL,
    spl11 numeric(14,2) NULL,
    spl12 numeric(14,2) NULL,
    datspl1 char(10) NULL,
    datspl2 char(10) NULL,
    datspl3 char(10) NULL,
    datspl4 char(10) NULL,
    datspl5 char(10) NULL,
    datspl6 char(10) NULL,
    datspl7 char(10) NULL,
    datspl8 char(10) NULL,
    datspl9 char(10) NULL,
    datspl10 char(10) NULL,
    datspl11 char(10) NULL,
    datspl12 char(10) NULL,
    splzvys1 numeric(14,2) NULL,
    splzvys2 numeric(14,2) NULL,
    splzvys3 numeric(14,2) NULL,
    splzvys4 numeric(14,2) NULL,
    splzvys5 numeric(14,2) NULL,
    splzvys6 numeric(14,2) NULL,
    splzvys7 numeric(14,2) NULL,
    splzvys8 numeric(14,2) NULL,
    splzvys9 numeric(14,2) NULL,
    splzvys10 numeric(14,2) NULL,
    splzvys11 numeric(14,2) NULL,
    splzvys12 numeric(14,2) NULL,
    cmbRozp varchar(100) NULL,
    splkalendar varchar(50) NULL,
    zvys_splatne int NULL,
    pocetsplatok int NULL,
    chksplatky char(3) NULL,
    ucet char(6) NULL,
    zdroj char(4) NULL,
    korekcia numeric(14,2) NULL,
    kodeu char(7) NULL,
    ico_rc varchar(15) NULL,
    cfaktury varchar(20) NULL,
    StavObehu varchar(50) NULL
)
GO

-- Payment vouchers for the cash desk; cislo is 'P' and a number.
CREATE TABLE platobne{SUFFIX} (
    tmst char(24) NOT NULL,
    rodcis varchar(11) NULL,
    priezvisko varchar(100) NULL,
    ulica varchar(60) NULL,
    pscmesto varchar(60) NULL,
    predmet varchar(300) NULL,
    datvystav char(10) NULL,
    p_dan numeric(14,2) NULL,
    pozn varchar(140) NULL,
    od char(2) NULL,
    sk char(1) NULL,
    tr char(1) NULL,
    pt char(1) NULL,
    pol char(6) NULL,
    hs char(4) NULL,
    cmbRozp varchar(100) NULL,
    UhrFakt numeric(14,2) NULL,
    SumaFakt numeric(14,2) NULL,
    zvysp_dan numeric(14,2) NULL,
    cislo varchar(20) NULL,
    ucet char(6) NULL,
    DruhPlatby varchar(30) NULL,
    zdroj char(4) NULL,
    korekcia numeric(14,2) NULL,
    MesiacPlnenia int NULL,
    kodeu char(7) NULL,
    ico_rc varchar(15) NULL,
    cfaktury varchar(20) NULL
)
GO

CREATE TABLE platobne{SUFFIX}_delete (
    tmst char(24) NOT NULL,
    rodcis varchar(11) NULL,
    priezvisko varchar(100) NULL,
    ulica varchar(60) NULL,
    pscmesto varchar(60) NULL,
    predmet varchar(300) NULL,
    datvystav char(10) NULL,
    p_dan numeric(14,2) NULL,
    pozn varchar(140) NULL,
    od char(2) NULL,
    sk char(1) NULL,
    tr char(1) NULL,
    pt char(1) NULL,
    pol char(6) NULL,
    hs char(4) NULL,
    cmbRozp varchar(100) NULL,
    UhrFakt numeric(14,2) NULL,
    SumaFakt numeric(14,2) NULL,
    zvysp_dan numeric(14,2) NULL,
    cislo varchar(20) NULL,
    ucet char(6) NULL,
    DruhPlatby varchar(30) NULL,
    zdroj char(4) NULL,
    korekcia numeric(14,2) NULL,
    MesiacPlnenia int NULL,
    kodeu char(7) NULL,
    ico_rc varchar(15) NULL,
    cfaktury varchar(20) NULL
)
GO

-- Miscellaneous documents; StavObehu is the further text column of the years from 2019.
CREATE TABLE rozne{SUFFIX} (
    tmst char(24) NOT NULL,
    rodcis varchar(11) NULL,
    priezvisko varchar(100) NULL,
    predmet varchar(300) NULL,
    datvystav char(10) NULL,
    p_dan numeric(14,2) NULL,
    pozn varchar(140) NULL,
    od char(2) NULL,
    sk char(1) NULL,
    tr char(1) NULL,
    pt char(1) NULL,
    pol char(6) NULL,
    hs char(4) NULL,
    cmbRozp varchar(100) NULL,
    UhrFakt numeric(14,2) NULL,
    SumaFakt numeric(14,2) NULL,
    zvysp_dan numeric(14,2) NULL,
    cislo varchar(20) NULL,
    ucet char(6) NULL,
    zdroj char(4) NULL,
    korekcia numeric(14,2) NULL,
    kodeu char(7) NULL,
    ico_rc varchar(15) NULL,
    cfaktury varchar(20) NULL,
    StavObehu varchar(50) NULL
)
GO

CREATE TABLE rozne{SUFFIX}_delete (
    tmst char(24) NOT NULL,
    rodcis varchar(11) NULL,
    priezvisko varchar(100) NULL,
    predmet varchar(300) NULL,
    datvystav char(10) NULL,
    p_dan numeric(14,2) NULL,
    pozn varchar(140) NULL,
    od char(2) NULL,
    sk char(1) NULL,
    tr char(1) NULL,
    pt char(1) NULL,
    pol char(6) NULL,
    hs char(4) NULL,
    cmbRozp varchar(100) NULL,
    UhrFakt numeric(14,2) NULL,
    SumaFakt numeric(14,2) NULL,
    zvysp_dan numeric(14,2) NULL,
    cislo varchar(20) NULL,
    ucet char(6) NULL,
    zdroj char(4) NULL,
    korekcia numeric(14,2) NULL,
    kodeu char(7) NULL,
    ico_rc varchar(15) NULL,
    cfaktury varchar(20) NULL,
    StavObehu varchar(50) NULL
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
CREATE INDEX [objednavky{SUFFIX}_cislo_rodcis_prepocet] ON objednavky{SUFFIX}([cislo],[rodcis]) INCLUDE ([tmst],[pol],[od],[sk],[tr],[pt],[hs],[ucet],[zdroj],[kodeu],[p_dan],[korekcia],[zmluva],[SumaFakt],[UhrFakt],[zvysp_dan],[cfaktury],[ks])
GO
