-- Purchase requests: heads per fiscal year and warehouse (flag "1" issued,
-- "2" approved, "3" purchased), their lines with the requested, approved
-- and received quantities, and each warehouse's request settings (requester
-- groups as a comma-separated code list, the requester caption, whether a
-- line needs a reference). Item codes of lines are text of up to 14 digits.
--
-- Quoted columns: none.

CREATE TABLE list_order (
    r_year INTEGER NOT NULL,
    anbar  INTEGER NOT NULL,
    r_no   INTEGER NOT NULL,
    r_date VARCHAR(10),
    flag   VARCHAR(1),
    PRIMARY KEY (r_year, anbar, r_no)
);

CREATE TABLE t_order (
    r_year                 INTEGER NOT NULL,
    anbar                  INTEGER NOT NULL,
    r_no                   INTEGER NOT NULL,
    radif                  INTEGER NOT NULL,
    code                   VARCHAR(14),
    name                   VARCHAR(100),
    mahal                  INTEGER,
    tedad_darkhasti        DOUBLE PRECISION,
    atf                    VARCHAR(50),
    note                   VARCHAR(100),
    personal               VARCHAR(20),
    tedad_taeid_shodeh     DOUBLE PRECISION,
    sign_personal          VARCHAR(20),
    sign_date              VARCHAR(10),
    tedad_kharidari_shodeh DOUBLE PRECISION,
    PRIMARY KEY (r_year, anbar, r_no, radif)
);
CREATE INDEX t_order_item ON t_order (r_year, anbar, r_no, code);

CREATE TABLE t_order_setting (
    anbar    INTEGER NOT NULL PRIMARY KEY,
    t_order  BOOLEAN,
    tafgroup VARCHAR(50),
    sharh    VARCHAR(50),
    atf      BOOLEAN
);
