-- Stock documents: heads and lines. The item window reads them for the
-- opening freeze (a valued issue line of the warehouse and year), and the
-- masters refuse to delete a warehouse, type or item that documents use.
--
-- Quoted columns: none.

-- Document heads: per year, warehouse and type, numbered from 1. flag: 1
-- issued, 2 confirmed, 3 final.
CREATE TABLE list_inout (
    r_year         VARCHAR(4) NOT NULL,
    anbar          INTEGER NOT NULL,
    type           INTEGER NOT NULL,
    sanad_no       INTEGER NOT NULL,
    r_date         VARCHAR(10),
    tafsil         VARCHAR(50),
    k1             VARCHAR(200),
    k2             VARCHAR(200),
    k3             VARCHAR(200),
    k4             VARCHAR(200),
    k5             VARCHAR(200),
    k6             VARCHAR(200),
    flag           INTEGER,
    personal_sabt  VARCHAR(10),
    sanad_m        INTEGER,
    date_sanad     VARCHAR(10),
    personal_sanad VARCHAR(10),
    sanad_g        INTEGER,
    typesale       VARCHAR(50),
    takhfif        BIGINT,
    sayerHazinehha BIGINT,
    PRIMARY KEY (r_year, anbar, type, sanad_no)
);

-- Document lines. flag: 1 entered, 3 valued, 2 after the valuation was
-- taken back. Amounts in ten-thousandths, quantities as doubles.
CREATE TABLE inout (
    r_year         VARCHAR(4) NOT NULL,
    anbar          INTEGER NOT NULL,
    type           INTEGER NOT NULL,
    sanad_no       INTEGER NOT NULL,
    radif          INTEGER NOT NULL,
    r_date         VARCHAR(10),
    code           BIGINT,
    sharh          VARCHAR(50),
    tedad          DOUBLE PRECISION,
    tafsil         VARCHAR(50),
    reference_code VARCHAR(10),
    fi             BIGINT,
    takhfif        BIGINT,
    maliat         BIGINT,
    sayerHazineh   BIGINT,
    mablagh_kol    BIGINT,
    fig            BIGINT,
    mablaghG       BIGINT,
    mandeh         DOUBLE PRECISION,
    moein          INTEGER,
    moeinbes       INTEGER,
    tafsilkala     INTEGER,
    flag           INTEGER,
    personal_sabt  VARCHAR(10),
    sanad_m        INTEGER,
    sanad_g        INTEGER,
    date_sanad     VARCHAR(10),
    personal_g     VARCHAR(10),
    personal_sanad VARCHAR(10),
    note           VARCHAR(200),
    k1             VARCHAR(200),
    k2             VARCHAR(200),
    k3             VARCHAR(200),
    k4             VARCHAR(200),
    k5             VARCHAR(200),
    k6             VARCHAR(200),
    T220           INTEGER,
    price_inout    BIGINT,
    priceTadil     BIGINT,
    sayerhazinehha BIGINT,
    mojodi         DOUBLE PRECISION,
    PRIMARY KEY (r_year, anbar, type, sanad_no, radif)
);
CREATE INDEX inout_item ON inout (r_year, anbar, code);
