-- Product formulas: the materials one unit of a product consumes, each with
-- the warehouse it is issued from. Not year-bound; one row per product and
-- material code.
--
-- Quoted columns: none.

CREATE TABLE formulaMahsool (
    anbarMahsool INTEGER NOT NULL,
    CodeMahsool  BIGINT NOT NULL,
    AnbarMavad   INTEGER,
    codeMavad    BIGINT NOT NULL,
    qty          DOUBLE PRECISION,
    PRIMARY KEY (anbarMahsool, CodeMahsool, codeMavad)
);
