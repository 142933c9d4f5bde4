-- Application core: settings, report hand-over row, workstation sessions,
-- access rights, users, companies and fiscal years, persons, and the
-- financial-statement lists that the cost data module opens at start-up.
--
-- Quoted columns (reserved words; application code must quote them too):
--   arm."no"
--
-- Money columns are BIGINT in ten-thousandths of a rial.
-- User codes (T110.nacode) are 64-bit integers: every integer column that
-- holds a user code is BIGINT.

-- The single settings row. Accounts and detail groups are stored as typed.
CREATE TABLE setting (
    k                             VARCHAR(1) NOT NULL PRIMARY KEY,
    sanad                         BOOLEAN,
    time_entegal                  DOUBLE PRECISION,
    isTreeShow                    BOOLEAN,
    showLogo                      BOOLEAN,
    residegi                      BOOLEAN,
    drive                         VARCHAR(100),
    month_end                     VARCHAR(5),
    daryafti                      VARCHAR(100),
    pardakht                      VARCHAR(100),
    dar_rah                       VARCHAR(100),
    asnad_pardakhtani             VARCHAR(100),
    dar_jaryane_vosol             VARCHAR(100),
    tankah                        VARCHAR(100),
    m_tankhah                     VARCHAR(1000),
    m_bank                        VARCHAR(1000),
    m_hazineh                     VARCHAR(1000),
    m_hesab_pardakhtani           VARCHAR(1000),
    m_hesab_daryaftani            VARCHAR(1000),
    m_asnad_pardakhtani           VARCHAR(1000),
    m_asnad_daryaftani            VARCHAR(1000),
    m_asnad_darjaryan_vosool      VARCHAR(1000),
    m_asnad_mashkook_vosool       VARCHAR(1000),
    pagedaftarroznameh            INTEGER,
    pagedaftarkol                 INTEGER,
    typedaftarnevisi              INTEGER,
    ControlJabejaeiDate           BOOLEAN,
    markaze_hazineh               VARCHAR(2),
    personal                      VARCHAR(2),
    hagighi                       VARCHAR(2),
    bank                          VARCHAR(2),
    projectTafsilyGroup           INTEGER,
    mahsooltafsilygroup           INTEGER,
    mavadtafsilygroup             INTEGER,
    drivertafgroup                INTEGER,
    Amvaltafgroup                 VARCHAR(50),
    paygiri                       VARCHAR(200),
    comport                       VARCHAR(50),
    tax                           DOUBLE PRECISION,
    factorForosh                  VARCHAR(50),
    hesabdaryafti                 VARCHAR(50),
    forosh                        VARCHAR(50),
    taxdaryafti                   VARCHAR(50),
    sandogh                       VARCHAR(50),
    takhfifforosh                 VARCHAR(50),
    Daramad                       INTEGER,
    takfifDaramad                 INTEGER,
    bedehkarSayerHazinehhaFactor  INTEGER,
    bestankarSayerHazinehhaFactor INTEGER,
    sandoghDaryaft                INTEGER,
    bankDaryaft                   INTEGER,
    asnadDaryaft                  INTEGER,
    hesabDaryaft                  INTEGER,
    sandoghPardakht               INTEGER,
    bankPardakht                  INTEGER,
    asnadPardakht                 INTEGER,
    hesabPardakht                 INTEGER,
    mojodimavad                   INTEGER,
    taxpardakhti                  INTEGER,
    takfifkharid                  INTEGER,
    T220ServerName                VARCHAR(200),
    T220DatabaseName              VARCHAR(200),
    tt220Select                   BOOLEAN,
    -- Code asked for before the hidden edit modes of the voucher-line grids
    -- and before the price-list import.
    access_code                   VARCHAR(20) DEFAULT '36079945831'
);

-- Report hand-over row, one per user: free text parameters for templates.
CREATE TABLE entegal (
    personel BIGINT NOT NULL PRIMARY KEY,
    a   VARCHAR(100),
    b   VARCHAR(50),
    c   VARCHAR(50),
    d   VARCHAR(50),
    e   VARCHAR(50),
    f   VARCHAR(50),
    g   VARCHAR(50),
    h   VARCHAR(50),
    i   VARCHAR(50),
    j   VARCHAR(50),
    k   VARCHAR(50),
    l   VARCHAR(50),
    m   VARCHAR(50),
    n   VARCHAR(50),
    o   VARCHAR(50),
    p   VARCHAR(50),
    q   VARCHAR(50),
    r   VARCHAR(50),
    s   VARCHAR(50),
    t   VARCHAR(50),
    u   VARCHAR(50),
    v   VARCHAR(50),
    w   VARCHAR(50),
    x   VARCHAR(50),
    y   VARCHAR(50),
    z   VARCHAR(50),
    aa  VARCHAR(50),
    ab  VARCHAR(50),
    ac  VARCHAR(50),
    b1  VARCHAR(50),
    b2  VARCHAR(50),
    b3  VARCHAR(50),
    b4  VARCHAR(50),
    b5  VARCHAR(50),
    b6  VARCHAR(50),
    b7  VARCHAR(50),
    b8  VARCHAR(50),
    b9  VARCHAR(50),
    b10 VARCHAR(50),
    b11 VARCHAR(50),
    b12 VARCHAR(50),
    b13 VARCHAR(50),
    b14 VARCHAR(50),
    b15 VARCHAR(50),
    b16 VARCHAR(50),
    b17 VARCHAR(50),
    b18 VARCHAR(50),
    b19 VARCHAR(50),
    b20 VARCHAR(50),
    b21 VARCHAR(300)
);

-- Logged-in workstations, keyed by the workstation's address list.
CREATE TABLE pi_on (
    name         VARCHAR(500),
    pi_no        VARCHAR(500) NOT NULL PRIMARY KEY,
    start_date   VARCHAR(40),
    time_start   TIMESTAMP,
    time_refresh TIMESTAMP,
    active       BOOLEAN,
    user_name    VARCHAR(50)
);

-- Registered windows; codes start at 112.
CREATE TABLE FormList (
    Fcode   INTEGER NOT NULL PRIMARY KEY,
    name    VARCHAR(50),
    caption VARCHAR(200)
);

-- Guarded operations of a window; numbers start at 11 per window.
CREATE TABLE OperationList (
    Fcode   INTEGER NOT NULL,
    bcode   INTEGER NOT NULL,
    name    VARCHAR(50),
    caption VARCHAR(200),
    PRIMARY KEY (Fcode, bcode)
);

-- Rights of users. ocode is a right code of digits: form code followed by
-- operation number, or "999" followed by a menu item's digits. Several rows
-- may exist for one user and code (the first one found decides).
CREATE TABLE OpAccess (
    opcode BIGINT,
    ocode  VARCHAR(60),
    lcode  INTEGER,
    flag   BOOLEAN
);

-- Default rights of an access grade, copied to a user when the user is saved.
CREATE TABLE defaultAccess (
    AGcode INTEGER,
    Ocode  VARCHAR(60),
    flag   BOOLEAN
);

-- Menu tree of the main window, rebuilt at every login.
CREATE TABLE TreeTable (
    parent     VARCHAR(50),
    child      VARCHAR(50) NOT NULL PRIMARY KEY,
    name       VARCHAR(200),
    n_parent   INTEGER,
    n_child    INTEGER,
    personal   BIGINT,
    permission VARCHAR(10)
);

-- Users. Names and user names are stored scrambled, the password as a hash.
CREATE TABLE T110 (
    nacode     BIGINT NOT NULL PRIMARY KEY,
    ffname     VARCHAR(500),
    llname     VARCHAR(500),
    Fname      VARCHAR(500),
    Lname      VARCHAR(500),
    premission INTEGER,
    Lcode      BIGINT
);

-- Access grades; grade 0 is the senior manager.
CREATE TABLE AccessGrade (
    code INTEGER NOT NULL PRIMARY KEY,
    name VARCHAR(50)
);

CREATE TABLE company (
    CoId                INTEGER NOT NULL PRIMARY KEY,
    name                VARCHAR(50),
    last_name           VARCHAR(50),
    address             VARCHAR(100),
    telephone           VARCHAR(20),
    fax                 VARCHAR(20),
    panevis             VARCHAR(100),
    saite               VARCHAR(20),
    nacode              VARCHAR(50),
    CEO                 VARCHAR(50),
    financialManagement VARCHAR(50),
    accountingChief     VARCHAR(50),
    onvan               VARCHAR(20),
    type                VARCHAR(3),
    m_company           VARCHAR(20)
);

-- Company logos, one row per company ("no" = CoId).
CREATE TABLE arm (
    "no" INTEGER NOT NULL PRIMARY KEY,
    arm  {BLOB}
);

-- Default chart templates offered when a company's first year is made.
CREATE TABLE CoDefault (
    name VARCHAR(50)
);

-- Fiscal years: one code sequence for all companies.
CREATE TABLE r_year (
    r_year     INTEGER NOT NULL PRIMARY KEY,
    CoId       INTEGER,
    sharh      VARCHAR(50),
    start_date VARCHAR(10),
    end_date   VARCHAR(10)
);

-- Months of a fiscal year: calendar month code and position in the year.
CREATE TABLE month (
    r_year   INTEGER NOT NULL,
    code     INTEGER NOT NULL,
    name     VARCHAR(15),
    no_month INTEGER,
    PRIMARY KEY (r_year, code)
);

-- Persons register: contact data of a detail account within a year.
CREATE TABLE acc (
    r_year      INTEGER NOT NULL,
    code        INTEGER NOT NULL,
    name        VARCHAR(50),
    lastName    VARCHAR(50),
    tel         VARCHAR(50),
    mobile      VARCHAR(50),
    email       VARCHAR(100),
    postalCode  VARCHAR(200),
    address     VARCHAR(200),
    nacode      VARCHAR(50),
    sn          VARCHAR(50),
    facePicture {BLOB},
    snPicture   {BLOB},
    PRIMARY KEY (r_year, code)
);

-- Financial statements. The list ships with the database and is never
-- edited by the program; statement -1 holds the management-cost formulas
-- read by the product cost price.
CREATE TABLE list_sorathaye_mali (
    code INTEGER NOT NULL PRIMARY KEY,
    name VARCHAR(50)
);

-- Rows of a statement. sum_radif true: the formula names general and
-- subsidiary accounts; false: it names earlier rows of the same statement.
CREATE TABLE rize_sorat_mali (
    code_sorat_mali INTEGER NOT NULL,
    radif           INTEGER NOT NULL,
    name            VARCHAR(100),
    zarib           INTEGER,
    formol          VARCHAR(300),
    r_right         BOOLEAN,
    r_left          BOOLEAN,
    sum_radif       BOOLEAN,
    PRIMARY KEY (code_sorat_mali, radif)
);

-- Per-user work lines of a computed statement. r_year, r_last_year, l_year
-- and l_last_year hold amounts as text, not fiscal-year codes. The formula
-- columns take a statement row's formula whole (up to 300 characters).
CREATE TABLE sorat_mali (
    perssonal    TEXT NOT NULL,
    radif        INTEGER NOT NULL,
    r_is_radif   BOOLEAN,
    r_sharh      VARCHAR(100),
    r_formola    VARCHAR(300),
    r_last_year  VARCHAR(50),
    r_year       VARCHAR(50),
    l_is_radif   BOOLEAN,
    l_sharh      VARCHAR(100),
    l_formola    VARCHAR(300),
    l_last_year  VARCHAR(50),
    l_year       VARCHAR(50),
    r_radif      INTEGER,
    l_radif      INTEGER,
    r_sharh1     VARCHAR(100),
    r_formola1   VARCHAR(300),
    r_last_year1 VARCHAR(50),
    r_year1      VARCHAR(50),
    l_sharh1     VARCHAR(100),
    l_formola1   VARCHAR(300),
    l_last_year1 VARCHAR(50),
    l_year1      VARCHAR(50),
    PRIMARY KEY (perssonal, radif)
);
