/*
 * Words an amount by checking and trimming its text, cutting the digits into groups of three and
 * looking each digit up in word tables. AmountToWords decides between words and grouped digits,
 * wordDigits joins the groups with their scale words, and wordGroup words a single group. Most
 * table words carry a trailing conjunction, so both wording steps have to strip the one left at
 * the end. The lower functions rely on the check in AmountToWords and do not test their input
 * again.
 */
#include "helpers/NumberToStr.h"

#include "helpers/TextHelpers.h"
#include "ui/MessageService.h"

#include <QStringList>

namespace {

// Word tables; the hundreds, tens and scale words end in the conjunction,
// which the wording drops at the end of a group. The units word of two keeps
// a second vav for that reason.
const QStringList &hundredsWords()
{
    // The index is the digit itself; zero has an empty entry and so adds no word.
    static const QStringList words{QString(),
                                   QStringLiteral("يكصد و"),
                                   QStringLiteral("دويست و"),
                                   QStringLiteral("سيصد و"),
                                   QStringLiteral("چهارصد و"),
                                   QStringLiteral("پانصد و"),
                                   QStringLiteral("ششصد و"),
                                   QStringLiteral("هفتصد و"),
                                   QStringLiteral("هشتصد و"),
                                   QStringLiteral("نهصد و")};
    return words;
}

const QStringList &tensWords()
{
    // Entry 1 is empty because wordGroup takes 10 to 19 from the teens table.
    static const QStringList words{QString(),
                                   QString(),
                                   QStringLiteral("بيست و"),
                                   QStringLiteral("سي و"),
                                   QStringLiteral("چهل و"),
                                   QStringLiteral("پنجاه و"),
                                   QStringLiteral("شصت و"),
                                   QStringLiteral("هفتاد و"),
                                   QStringLiteral("هشتاد و"),
                                   QStringLiteral("نود و")};
    return words;
}

const QStringList &unitsWords()
{
    static const QStringList words{QString(),
                                   QStringLiteral("يك"),
                                   QStringLiteral("دوو"),
                                   QStringLiteral("سه"),
                                   QStringLiteral("چهار"),
                                   QStringLiteral("پنج"),
                                   QStringLiteral("شش"),
                                   QStringLiteral("هفت"),
                                   QStringLiteral("هشت"),
                                   QStringLiteral("نه")};
    return words;
}

const QStringList &teenWords()
{
    static const QStringList words{QStringLiteral("ده"),     QStringLiteral("يازده"),  QStringLiteral("دوازده"),
                                   QStringLiteral("سيزده"),  QStringLiteral("چهارده"), QStringLiteral("پانزده"),
                                   QStringLiteral("شانزده"), QStringLiteral("هفده"),   QStringLiteral("هجده"),
                                   QStringLiteral("نوزده")};
    return words;
}

const QStringList &scaleWords()
{
    // The index is the number of groups to the right. Four entries limit wordDigits to twelve
    // digits; a longer text would index past the end.
    static const QStringList words{QString(), QStringLiteral("هزار و"), QStringLiteral("ميليون و"),
                                   QStringLiteral("ميليارد و")};
    return words;
}

const QString NegativeWord = QStringLiteral("منفي  ");
const QString NotAWholeAmount = QStringLiteral("مبلغ بايد عدد صحيح و بدون اعشار باشد");

constexpr QChar Conjunction = u'\u0648';

// Holds only for ASCII digits; another character would give an index outside the word tables.
int digitAt(const QString &digits, qsizetype i) { return digits.at(i).unicode() - '0'; }

QString trimmedBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

bool isBlankText(const QString &text) { return trimmedBlanks(text).isEmpty(); }

// Three digits: hundreds word, then the teens word or the tens and units
// words, each followed by a space; the last conjunction is dropped and one
// space ends the wording.
QString wordGroup(const QString &digits)
{
    // Padding gives each digit a fixed place: "7" becomes "007", so the units digit is always at
    // index 2.
    const QString three = PadWithZeros(digits, 3);
    QString text = hundredsWords().at(digitAt(three, 0)) + u' ';
    if (digitAt(three, 1) == 1) {
        text += teenWords().at(digitAt(three, 2)) + u' ';
    } else {
        text += tensWords().at(digitAt(three, 1)) + u' ';
        text += unitsWords().at(digitAt(three, 2)) + u' ';
    }
    text = trimmedBlanks(text);
    // For a final 2 this removes the spare vav of the units word; for 20 or 100 it removes the
    // conjunction. A group of 000 ends up as a single space.
    if (text.endsWith(Conjunction))
        text.chop(1);
    return text + u' ';
}

// Up to twelve digits, group by group from the left with the scale words;
// all-zero groups add nothing.
QString wordDigits(const QString &digits)
{
    if (digits.size() <= 3)
        return wordGroup(digits);
    // Rounds up to a multiple of three: 7 digits give (7 + 2) / 3 * 3 = 9, hence three groups.
    const qsizetype width = (digits.size() + 2) / 3 * 3;
    const QString padded = PadWithZeros(digits, int(width));
    const qsizetype groups = width / 3;
    QString text;
    for (qsizetype g = 0; g < groups; ++g) {
        const QString words = wordGroup(padded.mid(g * 3, 3));
        // Skipping the empty group also skips its scale word; otherwise 1000500 would name
        // thousands it does not have.
        if (isBlankText(words))
            continue;
        text += words + scaleWords().at(groups - 1 - g) + u' ';
    }
    text = trimmedBlanks(text);
    // 1000 ends in the conjunction of its scale word, which has to go. In 1002 the final vav
    // belongs to the word for two, already shortened by wordGroup, and a second chop would damage
    // it.
    if (!digits.endsWith(u'2') && text.endsWith(Conjunction))
        text.chop(1);
    return text;
}

} // namespace

QString AmountToWords(const QString &amount)
{
    const bool negative = amount.startsWith(u'-');
    QString digits = negative ? amount.mid(1) : amount;
    // Catches the empty text and a lone "-". A leading "+" fails the digit check that follows.
    if (digits.isEmpty())
        throw UserError(NotAWholeAmount, MessageService::Kind::Error);
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            throw UserError(NotAWholeAmount, MessageService::Kind::Error);
    // The amount as a number: leading zeros do not change its words.
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits.remove(0, 1);
    // Zero has no word, so the result is a single space. Testing it before the sign means "-0"
    // gets no negative word either.
    if (digits == QLatin1String("0"))
        return wordGroup(digits);
    if (negative) {
        // Negative amounts are worded up to twelve digits, positive ones only up to nine, so the
        // last scale word is reached by negative amounts alone.
        if (digits.size() > 12)
            return NegativeWord + GroupDigits(digits);
        return NegativeWord + wordDigits(digits);
    }
    if (digits.size() > 9)
        return GroupDigits(digits);
    return wordDigits(digits);
}
