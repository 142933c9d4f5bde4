-- Inventory base: warehouses and stock document types. The main window
-- builds its per-warehouse menus from them at login.
--
-- Quoted columns: none.

-- Warehouses. Codes are single digits (menu names carry the code as their
-- last character). The five accounts are subsidiary accounts, the last
-- fallback after the item and its group: moeinbes issue credit, moeinbed7
-- production debit, moeinbed8 service debit, moeinbed9 administrative
-- debit, moeinBedVaredeh receipt credit. price_type: 1 AVE, 2 FIFO, 3 LIFO
-- (shown only). forosh: the warehouse sells through invoices.
CREATE TABLE anbar (
    code                  INTEGER NOT NULL PRIMARY KEY,
    name                  VARCHAR(100),
    anbardar_is_acconting BOOLEAN,
    price_type            INTEGER,
    moeinbes              INTEGER,
    moeinbed7             INTEGER,
    moeinbed8             INTEGER,
    moeinbed9             INTEGER,
    moeinBedVaredeh       INTEGER,
    forosh                BOOLEAN
);

-- Stock document types of a warehouse: codes 11 to 19 receive, 31 to 39
-- issue. type: 0 main (i1/o1 totals), 1 other (i2/o2 totals).
-- coefficient: 1 receipt, -1 issue, 0 outside stock and valuation.
-- tafgroup, tafgroup1..3: comma-separated code lists used in SQL "in" lists.
-- reference_code: NULL none, 0 purchase request, -1 free reference advised,
-- other: the opposite-direction type that must be referenced.
-- type_price: 0 typed, 1 typed with the standard table, -1 priced by the
-- valuation run. typeprice1..3: 0 average, 1 highest, 2 last price.
-- Voucher template: moeinbed1/2 and moeinbes1/2 with their amount formulas
-- (formolbed1 ...) over the columns of a stock line, and two detail levels
-- per line ('k' item detail, 't' counterparty detail); moeinbed3/moeinbes3
-- discount accounts, moeinbed4/moeinbes4 other-costs accounts.
CREATE TABLE inout_setting (
    anbar          INTEGER NOT NULL,
    code           INTEGER NOT NULL,
    name           VARCHAR(50),
    type           INTEGER,
    coefficient    INTEGER,
    tafgroup       VARCHAR(20),
    tafgroup_name  VARCHAR(50),
    tafsily        BOOLEAN,
    reference_code INTEGER,
    reference_name VARCHAR(50),
    takhfif        BOOLEAN,
    maliat         BOOLEAN,
    factor         BOOLEAN,
    sayehazinehha  BOOLEAN,
    k1             VARCHAR(50),
    k2             VARCHAR(50),
    k3             VARCHAR(50),
    k4             VARCHAR(50),
    k5             VARCHAR(50),
    k6             VARCHAR(50),
    note1          VARCHAR(50),
    note2          VARCHAR(50),
    note3          VARCHAR(50),
    note4          VARCHAR(50),
    note5          VARCHAR(50),
    note6          VARCHAR(50),
    wherenote      BOOLEAN,
    sharhnote      VARCHAR(50),
    type_price     INTEGER,
    typesale1      VARCHAR(50),
    typesale2      VARCHAR(50),
    typesale3      VARCHAR(50),
    typeprice1     INTEGER,
    typeprice2     INTEGER,
    typeprice3     INTEGER,
    tafgroup1      VARCHAR(50),
    tafgroup2      VARCHAR(50),
    tafgroup3      VARCHAR(50),
    percent1       DOUBLE PRECISION,
    percent2       DOUBLE PRECISION,
    percent3       DOUBLE PRECISION,
    inputType      INTEGER,
    outputMavad    INTEGER,
    moeinbed1      INTEGER,
    formolbed1     VARCHAR(300),
    taf1bed1       VARCHAR(1),
    taf2bed1       VARCHAR(1),
    moeinbed2      INTEGER,
    formolbed2     VARCHAR(300),
    taf1bed2       VARCHAR(1),
    taf2bed2       VARCHAR(1),
    moeinbes1      INTEGER,
    formolbes1     VARCHAR(300),
    taf1bes1       VARCHAR(1),
    taf2bes1       VARCHAR(1),
    moeinbes2      INTEGER,
    formolbes2     VARCHAR(300),
    taf1bes2       VARCHAR(1),
    taf2bes2       VARCHAR(1),
    moeinbed3      INTEGER,
    moeinbes3      INTEGER,
    moeinbed4      INTEGER,
    moeinbes4      INTEGER,
    moeinbed       INTEGER,
    moeinbes       INTEGER,
    taf1bed        VARCHAR(1),
    taf2bed        VARCHAR(1),
    taf1bes        VARCHAR(1),
    taf2bes        VARCHAR(1),
    PRIMARY KEY (anbar, code)
);
