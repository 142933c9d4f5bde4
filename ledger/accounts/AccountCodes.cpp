/*
 * Brings account codes into fixed text forms by trimming and zero padding, so that codes typed
 * with or without leading zeros compare equal. Inputs that are not digits are not reported here;
 * callers check with isDigits or isNonZeroNumber.
 */
#include "AccountCodes.h"

#include "helpers/TextHelpers.h"

namespace AccountCodes {

bool isDigits(const QString &text) { return IsLatinDigits(text); }

bool isNonZeroNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (!isDigits(t))
        return false;
    // Looks for a digit other than 0 instead of converting, so the length of the number does not
    // matter: "00" fails, "010" passes.
    for (const QChar c : t)
        if (c != u'0')
            return true;
    return false;
}

QString generalCode2(const QString &code) { return PadWithZeros(code.trimmed(), 2); }

QStringList generalCodeForms(const QString &code)
{
    const QString two = generalCode2(code);
    QStringList forms{two};
    if (two.size() == 2 && two.startsWith(u'0'))
        forms << two.mid(1);
    return forms;
}

QString subsidiaryCode(const QString &generalCode, const QString &ownCode)
{
    return generalCode2(generalCode) + PadWithZeros(ownCode.trimmed(), 2);
}

QString detailText(const QString &code)
{
    // Going through the number also shortens longer zero runs: " 0000012 " becomes "00012". Text
    // that is not all digits comes back trimmed and otherwise unchanged.
    QString t = code.trimmed();
    // A stored number keeps its value; leading zeros are rewritten to five.
    if (isDigits(t))
        return PadWithZeros(QString::number(t.toLongLong()), 5);
    return t;
}

QString detailText(qint64 code) { return PadWithZeros(QString::number(code), 5); }

QStringList groupCodeList(const QString &text)
{
    QStringList out;
    for (const QString &part : text.split(u',')) {
        QString t = part.trimmed();
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        // The text "'3', 4,12,3" yields 3 and 4: the 12 is too long and the second 3 is already
        // listed.
        if (t.size() >= 2 && t.startsWith(u'\'') && t.endsWith(u'\''))
            t = t.mid(1, t.size() - 2).trimmed();
        if (t.size() == 1 && isDigits(t) && !out.contains(t))
            out << t;
    }
    return out;
}

} // namespace AccountCodes
