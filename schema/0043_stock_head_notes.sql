-- The six free notes of a stock-document head, which a transfer from
-- another installation copies with the head.
ALTER TABLE list_inout ADD COLUMN note1 VARCHAR(200);
ALTER TABLE list_inout ADD COLUMN note2 VARCHAR(200);
ALTER TABLE list_inout ADD COLUMN note3 VARCHAR(200);
ALTER TABLE list_inout ADD COLUMN note4 VARCHAR(200);
ALTER TABLE list_inout ADD COLUMN note5 VARCHAR(200);
ALTER TABLE list_inout ADD COLUMN note6 VARCHAR(200);
