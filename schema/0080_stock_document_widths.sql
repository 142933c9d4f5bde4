-- Stock documents: user codes as wide as everywhere else (a user code is a
-- 64-bit integer, up to 20 digits as text), and the indexes the documents
-- read by: an item's lines of a year by date (the negative-stock replay
-- reads them whole from this index) and the document numbers of a type.
--
-- Quoted columns: none.

{PG} ALTER TABLE list_inout ALTER COLUMN personal_sabt TYPE VARCHAR(20);
{PG} ALTER TABLE list_inout ALTER COLUMN personal_sanad TYPE VARCHAR(20);
{PG} ALTER TABLE inout ALTER COLUMN personal_sabt TYPE VARCHAR(20);
{PG} ALTER TABLE inout ALTER COLUMN personal_g TYPE VARCHAR(20);
{PG} ALTER TABLE inout ALTER COLUMN personal_sanad TYPE VARCHAR(20);

CREATE INDEX inout_item_date ON inout (r_year, anbar, code, r_date, type, sanad_no, radif, tedad);
CREATE INDEX list_inout_date ON list_inout (r_year, anbar, type, r_date);
