-- Sales invoices: the note columns of each fiscal year and the sale types.
-- factorsetting: the label (note1..note6, empty for an unused column) and
-- the kind (type1..type6) of the six note columns of invoice lines: "N" a
-- number, "D" a date, "T" followed by a comma list of detail groups, any
-- other text free text. typeForosh ships with the database and the program
-- never writes it; invoices read its code and name only.
--
-- Quoted columns: none.

CREATE TABLE factorsetting (
    r_year INTEGER NOT NULL PRIMARY KEY,
    note1  VARCHAR(50),
    note2  VARCHAR(50),
    note3  VARCHAR(50),
    note4  VARCHAR(50),
    note5  VARCHAR(50),
    note6  VARCHAR(50),
    type1  VARCHAR(50),
    type2  VARCHAR(50),
    type3  VARCHAR(50),
    type4  VARCHAR(50),
    type5  VARCHAR(50),
    type6  VARCHAR(50)
);

CREATE TABLE typeForosh (
    code      INTEGER NOT NULL PRIMARY KEY,
    name      VARCHAR(50),
    Tax       DOUBLE PRECISION,
    maxTakfif DOUBLE PRECISION,
    Bahreh    DOUBLE PRECISION
);

INSERT INTO typeForosh (code, name, Tax, maxTakfif, Bahreh) VALUES (1, 'نقدی', 0, 0, 0);
INSERT INTO typeForosh (code, name, Tax, maxTakfif, Bahreh) VALUES (2, 'نسیه', 0, 0, 0);
INSERT INTO typeForosh (code, name, Tax, maxTakfif, Bahreh) VALUES (3, 'چکی', 0, 0, 0);

-- The combined sales report filters the lines by date and the heads by
-- buyer.
CREATE INDEX factor_date ON factor (r_year, r_date);
CREATE INDEX listfactor_buyer ON listfactor (r_year, tafsil);
