-- Weighbridge tickets, one per truck visit, numbered from 1 within the
-- fiscal year. typeinout: 0 sale, 1 purchase, 2 weighing only. tafsil is
-- the ticket's party (the customer or seller, else the driver); sanadmali
-- the number of its voucher, null while it has none. Money columns in
-- ten-thousandths, weights and the tax percent in double precision.
--
-- Quoted columns: none.

CREATE TABLE baskool (
    r_year             INTEGER NOT NULL,
    Sn                 BIGINT NOT NULL,
    typeinout          INTEGER,
    r_date             VARCHAR(10),
    flag               INTEGER,
    drivercode         INTEGER,
    drivername         VARCHAR(50),
    driverlastName     VARCHAR(50),
    drivertel          VARCHAR(50),
    carNo              VARCHAR(50),
    TK                 VARCHAR(50),
    DK                 VARCHAR(10),
    wk                 DOUBLE PRECISION,
    usetk              VARCHAR(50),
    TP                 VARCHAR(50),
    Dp                 VARCHAR(10),
    WP                 DOUBLE PRECISION,
    userP              VARCHAR(50),
    WS                 DOUBLE PRECISION,
    wss                DOUBLE PRECISION,
    w                  DOUBLE PRECISION,
    kalaCode           INTEGER,
    kala               VARCHAR(200),
    fi                 BIGINT,
    price              BIGINT,
    taxpercent         DOUBLE PRECISION,
    TotalPrice         BIGINT,
    coustomerCode      INTEGER,
    coustomerName      VARCHAR(50),
    coustomerlastName  VARCHAR(50),
    coustomerTel       VARCHAR(50),
    mandehHesabGhabli  BIGINT,
    priceDaryafti      BIGINT,
    Takhfif            BIGINT,
    mandehHesab        BIGINT,
    BaskoolNo          VARCHAR(50),
    BaskoolStandardNo  VARCHAR(50),
    sanadmali          INTEGER,
    tafsil             INTEGER,
    PRIMARY KEY (r_year, Sn)
);
-- A driver's tickets of the year (count, latest empty weight).
CREATE INDEX baskool_driver ON baskool (r_year, drivercode, Sn);
-- The per-party summary: one operation's tickets by party, product and
-- year, read from the index alone.
CREATE INDEX baskool_party ON baskool (typeinout, tafsil, kalaCode, r_year, r_date, w, TotalPrice);
