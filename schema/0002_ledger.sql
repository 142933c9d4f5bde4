-- General ledger: voucher heads and lines, voucher types, deleted-voucher
-- list, follow-up rows, the chart of accounts (general, subsidiary and
-- detail accounts with detail groups), the account tree cache and the check
-- list shared with inventory valuation.
--
-- Quoted columns: none.
--
-- The fiscal year is VARCHAR(4) in voucher and chart tables and INTEGER in
-- TreeHesabyear and tafsily_for_moein. Money columns are BIGINT in
-- ten-thousandths of a rial; quantities are DOUBLE PRECISION.
-- User codes written as text are VARCHAR(20): a user code is a 64-bit
-- integer and its text never exceeds 20 characters.

-- Voucher heads. flag: '1' issued, '2' temporary, '3' confirmed, '4' final.
CREATE TABLE list_asnad (
    r_year            VARCHAR(4) NOT NULL,
    sanad_no          INTEGER NOT NULL,
    flag              VARCHAR(1),
    r_date            VARCHAR(10),
    personal_sabt     VARCHAR(20),
    sanad1            INTEGER,
    sanad2            VARCHAR(6),
    personal          VARCHAR(20),
    date_gatei_kardan VARCHAR(10),
    type_sanad        INTEGER,
    sharh             VARCHAR(100),
    premission        INTEGER,
    PRIMARY KEY (r_year, sanad_no)
);

-- The day's voucher of the sub-ledgers and the books select heads by date.
CREATE INDEX IF NOT EXISTS list_asnad_year_date ON list_asnad (r_year, r_date);

-- Voucher lines. Detail codes are five digits, '00000' for none.
-- id is allocated by the program as the largest plus one.
CREATE TABLE mas_doc (
    r_year        VARCHAR(4) NOT NULL,
    sanad_no      INTEGER NOT NULL,
    radif         INTEGER NOT NULL,
    r_date        VARCHAR(10),
    tafsily       VARCHAR(5),
    moein         VARCHAR(5),
    name          VARCHAR(100),
    bedehkar      BIGINT,
    bestankar     BIGINT,
    most_no       VARCHAR(53),
    flag          VARCHAR(1),
    type_sanad    INTEGER,
    sanad_1       INTEGER,
    sanad_2       VARCHAR(6),
    personal_sabt VARCHAR(20),
    date_sabt     TIMESTAMP,
    sarresid      VARCHAR(10),
    kind          INTEGER,
    sanad_eslah   INTEGER,
    radif_eslah   INTEGER,
    date_eslah    VARCHAR(10),
    tafsily2      VARCHAR(10),
    tafsily3      VARCHAR(10),
    qty_bed       DOUBLE PRECISION,
    qty_bes       DOUBLE PRECISION,
    engheza       VARCHAR(10),
    checked       BOOLEAN,
    note          VARCHAR(50),
    atf1          VARCHAR(50),
    T220          INTEGER,
    id            BIGINT,
    PRIMARY KEY (r_year, sanad_no, radif)
);

CREATE UNIQUE INDEX IF NOT EXISTS mas_doc_id ON mas_doc (id);

-- Sums over a year by subsidiary account (by general account through a
-- range on moein) and by account path (subsidiary + level-1 detail), with
-- state, date and voucher type as conditions: trial balances, account
-- inquiry, account and subsidiary cards, statements. Covers those sums.
CREATE INDEX IF NOT EXISTS mas_doc_path_sums
    ON mas_doc (r_year, moein, tafsily, flag, r_date, type_sanad, bedehkar, bestankar);

-- Sums by detail account across subsidiaries: detail-account inquiry,
-- detail cards, detail trial balance grouped by detail account.
CREATE INDEX IF NOT EXISTS mas_doc_tafsily_sums
    ON mas_doc (r_year, tafsily, moein, flag, r_date, bedehkar, bestankar);

-- Voucher types. Reserved: 0 ordinary, 1 posted by the sub-ledgers,
-- 98 opening, 99 closing.
CREATE TABLE type_sanad (
    code  INTEGER NOT NULL PRIMARY KEY,
    sharh VARCHAR(50)
);

-- One row per deleted voucher; dateDelete holds the time of day only.
CREATE TABLE sanadDelete (
    personal   VARCHAR(50),
    dateDelete TIMESTAMP,
    r_year     INTEGER,
    sanad_no   INTEGER,
    r_date     VARCHAR(10)
);

-- Per-user follow-up rows, one per user and detail account; entekhab is
-- non-blank for a chosen row.
CREATE TABLE sms (
    opcode   BIGINT NOT NULL,
    tafsily  INTEGER NOT NULL,
    name     VARCHAR(100),
    bed      BIGINT,
    bes      BIGINT,
    man      BIGINT,
    datebed  VARCHAR(10),
    datebes  VARCHAR(10),
    smstxt   VARCHAR(1000),
    tel      VARCHAR(50),
    entekhab VARCHAR(1),
    PRIMARY KEY (opcode, tafsily)
);

-- General accounts per fiscal year. mahiat (nature): 1 none, 2 debit during
-- the period, 3 credit during the period, 4 debit at its end, 5 credit at
-- its end.
CREATE TABLE kol (
    r_year     VARCHAR(4) NOT NULL,
    code       VARCHAR(2) NOT NULL,
    kol        VARCHAR(50),
    bedehkar   BIGINT,
    bestankar  BIGINT,
    flag       BOOLEAN,
    premission INTEGER,
    TYPE_KOL   INTEGER,
    mahiat     INTEGER,
    PRIMARY KEY (r_year, code)
);

-- Types of general accounts; code 2 is the permanent accounts.
CREATE TABLE type_kol (
    code INTEGER NOT NULL PRIMARY KEY,
    name VARCHAR(50)
);

-- Types of subsidiary accounts, matched with cost-centre types.
CREATE TABLE type_moein (
    code INTEGER NOT NULL PRIMARY KEY,
    name VARCHAR(50)
);

-- Expense kinds of subsidiary accounts: 1 direct wages, 2 overhead.
CREATE TABLE type_hazineh (
    code INTEGER NOT NULL PRIMARY KEY,
    name VARCHAR(50)
);

-- Further account-type lookup, opened at start-up; nothing reads its rows.
CREATE TABLE type_hesab (
    code INTEGER NOT NULL PRIMARY KEY,
    name VARCHAR(50)
);

-- Account tree cache: general accounts, subsidiary accounts and the account
-- paths used by the year's voucher lines. Sums and balances are filled by
-- the balance correction only.
CREATE TABLE TreeHesabyear (
    r_year INTEGER NOT NULL,
    child  VARCHAR(50) NOT NULL,
    parent VARCHAR(50),
    name   VARCHAR(100),
    bed    BIGINT,
    bes    BIGINT,
    bed1   VARCHAR(50),
    bes1   VARCHAR(50),
    bedm   BIGINT,
    besm   BIGINT,
    bed2   VARCHAR(50),
    bes2   VARCHAR(50),
    PRIMARY KEY (r_year, child)
);

-- Subsidiary accounts per fiscal year; code is the general code followed by
-- two own digits. The label columns (mdes, mdes2, qty_bed, qty_bes) switch
-- on the matching fields of voucher lines.
CREATE TABLE moein (
    r_year         VARCHAR(4) NOT NULL,
    code           VARCHAR(5) NOT NULL,
    moein          VARCHAR(50),
    bedehkar       BIGINT,
    bestankar      BIGINT,
    flag           BOOLEAN,
    mdes           VARCHAR(50),
    damaneh1_start VARCHAR(5),
    damaneh1_end   VARCHAR(5),
    damaneh2_start VARCHAR(5),
    damaneh2_end   VARCHAR(5),
    premission     INTEGER,
    sarresid       VARCHAR(15),
    type_moein     INTEGER,
    bodjeh         BIGINT,
    vaghei         BIGINT,
    qty_bed        VARCHAR(50),
    qty_bes        VARCHAR(50),
    type_hazineh   INTEGER,
    mahiat         INTEGER,
    engheza        BOOLEAN,
    checked        BOOLEAN,
    mdes2          VARCHAR(50),
    daryaft        BOOLEAN,
    pardakht       BOOLEAN,
    PRIMARY KEY (r_year, code)
);

-- Detail groups allowed per subsidiary account, level (sath 1 to 3) and
-- fiscal year.
CREATE TABLE tafsily_for_moein (
    moein   VARCHAR(10) NOT NULL,
    sath    INTEGER NOT NULL,
    tafsily INTEGER NOT NULL,
    r_year  INTEGER NOT NULL,
    PRIMARY KEY (r_year, moein, sath, tafsily)
);

-- Detail groups (not bound to a fiscal year) with their code range.
CREATE TABLE tafgroup (
    code   VARCHAR(1) NOT NULL PRIMARY KEY,
    name   VARCHAR(50),
    ftafno VARCHAR(5),
    ltafno VARCHAR(5)
);

-- Detail accounts per fiscal year. price is a product's last weighbridge
-- sale price.
CREATE TABLE accountent (
    code       INTEGER NOT NULL,
    r_year     VARCHAR(4) NOT NULL,
    name       VARCHAR(100),
    tafgroup   VARCHAR(1),
    acc_group  VARCHAR(1),
    falg       BOOLEAN,
    premission INTEGER,
    price      BIGINT,
    PRIMARY KEY (r_year, code)
);

-- Check list shared by the voucher control (which empties it whole and
-- writes sanad_no, radif and note) and inventory valuation (rows per
-- warehouse; error is the problem class). sanad_no and radif are wide
-- enough for any voucher or document number and line number.
CREATE TABLE error (
    anbar    INTEGER,
    type     VARCHAR(50),
    sanad_no VARCHAR(10),
    radif    VARCHAR(10),
    code     VARCHAR(50),
    kala     VARCHAR(100),
    note     VARCHAR(50),
    error    INTEGER
);
