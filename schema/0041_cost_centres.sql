-- Cost centres of a fiscal year, their allocation bases and the allocation
-- quantities between them.
--
-- Quoted columns: none.

-- Allocation bases. Code 0 passes nothing on: the centre only absorbs.
CREATE TABLE mabnaye_tashim (
    code INTEGER NOT NULL PRIMARY KEY,
    name VARCHAR(50)
);

-- Cost centres per year: markaz_hazineh is the centre's detail-account code
-- as five-digit text; type_tashim its allocation basis (empty or 0: it only
-- absorbs); olaviat its priority in the step-down allocation; type_moein
-- 2 service, 3 production, 5 administrative.
CREATE TABLE j1 (
    r_year                      INTEGER NOT NULL,
    markaz_hazineh              VARCHAR(5) NOT NULL,
    type_tashim                 INTEGER,
    olaviat                     INTEGER,
    type_moein                  INTEGER,
    moein_jazb_or_tashim_sarbar VARCHAR(20),
    PRIMARY KEY (r_year, markaz_hazineh)
);

-- Allocation quantities: per year, sending centre and absorbing centre the
-- budgeted quantity of the sender's basis (meghdar) and the actual quantity
-- of each month position (m1 .. m12), in ten-thousandths; olaviat copies
-- the absorber's priority.
CREATE TABLE j4 (
    r_year                       INTEGER NOT NULL,
    markaz_hazineh               VARCHAR(5) NOT NULL,
    markaz_hazineh_jazb_konandeh VARCHAR(5) NOT NULL,
    meghdar                      BIGINT,
    m1                           BIGINT,
    m2                           BIGINT,
    m3                           BIGINT,
    m4                           BIGINT,
    m5                           BIGINT,
    m6                           BIGINT,
    m7                           BIGINT,
    m8                           BIGINT,
    m9                           BIGINT,
    m10                          BIGINT,
    m11                          BIGINT,
    m12                          BIGINT,
    olaviat                      INTEGER,
    PRIMARY KEY (r_year, markaz_hazineh, markaz_hazineh_jazb_konandeh)
);
CREATE INDEX j4_absorber ON j4 (r_year, markaz_hazineh_jazb_konandeh);

INSERT INTO mabnaye_tashim (code, name) VALUES (0, 'جذب کننده سربار');
INSERT INTO mabnaye_tashim (code, name) VALUES (1, 'ساعت کار مستقيم');
INSERT INTO mabnaye_tashim (code, name) VALUES (2, 'ساعت کار ماشين');
INSERT INTO mabnaye_tashim (code, name) VALUES (3, 'تعداد پرسنل');
INSERT INTO mabnaye_tashim (code, name) VALUES (4, 'متراژ');
INSERT INTO mabnaye_tashim (code, name) VALUES (5, 'مقدار توليد');
INSERT INTO mabnaye_tashim (code, name) VALUES (6, 'کيلووات ساعت برق مصرفي');
