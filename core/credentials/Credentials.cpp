/*
 * Turns names into a reversible letter code and passwords into one-way hashes. The two tables
 * below serve both directions of the letter code, so changing either would make texts already
 * stored unreadable. Hashing and checking both put the password through CredentialForm first, so
 * blanks around it make no difference to a match. SpendOneVerification runs through VerifyPassword
 * too and so raises the same counter as a real check.
 */
#include "credentials/Credentials.h"

#include "helpers/TextHelpers.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <sodium.h>
#include <array>
#include <atomic>
#include <mutex>
#include <stdexcept>

namespace {

// The ten letters that stand for the digits 0..9.
constexpr std::array<char, 10> kLetters = {'Q', 'H', 'Z', 'K', 'W', 'R', 'M', 'T', 'X', 'B'};

// The six digit orders: position i of the stored digits holds the digit at
// position kOrders[o][i] of the ten-digit character code.
constexpr std::array<std::array<int, 10>, 6> kOrders = {{
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
    {9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
    {1, 0, 3, 2, 5, 4, 7, 6, 9, 8},
    {5, 6, 7, 8, 9, 0, 1, 2, 3, 4},
    {2, 7, 4, 9, 0, 5, 1, 8, 3, 6},
    {8, 3, 6, 1, 9, 4, 0, 7, 2, 5},
}};

int digitOf(QChar letter)
{
    for (int d = 0; d < 10; ++d)
        if (letter == QLatin1Char(kLetters[d]))
            return d;
    return -1;
}

// Counts the checks that reach the hash function; a stored hash refused for its length is not
// counted.
std::atomic<quint64> g_verifications{0};

void initSodium()
{
    // When the call throws, std::call_once leaves the flag unset, so the next caller tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium could not be initialised");
    });
}

} // namespace

QString ScrambleText(const QString &plain)
{
    QString out;
    out.reserve(plain.size() * 11);
    for (const QChar c : plain) {
        // A QChar is one UTF-16 unit, at most 65535, so ten digits suffice. 'A' is 65, written
        // 0000000065: order 0 stores QQQQQQQQMR and then Q for the order, order 1 stores
        // RMQQQQQQQQ and then H.
        const QString digits = QStringLiteral("%1").arg(static_cast<uint>(c.unicode()), 10, 10, QLatin1Char('0'));
        const int order = static_cast<int>(QRandomGenerator::global()->bounded(6));
        for (int i = 0; i < 10; ++i)
            out += QLatin1Char(kLetters[digits.at(kOrders[order][i]).digitValue()]);
        out += QLatin1Char(kLetters[order]);
    }
    return out;
}

QString UnscrambleText(const QString &scrambled)
{
    QString out;
    for (qsizetype start = 0; start + 11 <= scrambled.size(); start += 11) {
        std::array<int, 11> stored{};
        bool ok = true;
        for (int i = 0; i < 11 && ok; ++i) {
            stored[i] = digitOf(scrambled.at(start + i));
            ok = stored[i] >= 0;
        }
        // The eleventh letter names the order, and only 0 to 5 exist. A bad group is dropped and
        // reading goes on with the next eleven letters.
        if (!ok || stored[10] > 5)
            continue;
        std::array<int, 10> digits{};
        // Undoes the reordering of ScrambleText: stored letter i goes back to the position it was
        // taken from.
        for (int i = 0; i < 10; ++i)
            digits[kOrders[stored[10]][i]] = stored[i];
        qulonglong code = 0;
        for (int d : digits)
            code = code * 10 + static_cast<qulonglong>(d);
        // Ten digits can spell up to 9999999999, more than a UTF-16 unit holds.
        if (code > 0xFFFF)
            continue;
        out += QChar(static_cast<char16_t>(code));
    }
    return out;
}

QString CredentialForm(const QString &typed) { return NormalizeKafYeh(typed).trimmed(); }

QString HashPassword(const QString &password)
{
    initSodium();
    const QByteArray plain = CredentialForm(password).toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, plain.constData(), static_cast<unsigned long long>(plain.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("password hash could not be computed");
    return QString::fromLatin1(hash);
}

bool VerifyPassword(const QString &storedHash, const QString &typed)
{
    initSodium();
    const QByteArray hash = storedHash.toLatin1();
    // crypto_pwhash_STRBYTES counts the closing null, so a hash of that many letters cannot be
    // genuine.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray plain = CredentialForm(typed).toUtf8();
    ++g_verifications;
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(),
                                    static_cast<unsigned long long>(plain.size())) == 0;
}

quint64 PasswordVerifications() { return g_verifications.load(); }

void SpendOneVerification(const QString &typed)
{
    // A hash of random bytes with the same cost as every stored one.
    static const QString decoy = [] {
        QByteArray random(16, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(random.data()), random.size() / 4);
        return HashPassword(QString::fromLatin1(random.toHex()));
    }();
    VerifyPassword(decoy, typed);
}
