-- Ledger reporting: work tables of the trial balances, the turnover summary,
-- the legal books and the day-count reports, and the day-count definitions.
--
-- Quoted columns: none.
--
-- Money columns are BIGINT in ten-thousandths of a rial. Per-user rows are
-- keyed by the user's code (BIGINT where the column is an integer).

-- General trial balance, one row per user and general account.
-- bede/bese opening voucher, bedg/besg before the period, bedt/best the
-- period, bedm/besm the balance on its side.
CREATE TABLE kol_ (
    personal BIGINT NOT NULL,
    code     INTEGER NOT NULL,
    kol      VARCHAR(200),
    mahiat   INTEGER,
    bede     BIGINT,
    bese     BIGINT,
    bedg     BIGINT,
    besg     BIGINT,
    bedt     BIGINT,
    best     BIGINT,
    bedm     BIGINT,
    besm     BIGINT,
    PRIMARY KEY (personal, code)
);

-- Subsidiary trial balance, one row per user and subsidiary account;
-- mahiat is the nature of the account's general account.
CREATE TABLE moein_ (
    personal BIGINT NOT NULL,
    code     INTEGER NOT NULL,
    moein    VARCHAR(200),
    mahiat   INTEGER,
    bede     BIGINT,
    bese     BIGINT,
    bedg     BIGINT,
    besg     BIGINT,
    bedt     BIGINT,
    best     BIGINT,
    bedm     BIGINT,
    besm     BIGINT,
    PRIMARY KEY (personal, code)
);

-- Account paths of a fiscal year (four-digit subsidiary code followed by
-- the five-digit detail code) with the work columns of the detail trial
-- balance, shared by all users of the year.
CREATE TABLE tafsily (
    r_year    VARCHAR(4) NOT NULL,
    code      VARCHAR(9) NOT NULL,
    tafsil    VARCHAR(100),
    bedehkar  BIGINT,
    bestankar BIGINT,
    flag      BOOLEAN,
    bed_eft   BIGINT,
    bes_eft   BIGINT,
    bed_1     BIGINT,
    bes_1     BIGINT,
    bed_2     BIGINT,
    bes_2     BIGINT,
    m_bed     BIGINT,
    m_bes     BIGINT,
    PRIMARY KEY (r_year, code)
);

-- Turnover summary, shared by all users; a general account may appear once
-- from the debit run and once from the credit run.
CREATE TABLE kol_movaghat (
    code      VARCHAR(2),
    name      VARCHAR(100),
    bedehkar  BIGINT,
    bestankar BIGINT
);

-- Legal journal, shared by all users; daftar_kol is the ledger page on
-- which the line was posted.
CREATE TABLE roznameh (
    radif      INTEGER,
    roz        INTEGER,
    mah        INTEGER,
    sanad_no   INTEGER,
    vazeiat    VARCHAR(1),
    kol        VARCHAR(7),
    moein      VARCHAR(7),
    tafsily    VARCHAR(7),
    name       VARCHAR(100),
    bedehkar   BIGINT,
    bestankar  BIGINT,
    daftar_kol INTEGER,
    page       INTEGER
);

-- General-ledger book, shared by all users; tashkis is the side of the
-- running balance.
CREATE TABLE daftar_kol (
    kol             VARCHAR(7),
    roz             INTEGER,
    mah             INTEGER,
    daftar_roznameh INTEGER,
    name            VARCHAR(100),
    bedehkar        BIGINT,
    bestankar       BIGINT,
    tashkis         VARCHAR(2),
    mandeh          BIGINT,
    page            INTEGER
);

-- Pages of the legal books to print.
CREATE TABLE pageOfdaftar (
    page INTEGER
);

-- Day-count report definitions; kind: 1 voucher date, 2 due date,
-- 3 expiry date.
CREATE TABLE calenderreport (
    code INTEGER NOT NULL PRIMARY KEY,
    name VARCHAR(50),
    kind INTEGER
);

-- Lines of a day-count report; type: 1 debit, 2 credit, 3 debit - credit.
CREATE TABLE subcalenderreport (
    codeR  INTEGER NOT NULL,
    radif  INTEGER NOT NULL,
    name   VARCHAR(50),
    moein  VARCHAR(200),
    type   INTEGER,
    PRIMARY KEY (codeR, radif)
);

-- Per-user rows of the day-count grid: one per month and report line.
CREATE TABLE month_m (
    personal BIGINT NOT NULL,
    code     INTEGER NOT NULL,
    radif    INTEGER NOT NULL,
    name     VARCHAR(15),
    sharh    VARCHAR(50),
    moein    VARCHAR(200),
    PRIMARY KEY (personal, code, radif)
);

-- Day numbers 1 to 31 for the vertical day-count layout.
CREATE TABLE roz (
    roz INTEGER NOT NULL PRIMARY KEY
);
