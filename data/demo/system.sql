-- The demo office: settings row, parameters, codebook, users and contacts.
-- Placeholders: {YEAR} the four-digit year, {SUFFIX} the orders' table suffix.

INSERT INTO nastavenia (Verzia, TYP_ORG, BEZROZPOCTU, BEZ_ZAKAZU, Vystavovatel, podmienka, JEDCENA3, JEDCENA4, ADRESAR, Tlac_cez_SQL, DMS, DMSCezSQL, AUTPRILOHA, AutPrednosta, Podpis, NovaVerziaFTP, ZverejniTextovuCast, Zverejni_cmb_aj_TextovuCast)
VALUES ('Obec Vzorová', 1, '.F.', '.F.', '.F.', '.F.', '.F.', '.F.', '.T.', '.T.', '', '.F.', '.F.', '.F.', '', '.F.', '.F.', '.F.');

INSERT INTO PARAMSAM (KOD, HODNOTA, POPIS) VALUES ('GDPR', 'NIE', 'Režim osobných údajov adresára');
INSERT INTO PARAMSAM (KOD, HODNOTA, POPIS) VALUES ('OBEH_DOKL', 'NIE', 'Obeh dokladov');
INSERT INTO PARAMSAM (KOD, HODNOTA, POPIS) VALUES ('OBEH_EUR', '5000', 'Suma, od ktorej podpisuje starosta');
INSERT INTO PARAMSAM (KOD, HODNOTA, POPIS) VALUES ('PROVIZORIUM{YEAR}', 'NIE', 'Rozpočtové provizórium');
INSERT INTO PARAMSAM (KOD, HODNOTA, POPIS) VALUES ('ZVER_URL', '', 'Adresa služby zverejňovania');
INSERT INTO PARAMSAM (KOD, HODNOTA, POPIS) VALUES ('ZVER_MENO', '', 'Prihlasovacie meno zverejňovania');
INSERT INTO PARAMSAM (KOD, HODNOTA, POPIS) VALUES ('ZVER_HESLO', '', 'Heslo zverejňovania (zašifrované)');
INSERT INTO PARAMSAM (KOD, HODNOTA, POPIS) VALUES ('DMS_sql', 'NIE', 'Archív cez službu');

INSERT INTO ciselnik (DRUH, KOD, POPIS, POMS1, POMS2) VALUES ('PAR', 'OBEH_EUR_OBJ', 'Limit objednávky pre podpis starostu', 5000, 1);

-- SPRAVCA is privileged (password spravca); REFERENT is restricted to the centres 0300
-- and 0400 (password referent).
INSERT INTO fin_kody (KOD, MENO, HESLO, PRIVILEG, CITANIE, OBMEDZENIE, DRUH_OBMEDZENIA, PODMIENKA, triedenie)
VALUES ('SPRAVCA', 'Mária Kováčová', 'sha256:2ac2f6a0dc692de0b67cdfd3c7f43fae822d48fc48a95958ca35659f234e5c70', '.T.', '.F.', '', '', '', '');
INSERT INTO fin_kody (KOD, MENO, HESLO, PRIVILEG, CITANIE, OBMEDZENIE, DRUH_OBMEDZENIA, PODMIENKA, triedenie)
VALUES ('REFERENT', 'Peter Horváth', 'sha256:1b193a80afe9035575e2c14903e884f34c72fefbd9b1ac9ac64f3c0441db7dd8', '.F.', '.F.', '0300,0400', 'HS', '', '');

INSERT INTO vybavuje (meno, telefon, email, druh) VALUES ('Mária Kováčová', '045/678 12 01', 'kovacova@vzorova.sk', 'vybavuje');
INSERT INTO vybavuje (meno, telefon, email, druh) VALUES ('Peter Horváth', '045/678 12 02', 'horvath@vzorova.sk', 'vybavuje');
INSERT INTO vybavuje (meno, telefon, email, druh) VALUES ('Eva Lukáčová', '045/678 12 03', 'lukacova@vzorova.sk', 'vybavuje');
INSERT INTO vybavuje (meno, telefon, email, druh) VALUES ('Ing. Jozef Baláž, starosta', '045/678 12 00', 'starosta@vzorova.sk', 'odberatel');
