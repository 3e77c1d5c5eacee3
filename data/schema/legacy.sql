-- The tables of the fee register and of the registry exchange that the fee operations and
-- the exchange object read and update. They belong to the host fee register, which creates
-- them in its own database; these definitions give the tests and a new office the columns
-- the system's statements name.
-- T-SQL for SQL Server; the embedded engine runs the same text.

-- The instalment calendar: one row per taxpayer and register code (its columns as the
-- program describes them in core/TabulkyRoka.cpp; a new row names them).
CREATE TABLE splatky (
{COLUMNS splatky}
)
GO
-- A calendar's key names one row, and a taxpayer has one calendar per register code.
CREATE UNIQUE INDEX [splatky_tmst] ON splatky([tmst])
GO
CREATE UNIQUE INDEX [splatky_rodcis_ks] ON splatky([rodcis], [ks])
GO

-- Payments: druh is the payment kind, okruh the ledger ('DA' or 'PO').
CREATE TABLE uhrady (
    rodcis int NULL,
    rodcis1 int NULL,
    kspopl char(10) NULL,
    okruh char(2) NULL,
    druh char(1) NULL,
    suma numeric(14,2) NULL,
    datuhr char(10) NULL,
    datprev char(10) NULL,
    popis varchar(30) NULL
)
GO

-- Arrears, penalties and fines of a taxpayer's records.
CREATE TABLE nedopl (
    rodcis int NULL,
    rodcis1 int NULL,
    ks char(10) NULL,
    nedopl numeric(14,2) NULL,
    uhrady numeric(14,2) NULL,
    zvysok numeric(14,2) NULL,
    preplatok numeric(14,2) NULL
)
GO
CREATE TABLE penale (
    rodcis int NULL,
    rodcis1 int NULL,
    ks char(10) NULL,
    sumapen numeric(14,2) NULL,
    uhrady numeric(14,2) NULL,
    zvysok numeric(14,2) NULL
)
GO
CREATE TABLE pokuty (
    rodcis int NULL,
    rodcis1 int NULL,
    ks char(10) NULL,
    pokuta numeric(14,2) NULL,
    uhrady numeric(14,2) NULL,
    zvysok numeric(14,2) NULL
)
GO

-- A taxed-object table (flats); the other object tables have the same amount columns.
CREATE TABLE byt (
    rodcis int NULL,
    rodcis1 int NULL,
    ks char(10) NULL,
    p_dan numeric(14,2) NULL,
    uhrp_dan numeric(14,2) NULL,
    pokuty numeric(14,2) NULL,
    uhrpok numeric(14,2) NULL,
    datuhrady char(10) NULL,
    preplatok numeric(14,2) NULL,
    zvysp_dan numeric(14,2) NULL,
    zvyspok numeric(14,2) NULL,
    spolu numeric(14,2) NULL,
    spolu1 numeric(14,2) NULL,
    saldo1 numeric(14,2) NULL,
    saldo2 numeric(14,2) NULL
)
GO

-- The taxpayers of the register.
CREATE TABLE evidpopl (
    rodcis int NULL,
    priezvisko char(35) NULL,
    prav char(3) NULL,
    ulica char(35) NULL,
    meno char(20) NULL,
    titul char(10) NULL,
    rc char(11) NULL
)
GO

-- The activity journal; rows are inserted by position.
CREATE TABLE p_zurnal (
    tmstpov char(24) NULL,
    datum char(10) NULL,
    cas char(8) NULL,
    kod char(10) NULL,
    rodcis int NULL,
    cinnost char(1) NULL,
    skupina char(1) NULL,
    objekt char(20) NULL,
    saldo numeric(15,2) NULL,
    ks char(10) NULL
)
GO

-- The registry exchange: rows to send to the outside document registry, the same for the
-- control run, and the registry's documents with their delivery dates.
CREATE TABLE R_IMPORT (
    ID int NOT NULL,
    VARSYM int NULL,
    STAV char(1) NULL,
    CISLO_DAVKY int NULL,
    ZDROJ varchar(20) NULL,
    DATUM varchar(30) NULL,
    ODOSIELATEL varchar(20) NULL,
    VEC varchar(255) NULL,
    POZNAMKA varchar(255) NULL,
    ORGANIZACIA_CSD_ID varchar(20) NULL,
    OBALKA_GINIS int NULL,
    PRIJEMCA_PRIEZVISKO varchar(255) NULL,
    PRIJEMCA_MENO varchar(50) NULL,
    PRIJEMCA_TITULPRED varchar(30) NULL,
    PRIJEMCA_TITULZA varchar(30) NULL,
    PRIJEMCA_ULICA varchar(60) NULL,
    PRIJEMCA_CISLO_OR varchar(10) NULL,
    PRIJEMCA_CISLO_SUP varchar(10) NULL,
    PRIJEMCA_PSC varchar(10) NULL,
    PRIJEMCA_MESTO varchar(60) NULL,
    PRIJEMCA_MESTO_CAST varchar(60) NULL,
    PRIJEMCA_STAT varchar(10) NULL,
    PRIJEMCA_TELEFON varchar(40) NULL,
    PRIJEMCA_MAIL varchar(60) NULL,
    PRIJEMCA_FAX varchar(40) NULL,
    PRIJEMCA_PRAV char(1) NULL,
    PRIJEMCA_ICO varchar(12) NULL,
    PRIJEMCA_RODCIS varchar(12) NULL
)
GO
CREATE TABLE R_IMPORT_KONTROLA (
    ID int NOT NULL,
    VARSYM int NULL,
    STAV char(1) NULL,
    CISLO_DAVKY int NULL,
    ZDROJ varchar(20) NULL,
    DATUM varchar(30) NULL,
    ODOSIELATEL varchar(20) NULL,
    VEC varchar(255) NULL,
    POZNAMKA varchar(255) NULL,
    ORGANIZACIA_CSD_ID varchar(20) NULL,
    OBALKA_GINIS int NULL,
    PRIJEMCA_PRIEZVISKO varchar(255) NULL,
    PRIJEMCA_MENO varchar(50) NULL,
    PRIJEMCA_TITULPRED varchar(30) NULL,
    PRIJEMCA_TITULZA varchar(30) NULL,
    PRIJEMCA_ULICA varchar(60) NULL,
    PRIJEMCA_CISLO_OR varchar(10) NULL,
    PRIJEMCA_CISLO_SUP varchar(10) NULL,
    PRIJEMCA_PSC varchar(10) NULL,
    PRIJEMCA_MESTO varchar(60) NULL,
    PRIJEMCA_MESTO_CAST varchar(60) NULL,
    PRIJEMCA_STAT varchar(10) NULL,
    PRIJEMCA_TELEFON varchar(40) NULL,
    PRIJEMCA_MAIL varchar(60) NULL,
    PRIJEMCA_FAX varchar(40) NULL,
    PRIJEMCA_PRAV char(1) NULL,
    PRIJEMCA_ICO varchar(12) NULL,
    PRIJEMCA_RODCIS varchar(12) NULL
)
GO
CREATE TABLE DOKLADY (
    CISPOSTA char(12) NULL,
    DATDOR char(10) NULL
)
GO

-- The assessment table of a register (its name is a setting of the register) and the
-- overall report built from it; report rows are inserted by position.
CREATE TABLE vymer (
    rodcis int NULL,
    priezvisko char(35) NULL,
    saldo numeric(14,2) NULL,
    dan numeric(14,2) NULL,
    nedopl numeric(14,2) NULL,
    pokuta numeric(14,2) NULL,
    penale numeric(14,2) NULL,
    urok numeric(14,2) NULL,
    uhradene numeric(14,2) NULL
)
GO
CREATE TABLE celkzost (
    rodcis char(5) NULL,
    meno varchar(80) NULL,
    nedopl numeric(14,2) NULL,
    suma numeric(14,2) NULL,
    spl1 numeric(14,2) NULL,
    spl2 numeric(14,2) NULL,
    spl3 numeric(14,2) NULL,
    spl4 numeric(14,2) NULL,
    penale numeric(14,2) NULL,
    pokuta numeric(14,2) NULL,
    uhrada numeric(14,2) NULL,
    datuhr char(10) NULL,
    druh char(1) NULL,
    saldo numeric(14,2) NULL
)
GO

-- A codebook of the register: rows common to all registers (empty ks) and per register code.
CREATE TABLE druhpopl (
    tmst char(24) NULL,
    ks char(10) NULL,
    popis varchar(60) NULL
)
GO

-- The cadastre: land parcels with their owners and users.
CREATE TABLE kataster (
    PARCELA char(9) NULL,
    KATASTER char(6) NULL,
    VYMERA numeric(14,2) NULL,
    PKK char(10) NULL,
    LISTVL int NULL,
    EVLIST int NULL,
    VL_ICO char(11) NULL,
    VLASTNIK varchar(60) NULL,
    UZ_ICO char(11) NULL,
    UZIVATEL varchar(60) NULL
)
GO
