#pragma once
// Stored credentials of the users table T110.
//
// Names and user names are kept through a reversible scrambling: they are
// not secrets, only kept out of plain sight. Passwords are never scrambled
// and never stored in a readable form: T110.pwhash holds an Argon2id hash
// (libsodium), and a typed password is checked only against that hash.

#include <QString>
#include <QtGlobal>

/// The stored form of a plain text: eleven letters per character, different
/// at every call. Only for texts that are not secrets (names, user names).
QString ScrambleText(const QString &plain);
/// The plain text of a stored form. A trailing group of fewer than eleven
/// letters, and groups that are not letters of the scrambling, are ignored.
QString UnscrambleText(const QString &scrambled);

/// The form in which user names and passwords are stored and compared:
/// kaf and yeh made one (NormalizeKafYeh) and surrounding blanks dropped.
QString CredentialForm(const QString &typed);

/// A new hash of a password (in its credential form), salted at random.
/// Throws std::runtime_error when the hash cannot be computed.
QString HashPassword(const QString &password);
/// True when the typed password (in its credential form) matches the stored
/// hash. An empty or malformed hash never matches. Takes as long as the
/// hash's own cost.
bool VerifyPassword(const QString &storedHash, const QString &typed);
/// How many verifications this process has run (each one costs the full
/// hash time; the login's checks count them).
quint64 PasswordVerifications();
/// Spends the time of one verification without a stored hash, so that a
/// user name that does not exist is not answered faster than a wrong password.
void SpendOneVerification(const QString &typed);
