-- Receipts and payments of a fiscal year, numbered from 1 within the year.
-- tafsil is the party's detail account; the detail-account replacement of
-- the follow-up list rewrites it within one year. Amounts in
-- ten-thousandths.
--
-- Quoted columns: none.

CREATE TABLE daryaft (
    r_year       INTEGER NOT NULL,
    sn           BIGINT NOT NULL,
    r_date       VARCHAR(10),
    tafsil       INTEGER,
    sharh        VARCHAR(100),
    babat        VARCHAR(200),
    Nprice       BIGINT,
    Fprice       BIGINT,
    fishNo       VARCHAR(50),
    tafsilbank   INTEGER,
    sharhBank    VARCHAR(100),
    Cprice       BIGINT,
    checkno      VARCHAR(50),
    sarresid     VARCHAR(10),
    note         VARCHAR(200),
    sanadmali    INTEGER,
    personal     INTEGER,
    tafsiltankah INTEGER,
    sharhtankah  VARCHAR(100),
    moein        INTEGER,
    sharhmoein   VARCHAR(100),
    PRIMARY KEY (r_year, sn)
);
CREATE INDEX daryaft_tafsil ON daryaft (r_year, tafsil);

CREATE TABLE Pardakht (
    r_year       INTEGER NOT NULL,
    sn           BIGINT NOT NULL,
    r_date       VARCHAR(10),
    tafsil       INTEGER,
    sharh        VARCHAR(100),
    babat        VARCHAR(200),
    Nprice       BIGINT,
    Fprice       BIGINT,
    fishNo       VARCHAR(50),
    tafsilbank   INTEGER,
    sharhBank    VARCHAR(100),
    Cprice       BIGINT,
    checkno      VARCHAR(50),
    sarresid     VARCHAR(10),
    tafsilbank1  INTEGER,
    sharhBank1   VARCHAR(100),
    sanadmali    INTEGER,
    personal     INTEGER,
    tafsiltankah INTEGER,
    sharhtankah  VARCHAR(100),
    moein        INTEGER,
    sharhmoein   VARCHAR(100),
    PRIMARY KEY (r_year, sn)
);
CREATE INDEX pardakht_tafsil ON Pardakht (r_year, tafsil);
