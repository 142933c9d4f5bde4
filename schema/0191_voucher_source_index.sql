-- A posting document's voucher lines are found by their source tag through
-- mas_doc_source_number (year, tag, number), whose leading part is
-- mas_doc_source (year, tag): that index served no look-up the other does
-- not, and every line written or changed in state (a bulk confirmation
-- rewrites the entries of every line on PostgreSQL) paid for its upkeep.
--
-- Quoted columns: none.

DROP INDEX IF EXISTS mas_doc_source;
