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
VALUES ('SPRAVCA', 'Mária Kováčová', '$argon2id$v=19$m=65536,t=2,p=1$SQYv6P0iJLHYMwmoZNS9NQ$CZYz6HsoVHvwYOZg0In5P73Yi6d9GOYwLHV9EC1mlX8', '.T.', '.F.', '', '', '', '');
INSERT INTO fin_kody (KOD, MENO, HESLO, PRIVILEG, CITANIE, OBMEDZENIE, DRUH_OBMEDZENIA, PODMIENKA, triedenie)
VALUES ('REFERENT', 'Peter Horváth', '$argon2id$v=19$m=65536,t=2,p=1$/fUnggMDT3u5qah0s7l9lw$SEaBZYjUxo3/g8EzAYEhF2B3sVe2fRhy8kOjANJ00Wc', '.F.', '.F.', '0300,0400', 'HS', '', '');

INSERT INTO vybavuje (meno, telefon, email, druh) VALUES ('Mária Kováčová', '045/678 12 01', 'kovacova@vzorova.sk', 'vybavuje');
INSERT INTO vybavuje (meno, telefon, email, druh) VALUES ('Peter Horváth', '045/678 12 02', 'horvath@vzorova.sk', 'vybavuje');
INSERT INTO vybavuje (meno, telefon, email, druh) VALUES ('Eva Lukáčová', '045/678 12 03', 'lukacova@vzorova.sk', 'vybavuje');
INSERT INTO vybavuje (meno, telefon, email, druh) VALUES ('Ing. Jozef Baláž, starosta', '045/678 12 00', 'starosta@vzorova.sk', 'odberatel');
