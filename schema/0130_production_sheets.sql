-- Production statistics: sheets of what was produced for a party, the raw
-- materials each sheet consumed, the raw materials customers deliver on
-- consignment, and the per-user work rows of the consignment control.
--
-- Quoted columns: none.

-- Sheet heads, numbered from 1 in each fiscal year. code is the product and
-- tafsil the party (detail-account codes); mahsool keeps the product's name
-- as it was when the sheet was last saved.
CREATE TABLE mahsoolatTolidi (
    Rno     BIGINT NOT NULL,
    r_year  INTEGER NOT NULL,
    code    INTEGER,
    mahsool VARCHAR(100),
    tafsil  INTEGER,
    r_date  VARCHAR(10),
    qty     DOUBLE PRECISION,
    note    VARCHAR(200),
    PRIMARY KEY (r_year, Rno)
);
CREATE INDEX mahsoolatTolidi_date ON mahsoolatTolidi (r_year, r_date);

-- Materials consumed by a sheet, lines numbered from 1 in each sheet. The
-- lines repeat the sheet's product (code), party (tafsil) and date.
CREATE TABLE mavadMasrafi (
    Rno       BIGINT NOT NULL,
    radif     INTEGER NOT NULL,
    r_year    INTEGER NOT NULL,
    code      INTEGER,
    codemadeh INTEGER,
    sharh     VARCHAR(10),
    qty       DOUBLE PRECISION,
    tafsil    INTEGER,
    r_date    VARCHAR(10),
    PRIMARY KEY (r_year, Rno, radif)
);
-- Covering the period summary of materials and the checklist.
CREATE INDEX mavadMasrafi_material ON mavadMasrafi (r_year, codemadeh, r_date, tafsil, code, qty);
CREATE INDEX mavadMasrafi_date ON mavadMasrafi (r_year, r_date, Rno, radif);
CREATE INDEX mavadMasrafi_party ON mavadMasrafi (tafsil, codemadeh);

-- Consigned raw materials delivered by a party, one row per party, material
-- and weighbridge ticket (baskool, as typed) in a fiscal year.
CREATE TABLE MavadAvaliehAmani (
    r_year           INTEGER NOT NULL,
    r_date           VARCHAR(10),
    codeMadehAvalieh INTEGER,
    tafsil           INTEGER,
    baskool          VARCHAR(50),
    meghdar          DOUBLE PRECISION,
    oft              DOUBLE PRECISION,
    note             VARCHAR(200)
);
CREATE INDEX MavadAvaliehAmani_party ON MavadAvaliehAmani (tafsil, codeMadehAvalieh, r_year);
CREATE INDEX MavadAvaliehAmani_material ON MavadAvaliehAmani (r_year, codeMadehAvalieh);

-- Work rows of the consignment control, per user (personal). kind orders
-- the rows of one date (0 a delivery before 1 a consumption) and radif
-- keeps the order the balance (mojodi) was computed in.
CREATE TABLE TcontrolMavadAmani (
    personal BIGINT NOT NULL,
    radif    INTEGER NOT NULL,
    kind     SMALLINT NOT NULL,
    r_date   VARCHAR(10),
    note     VARCHAR(200),
    Inqty    DOUBLE PRECISION,
    Outqty   DOUBLE PRECISION,
    mojodi   DOUBLE PRECISION,
    note1    VARCHAR(100),
    PRIMARY KEY (personal, radif)
);
