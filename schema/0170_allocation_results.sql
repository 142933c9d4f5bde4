-- Results of the step-down overhead allocation and the break-even points of
-- the product cost price.
--
-- Quoted columns: none. Amounts are ten-thousandths of a rial (BIGINT).

-- The allocation of a year: j3 the single-sided runs and the budget side of
-- the two-sided run, j33 its actual side. A row whose receiver is its
-- sender holds the centre's own cost; every other row a share the sender
-- passed on. No key: each run replaces the year's rows.
CREATE TABLE j3 (
    r_year                        INTEGER NOT NULL,
    markaz_hazineh                VARCHAR(5) NOT NULL,
    markaz_hazineh_ersal_konandeh VARCHAR(5) NOT NULL,
    mablag                        BIGINT
);
CREATE INDEX j3_receiver ON j3 (r_year, markaz_hazineh, markaz_hazineh_ersal_konandeh, mablag);

CREATE TABLE j33 (
    r_year                        INTEGER NOT NULL,
    markaz_hazineh                VARCHAR(5) NOT NULL,
    markaz_hazineh_ersal_konandeh VARCHAR(5) NOT NULL,
    mablag                        BIGINT
);
CREATE INDEX j33_receiver ON j33 (r_year, markaz_hazineh, markaz_hazineh_ersal_konandeh, mablag);

-- Break-even points per user: quantity, total cost and revenue at it.
CREATE TABLE sarbesar (
    personal BIGINT NOT NULL,
    code     VARCHAR(14),
    tolid    DOUBLE PRECISION,
    hazineh  DOUBLE PRECISION,
    forosh   DOUBLE PRECISION
);
CREATE INDEX sarbesar_user ON sarbesar (personal);
