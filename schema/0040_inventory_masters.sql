-- Inventory masters: units of measure, item groups and items.
--
-- Quoted columns (reserved words; application code must quote them too):
-- kala."limit".

-- Units of measure, one list for the whole database.
CREATE TABLE vahed (
    code INTEGER NOT NULL PRIMARY KEY,
    name VARCHAR(50)
);

-- Item groups per fiscal year and warehouse. code (10 to 99) is the first
-- two digits of every item code of the group. The five accounts are
-- subsidiary accounts kept as integers (the ledger writes 101 as "0101"),
-- meanings as on anbar.
CREATE TABLE kala_group (
    r_year          INTEGER NOT NULL,
    anbar           INTEGER NOT NULL,
    code            INTEGER NOT NULL,
    name            VARCHAR(50),
    moeinbes        INTEGER,
    moeinbed7       INTEGER,
    moeinbed8       INTEGER,
    moeinbed9       INTEGER,
    moeinBedVaredeh INTEGER,
    PRIMARY KEY (r_year, anbar, code)
);

-- Items per fiscal year and warehouse. code is the group code followed by
-- the serial (up to 14 digits). Opening (f), receipts by main (i1) and
-- other (i2) types, issues (o1, o2) and the end balance (e) as quantity and
-- amount; eqty = fqty + i1 + i2 - o1 - o2, the same for amounts. rmin, rmax
-- and "limit" are the stock limits; tafsil the item's detail account;
-- eqtyAve, eamtAve and fiAve the running-average state of valuation.
CREATE TABLE kala (
    r_year          VARCHAR(4) NOT NULL,
    anbar           INTEGER NOT NULL,
    code            BIGINT NOT NULL,
    name            VARCHAR(200),
    vahed           INTEGER,
    location        VARCHAR(30),
    fqty            DOUBLE PRECISION,
    famt            BIGINT,
    i1qty           DOUBLE PRECISION,
    i1amt           BIGINT,
    i2qty           DOUBLE PRECISION,
    i2amt           BIGINT,
    o1qty           DOUBLE PRECISION,
    o1amt           BIGINT,
    o2qty           DOUBLE PRECISION,
    o2amt           BIGINT,
    eqty            DOUBLE PRECISION,
    eamt            BIGINT,
    rmin            DOUBLE PRECISION,
    rmax            DOUBLE PRECISION,
    "limit"         DOUBLE PRECISION,
    moeinbes        INTEGER,
    moeinbed7       INTEGER,
    moeinbed8       INTEGER,
    moeinbed9       INTEGER,
    moeinBedVaredeh INTEGER,
    tafsil          INTEGER,
    fqtymand        DOUBLE PRECISION,
    eqtyAve         DOUBLE PRECISION,
    eamtAve         BIGINT,
    fiAve           BIGINT,
    PRIMARY KEY (r_year, anbar, code)
);
CREATE INDEX kala_vahed ON kala (vahed);
