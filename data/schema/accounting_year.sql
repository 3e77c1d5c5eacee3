-- The accounting database's per-year tables, created for one year. Placeholder, replaced
-- before the script runs:
--   {YEAR}  the four-digit year
-- The system names them without a database (resolved in the connection's current
-- database), so they live where the accounting database is current or attached.

-- Journal document lines; IDPAR is the invoice (predpisy.idvl) a line settles.
CREATE TABLE trans_dc{YEAR} (
    IDdc varchar(24) NOT NULL,
    IDHLdc varchar(24) NULL,
    IDPAR varchar(24) NULL,
    udal varchar(10) NULL,
    suma numeric(14,2) NULL,
    VARSYMdc varchar(20) NULL,
    EVCdc varchar(20) NULL,
    ICOdc varchar(15) NULL,
    MENOdc varchar(100) NULL,
    POPISdc varchar(200) NULL
)
GO

-- Budget postings. The key columns are fixed-width: EKro+FKro+HSro+ANAro+ZDROJro+PROGro
-- is compared with pol+od+sk+tr+pt+hs+ucet+zdroj+kodeu.
CREATE TABLE trans_ro{YEAR} (
    IDPOLro varchar(24) NULL,
    IDHLro varchar(24) NULL,
    porro int NULL,
    EKro char(6) NULL,
    FKro char(5) NULL,
    HSro char(4) NULL,
    ANAro char(6) NULL,
    ZDROJro char(4) NULL,
    PROGro char(7) NULL,
    ODro char(2) NULL,
    sumaro numeric(14,2) NULL,
    STAVro char(1) NULL,
    FKUro varchar(10) NULL,
    IDFAro varchar(24) NULL,
    POPISro varchar(200) NULL,
    EVCro varchar(20) NULL,
    DDro varchar(10) NULL
)
GO

-- Journal headers; okruh 'PO' is the cash desk.
CREATE TABLE trans_hl{YEAR} (
    id varchar(24) NOT NULL,
    okruh char(2) NULL,
    datum char(10) NULL,
    popis varchar(100) NULL
)
GO

-- The start/end log of the programs: who, when (dd.mm.yyyy and hh:mm:ss) and what.
CREATE TABLE protokol{YEAR} (
    uzivatel varchar(20) NULL,
    datum char(10) NULL,
    cas char(8) NULL,
    akcia varchar(30) NULL
)
GO

CREATE INDEX [trans_ro{YEAR}_idpolro] ON trans_ro{YEAR}([IDPOLro])
GO
-- The journal lines' distinct pairs of line and invoice are read in this index's order, with no
-- sort and no visit to the table.
CREATE INDEX [trans_dc{YEAR}_iddc] ON trans_dc{YEAR}([IDdc],[IDPAR])
GO
-- The recomputation of some documents (a money write's line) finds the journal lines of their
-- invoices by the invoice, with no pass over the year's lines.
CREATE INDEX [trans_dc{YEAR}_idpar] ON trans_dc{YEAR}([IDPAR],[IDdc])
GO
-- The drawing of the budget work table sums the postings by their budget key: the key's six
-- columns in the order the drawing groups them, then the columns its condition and its sum
-- read, so the sums are read from this index in the key's order, with no sort and no visit
-- to the table. Lookups by the budget item alone use it too.
CREATE INDEX [trans_ro{YEAR}_rozpis] ON trans_ro{YEAR}([EKro],[FKro],[HSro],[ANAro],[ZDROJro],[PROGro],[STAVro],[FKUro],[sumaro])
GO
