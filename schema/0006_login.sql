-- Login: passwords are kept only as a salted Argon2id hash (libsodium's
-- crypto_pwhash_str text, at most 128 characters). The old scrambled
-- password column Lname is no longer written and never read.
ALTER TABLE T110 ADD COLUMN pwhash VARCHAR(200);
