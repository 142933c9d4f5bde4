-- Standard prices: per fiscal year, warehouse, invoice-style document type
-- and item, one price for each of the type's three price cases (money in
-- ten-thousandths).
--
-- Quoted columns: none.

CREATE TABLE price_kala (
    r_year INTEGER NOT NULL,
    anbar  INTEGER NOT NULL,
    type   INTEGER NOT NULL,
    code   BIGINT NOT NULL,
    price1 BIGINT,
    price2 BIGINT,
    price3 BIGINT,
    PRIMARY KEY (r_year, anbar, type, code)
);
