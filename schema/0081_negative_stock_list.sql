-- The negative-stock list of each user: the movements of one item over the
-- year, with the stock after each, as the last check of a line found them.
-- personal is the user's code; m below zero marks the problem.
--
-- Quoted columns: none.

CREATE TABLE mojodi_error (
    personal BIGINT NOT NULL,
    type_    INTEGER,
    sanad_no INTEGER,
    radif    INTEGER,
    r_date   VARCHAR(10),
    v        DOUBLE PRECISION,
    s        DOUBLE PRECISION,
    m        DOUBLE PRECISION
);
CREATE INDEX mojodi_error_personal ON mojodi_error (personal);
