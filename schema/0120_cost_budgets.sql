-- Cost budgets: the centres' approved wage and overhead amounts, the budget
-- materials with their yearly and monthly prices, the products, the
-- production budget with its monthly statistics and sales, the formulation
-- of the products and the monthly material consumption per centre.
--
-- Quoted columns: none. Amounts are ten-thousandths of a rial (BIGINT),
-- quantities and times DOUBLE PRECISION. Centre codes are the five-digit
-- text of j1.markaz_hazineh, subsidiary accounts the text of moein.code.

-- Approved amount of a year per subsidiary account and centre.
CREATE TABLE bodjeh_tolid (
    r_year         INTEGER NOT NULL,
    code           VARCHAR(5) NOT NULL,
    markaz_hazineh VARCHAR(5) NOT NULL,
    mosavab        BIGINT,
    PRIMARY KEY (r_year, code, markaz_hazineh)
);

-- Budget materials: code is digits only; price is the year's unit price,
-- fi1 .. fi12 the price of the month at that position.
CREATE TABLE bodjeh_mavad (
    r_year          VARCHAR(4) NOT NULL,
    code            VARCHAR(14) NOT NULL,
    name            VARCHAR(50),
    vahed           INTEGER,
    price           BIGINT,
    fi1             BIGINT,
    fi2             BIGINT,
    fi3             BIGINT,
    fi4             BIGINT,
    fi5             BIGINT,
    fi6             BIGINT,
    fi7             BIGINT,
    fi8             BIGINT,
    fi9             BIGINT,
    fi10            BIGINT,
    fi11            BIGINT,
    fi12            BIGINT,
    moein_flow_work VARCHAR(20),
    moein_anbar_qty VARCHAR(20),
    PRIMARY KEY (r_year, code)
);

-- Products (semi-finished and finished) with their standard time per unit
-- and opening stock.
CREATE TABLE kalasanati (
    r_year        INTEGER NOT NULL,
    code          BIGINT NOT NULL,
    name          VARCHAR(100),
    unit          INTEGER,
    timeEstandard DOUBLE PRECISION,
    fqty          DOUBLE PRECISION,
    PRIMARY KEY (r_year, code)
);

-- Production budget per product and producing centre: budgeted time and
-- output, standard time per unit, cost prices, the sales budget, and per
-- month position the time used, the output and the sales.
CREATE TABLE time_jazb (
    r_year                VARCHAR(4) NOT NULL,
    code                  VARCHAR(14) NOT NULL,
    name                  VARCHAR(50),
    markaz_hazineh        VARCHAR(5) NOT NULL,
    time_bodjeh           DOUBLE PRECISION,
    tolid                 DOUBLE PRECISION,
    time_unit             DOUBLE PRECISION,
    fi                    BIGINT,
    fi_vagei              BIGINT,
    vahed                 INTEGER,
    mojodi_aval_doreh     DOUBLE PRECISION,
    frosh_pishbini_shodeh DOUBLE PRECISION,
    price_sale            BIGINT,
    olaviat               INTEGER,
    moein_flow_work       VARCHAR(20),
    moein_anbar_qty       VARCHAR(20),
    time1                 DOUBLE PRECISION,
    time2                 DOUBLE PRECISION,
    time3                 DOUBLE PRECISION,
    time4                 DOUBLE PRECISION,
    time5                 DOUBLE PRECISION,
    time6                 DOUBLE PRECISION,
    time7                 DOUBLE PRECISION,
    time8                 DOUBLE PRECISION,
    time9                 DOUBLE PRECISION,
    time10                DOUBLE PRECISION,
    time11                DOUBLE PRECISION,
    time12                DOUBLE PRECISION,
    tolid1                DOUBLE PRECISION,
    tolid2                DOUBLE PRECISION,
    tolid3                DOUBLE PRECISION,
    tolid4                DOUBLE PRECISION,
    tolid5                DOUBLE PRECISION,
    tolid6                DOUBLE PRECISION,
    tolid7                DOUBLE PRECISION,
    tolid8                DOUBLE PRECISION,
    tolid9                DOUBLE PRECISION,
    tolid10               DOUBLE PRECISION,
    tolid11               DOUBLE PRECISION,
    tolid12               DOUBLE PRECISION,
    sa1                   DOUBLE PRECISION,
    sa2                   DOUBLE PRECISION,
    sa3                   DOUBLE PRECISION,
    sa4                   DOUBLE PRECISION,
    sa5                   DOUBLE PRECISION,
    sa6                   DOUBLE PRECISION,
    sa7                   DOUBLE PRECISION,
    sa8                   DOUBLE PRECISION,
    sa9                   DOUBLE PRECISION,
    sa10                  DOUBLE PRECISION,
    sa11                  DOUBLE PRECISION,
    sa12                  DOUBLE PRECISION,
    ps1                   BIGINT,
    ps2                   BIGINT,
    ps3                   BIGINT,
    ps4                   BIGINT,
    ps5                   BIGINT,
    ps6                   BIGINT,
    ps7                   BIGINT,
    ps8                   BIGINT,
    ps9                   BIGINT,
    ps10                  BIGINT,
    ps11                  BIGINT,
    ps12                  BIGINT,
    PRIMARY KEY (r_year, code, markaz_hazineh)
);

-- Kinds of formulation lines.
CREATE TABLE type_kala (
    code VARCHAR(1) NOT NULL PRIMARY KEY,
    name VARCHAR(50)
);
INSERT INTO type_kala (code, name) VALUES ('0', 'نيمه ساخته');
INSERT INTO type_kala (code, name) VALUES ('1', 'ماده اوليه');

-- Formulation: the components of one unit of a product, numbered per
-- product by line_no (a component may appear more than once). type_kala
-- "0" names a product, "1" a budget material.
CREATE TABLE mavad_masrafi (
    r_year       VARCHAR(4) NOT NULL,
    code_mahsool VARCHAR(14) NOT NULL,
    line_no      INTEGER NOT NULL,
    type_kala    VARCHAR(1),
    code         VARCHAR(14),
    name         VARCHAR(50),
    vahed        INTEGER,
    fi           BIGINT,
    meghdar      DOUBLE PRECISION,
    pert         DOUBLE PRECISION,
    fi_vagei     BIGINT,
    PRIMARY KEY (r_year, code_mahsool, line_no)
);
CREATE INDEX mavad_masrafi_component ON mavad_masrafi (r_year, code);

-- Material consumed per centre in the month at each position.
CREATE TABLE masrafi_mavad_dar_markaze_hazineh (
    r_year         INTEGER NOT NULL,
    code           VARCHAR(14) NOT NULL,
    markaz_hazineh VARCHAR(5) NOT NULL,
    m1             DOUBLE PRECISION,
    m2             DOUBLE PRECISION,
    m3             DOUBLE PRECISION,
    m4             DOUBLE PRECISION,
    m5             DOUBLE PRECISION,
    m6             DOUBLE PRECISION,
    m7             DOUBLE PRECISION,
    m8             DOUBLE PRECISION,
    m9             DOUBLE PRECISION,
    m10            DOUBLE PRECISION,
    m11            DOUBLE PRECISION,
    m12            DOUBLE PRECISION,
    PRIMARY KEY (r_year, code, markaz_hazineh)
);
