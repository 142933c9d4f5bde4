-- Sales invoices: heads and lines, numbered from 1 within the year. flag of
-- a head: 1 saved, 2 posted. T220 of a line is its transfer mark (1 marked,
-- 2 transferred to another installation). Amounts in ten-thousandths.
--
-- Quoted columns: none.

CREATE TABLE listfactor (
    r_year                    INTEGER NOT NULL,
    Rno                       INTEGER NOT NULL,
    R_date                    VARCHAR(10),
    tafsil                    INTEGER,
    name                      VARCHAR(100),
    lastname                  VARCHAR(100),
    tel                       VARCHAR(50),
    mobile                    VARCHAR(50),
    typeForosh                INTEGER,
    sharhtypeForosh           VARCHAR(50),
    address                   VARCHAR(200),
    flag                      INTEGER,
    note                      VARCHAR(200),
    NaCode                    VARCHAR(50),
    driverName                VARCHAR(100),
    cartype                   VARCHAR(100),
    carNo                     VARCHAR(50),
    sanadmali                 INTEGER,
    sharhSayerhazinehha       VARCHAR(100),
    tafsilSayerhazinehha      INTEGER,
    sharhTafsilSayerhazinehha VARCHAR(100),
    PriceSayerhazinehha       BIGINT,
    PRIMARY KEY (r_year, Rno)
);

CREATE TABLE factor (
    r_year     INTEGER NOT NULL,
    Rno        INTEGER NOT NULL,
    radif      INTEGER NOT NULL,
    r_date     VARCHAR(10),
    code       VARCHAR(14),
    sharh      VARCHAR(100),
    tedad      DOUBLE PRECISION,
    fi         BIGINT,
    price      BIGINT,
    takfif     BIGINT,
    Tax        BIGINT,
    TotalPrice BIGINT,
    tafsil     INTEGER,
    unit       VARCHAR(50),
    anbar      VARCHAR(50),
    tafsilkala INTEGER,
    sanadmali  INTEGER,
    note1      VARCHAR(100),
    note2      VARCHAR(100),
    note3      VARCHAR(100),
    note4      VARCHAR(100),
    note5      VARCHAR(100),
    note6      VARCHAR(100),
    snote1     VARCHAR(50),
    snote2     VARCHAR(50),
    snote3     VARCHAR(50),
    snote4     VARCHAR(50),
    snote5     VARCHAR(50),
    snote6     VARCHAR(50),
    T220       INTEGER,
    PRIMARY KEY (r_year, Rno, radif)
);
CREATE INDEX factor_mark ON factor (r_year, T220);
