-- The reports read a year's lines from the line table's covering indexes
-- alone (index-only reads) on pages PostgreSQL knows to hold no row version
-- any reader might not see; a page written to since the last vacuum is read
-- beside its index entries. The server vacuums a table by itself once a
-- fifth of its rows changed or were added since: for a line table of two
-- years (two million lines) that is 400,000 lines, about a hundred working
-- days of an office's vouchers, or two bulk confirmations of 20,000
-- vouchers. Until then every report of the current year read its recent
-- lines twice (the card of one account, after confirming a third of the
-- year's vouchers: 2,000 reads of the table for 2,100 lines, none once
-- vacuumed). The line table is now vacuumed once a hundredth of it has
-- changed or was added; a vacuum reads only the pages written since the
-- last one.
--
-- Quoted columns: none.

{PG} ALTER TABLE mas_doc SET (autovacuum_vacuum_scale_factor = 0.01, autovacuum_vacuum_insert_scale_factor = 0.01);
