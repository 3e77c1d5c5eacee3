-- The accounting database: the accounting system's tables that this system reads and
-- the few it writes. The accounting system owns them; this script creates them for the
-- demo office, the tests and a workstation without an accounting system. Run it in the
-- accounting database (the system names its tables <database>.dbo.<table>).

-- The budget of all years. The document forms cut "pol+' '+popis+' '+od+..." at fixed
-- positions, so the key columns and popis are fixed-width.
CREATE TABLE rozp2004 (
    rok char(4) NOT NULL,
    UZIV char(10) NULL,
    AKT char(1) NULL,
    DAT_UCIN char(10) NULL,
    pol char(6) NOT NULL,
    popis char(40) NULL,
    od char(2) NULL,
    sk char(1) NULL,
    tr char(1) NULL,
    pt char(1) NULL,
    hs char(4) NULL,
    ucet char(6) NULL,
    zdroj char(4) NULL,
    kodeu char(7) NULL,
    rozbor varchar(10) NULL,
    org varchar(10) NULL,
    ru numeric(14,2) NULL,
    cerp_rs numeric(14,2) NULL
)
GO

-- Economic centres, one row per centre and year.
CREATE TABLE stred (
    rok char(4) NOT NULL,
    hs char(4) NOT NULL,
    nazstr varchar(60) NULL
)
GO

-- Programmes, one row per programme and year.
CREATE TABLE pr_program (
    rok char(4) NOT NULL,
    kod char(7) NOT NULL,
    popis varchar(100) NULL
)
GO

-- Supplier invoices of all years; dat_pln is dd.mm.yyyy, its last four characters the year.
-- objed and zmluva hold the paired document numbers, joined by ',' when several.
CREATE TABLE predpisy (
    idvl varchar(24) NOT NULL,
    evc varchar(20) NULL,
    dat_vys char(10) NULL,
    dat_pln char(10) NULL,
    ico varchar(15) NULL,
    podnik varchar(100) NULL,
    textfa varchar(200) NULL,
    varsym varchar(20) NULL,
    dd varchar(10) NULL,
    sk_tot numeric(14,2) NULL,
    uhradene numeric(14,2) NULL,
    stavuhr char(1) NULL,
    objed varchar(100) NULL,
    zmluva varchar(100) NULL
)
GO

-- The recomputation of invoiced sums looks the invoices up by their order number.
CREATE INDEX [predpisy_objed] ON predpisy([objed])
GO
-- The recomputation of paid sums looks each journal line's invoice up by its id and reads its
-- year, paid amount, document numbers and partner from this index alone.
CREATE INDEX [predpisy_idvl] ON predpisy([idvl],[dat_pln],[uhradene],[objed],[ico],[zmluva])
GO

-- Postings paired with documents by hand: id is the posting's journal header (IDHLro).
CREATE TABLE trans_dc_fk (
    id varchar(24) NOT NULL,
    objed varchar(20) NULL,
    porro int NULL,
    idpolro varchar(24) NULL
)
GO

-- The common partner address book, 52 columns in this order (positional inserts).
CREATE TABLE ADRESAR (
    ID_ADR int NOT NULL,
    DRUH char(1) NULL,
    TYP varchar(2) NULL,
    T_Z varchar(3) NULL,
    T_OBCAN varchar(3) NULL,
    T_POPL varchar(3) NULL,
    SKUPINA varchar(10) NULL,
    NAZFIR1 varchar(50) NULL,
    NAZFIR2 varchar(50) NULL,
    ULICA varchar(50) NULL,
    PSCMES varchar(50) NULL,
    PRIEZVISKO varchar(30) NULL,
    MENO varchar(30) NULL,
    PREDCH_PRIEZV varchar(30) NULL,
    RODCIS varchar(11) NULL,
    DAT_NAR varchar(10) NULL,
    TITUL_PRED varchar(20) NULL,
    TITUL_ZA varchar(20) NULL,
    ULICA_BC varchar(30) NULL,
    CISLO_OR varchar(10) NULL,
    CISLO_SU varchar(6) NULL,
    CISLO_ORZ varchar(1) NULL,
    PSC varchar(6) NULL,
    MESTO varchar(30) NULL,
    ULICA_BC1 varchar(30) NULL,
    CISLO_OR1 varchar(10) NULL,
    CISLO_SU1 varchar(6) NULL,
    CISLO_ORZ1 varchar(1) NULL,
    PSC1 varchar(6) NULL,
    MESTO1 varchar(30) NULL,
    ADR_POSTOVA varchar(100) NULL,
    ICO_ORG varchar(10) NULL,
    DICO varchar(14) NULL,
    DANICO varchar(14) NULL,
    KONATEL varchar(30) NULL,
    FAX varchar(20) NULL,
    TEL varchar(20) NULL,
    EMAIL varchar(50) NULL,
    POZN varchar(80) NULL,
    B_UCET varchar(34) NULL,
    B_SIDLO varchar(50) NULL,
    B_KOD varchar(10) NULL,
    SIDLO_DU varchar(50) NULL,
    ZPROGRAMU varchar(20) NULL,
    DOPLNIL varchar(20) NULL,
    UKONCENA varchar(1) NULL,
    RABAT varchar(10) NULL,
    VYBER varchar(10) NULL,
    DAP_RODCIS numeric(10,0) NULL,
    DAP_RODCIS2 numeric(10,0) NULL,
    ICO varchar(11) NULL,
    ROZNE varchar(50) NULL
)
GO

-- The partner's key is max + 1, taken by each workstation; the index refuses a key that
-- another stored first, and the save takes the next.
CREATE UNIQUE INDEX [ADRESAR_ID_ADR_jedinecny] ON ADRESAR([ID_ADR])
GO

-- Street texts of address-book partners in personal-data mode; KIRI = ID_ADR * 3.
CREATE TABLE KIRT (
    KIRI int NOT NULL,
    Ua varchar(50) NULL,
    Ubc varchar(30) NULL
)
GO

-- The older address list, 25 columns in this order (positional inserts); ICO is
-- right-aligned in 11 characters. The unnamed columns only receive fill values.
CREATE TABLE ADRESY (
    ID char(24) NOT NULL,
    ICO char(11) NULL,
    DICO varchar(14) NULL,
    DRUH char(1) NULL,
    NAZFIR1 varchar(30) NULL,
    NAZFIR2 varchar(30) NULL,
    ULICA varchar(30) NULL,
    PSCMES varchar(30) NULL,
    R09 char(1) NULL,
    R10 char(1) NULL,
    R11 char(1) NULL,
    R12 char(1) NULL,
    R13 char(1) NULL,
    DAT_PO char(10) NULL,
    R15 char(1) NULL,
    R16 char(1) NULL,
    R17 char(1) NULL,
    R18 char(1) NULL,
    R19 char(1) NULL,
    R20 char(1) NULL,
    R21 numeric(14,2) NULL,
    R22 char(1) NULL,
    R23 char(1) NULL,
    R24 char(1) NULL,
    R25 char(1) NULL
)
GO

-- Its key is the server time stamp taken when the edit dialog opened; the index refuses
-- one another workstation stored first, and the save takes a fresh one.
CREATE UNIQUE INDEX [ADRESY_ID_jedinecny] ON ADRESY([ID])
GO

-- Number series: one row per number ever handed out; PRIZNAK 'U' in use, 'F' free.
CREATE TABLE ACIS (
    DD varchar(10) NOT NULL,
    R02 varchar(10) NULL,
    R03 varchar(10) NULL,
    DOKLAD int NOT NULL,
    PRIZNAK char(1) NULL
)
GO

CREATE UNIQUE INDEX [ACIS_DD_DOKLAD_jedinecny] ON ACIS([DD],[DOKLAD])
GO

-- The accounting system's own parameter table.
CREATE TABLE paramsam (
    kod varchar(30) NOT NULL,
    hodnota varchar(250) NULL
)
GO

-- Archive metadata; ID is not part of the positional insert of the other 27 columns.
CREATE TABLE DMS_METADATA (
    ID int identity NOT NULL,
    ID_EXT_APP char(24) NULL,
    VZNIK varchar(20) NULL,
    DRUH varchar(30) NULL,
    TYP varchar(20) NULL,
    NAZOV varchar(40) NULL,
    POPIS varchar(60) NULL,
    EVC varchar(20) NULL,
    TYP_ULOZ char(1) NULL,
    SUBOR_FS varchar(100) NULL,
    CESTA_FS varchar(100) NULL,
    ZAR_DATUM datetime NULL,
    UZIVATEL varchar(30) NULL,
    VERZIA int NULL,
    SUMA numeric(14,2) NULL,
    AUTOR_NAZ varchar(100) NULL,
    AUTOR_IDADR int NULL,
    PRISTUP varchar(4) NULL,
    STAV varchar(3) NULL,
    POZN varchar(100) NULL,
    DETAIL1 varchar(20) NULL,
    DETAIL2 varchar(20) NULL,
    ROK int NULL,
    EVC_DOKLAD varchar(20) NULL,
    REZERVA1 varchar(50) NULL,
    REZERVA2 varchar(50) NULL,
    REZERVA3 varchar(50) NULL,
    REZERVA4 numeric(14,2) NULL
)
GO
