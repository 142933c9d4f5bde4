/*
 * Keeps the list of declared document kinds and translates between a document's key and the text
 * on its voucher lines. voucherTag writes the tag, and sourceOfLine reads it back by trying each
 * declared kind. That reading relies on declare, which refuses a tag that begins another's, so at
 * most one kind can fit a line. The list holds pointers, so a declared Kind must live as long as
 * the list is used.
 */
#include "documents/DocumentKinds.h"

#include <QMutex>
#include <stdexcept>

namespace DocumentKinds {

namespace {

struct Registry {
    QMutex mutex;
    QList<const Kind *> kinds;
};

Registry &registry()
{
    // Built at first use, so a static initialiser in another source file can declare a kind
    // whatever the order of initialisation.
    static Registry r;
    return r;
}

QString tagOf(const Kind &k) { return k.posting && k.posting->tag ? QString::fromLatin1(k.posting->tag) : QString(); }

/// The whole number a text holds, or nothing.
std::optional<qint64> wholeNumber(const QString &text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

DocumentBrowse::Target browseTarget(const Kind &kind, const QVariant &year, const QVariantList &values)
{
    DocumentBrowse::Target t{kind.table, kind.number, year, {}, kind.yearColumn};
    // Values are matched to key columns by position; with fewer values than columns, the remaining
    // columns do not narrow the browsing.
    for (int i = 0; i < kind.keyColumns.size() && i < values.size(); ++i)
        t.filter.append({kind.keyColumns.at(i), values.at(i)});
    return t;
}

QString voucherTag(const Kind &kind, const Key &key)
{
    if (!kind.posting || !kind.posting->tag)
        return {};
    const VoucherLink &p = *kind.posting;
    QString tag = QString::fromLatin1(p.tag);
    switch (p.tagEnd) {
    case TagEnd::Nothing:
        break;
    case TagEnd::Number:
        tag += QString::number(key.number);
        break;
    case TagEnd::KeyValue:
        // A missing key value reads as empty text, which leaves the bare tag.
        tag += key.values.value(p.tagKeyColumn).toString();
        break;
    }
    return tag;
}

bool tagsClash(const Kind &a, const Kind &b)
{
    const QString ta = tagOf(a);
    const QString tb = tagOf(b);
    if (ta.isEmpty() || tb.isEmpty())
        return false;
    // "factor" and "factor2" clash: a line "factor25" could be document 25 of one or 5 of the
    // other.
    return ta.startsWith(tb) || tb.startsWith(ta);
}

bool declare(const Kind &kind)
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    for (const Kind *k : std::as_const(r.kinds)) {
        // Declaring the same object again is harmless; another object with the same id is refused.
        if (k == &kind)
            return true;
        if (k->id == kind.id)
            throw std::logic_error("a document kind declared twice");
        if (tagsClash(*k, kind))
            throw std::logic_error("two document kinds share a voucher tag");
    }
    r.kinds.append(&kind);
    return true;
}

QList<const Kind *> declared()
{
    Registry &r = registry();
    QMutexLocker lock(&r.mutex);
    // Returns a copy, so callers go through it without holding the lock.
    return r.kinds;
}

const Kind *kind(KindId id)
{
    for (const Kind *k : declared())
        if (k->id == id)
            return k;
    return nullptr;
}

QVariant yearValue(const Kind &kind, const QString &year)
{
    return kind.textYear ? QVariant(year) : QVariant(year.toInt());
}

std::optional<Source> sourceOfLine(const QVariant &year, const QString &atf1, const QString &mostNo,
                                   const QString &note)
{
    const QString tag = atf1.trimmed();
    if (tag.isEmpty())
        return std::nullopt;
    for (const Kind *k : declared()) {
        const QString own = tagOf(*k);
        if (own.isEmpty() || !tag.startsWith(own))
            continue;
        const VoucherLink &p = *k->posting;
        const QString rest = tag.mid(own.size());
        // One empty place per key column; those that neither tag nor note fills stay null in the
        // result.
        Source s{k, {year, 0, QVariantList(k->keyColumns.size())}};
        std::optional<qint64> number;
        if (p.tagEnd == TagEnd::Nothing && !rest.isEmpty())
            continue;
        // "factor125" leaves "125" after the tag, so the number is 125; a rest that is no whole
        // number leaves it unset.
        if (p.tagEnd == TagEnd::Number)
            number = wholeNumber(rest);
        if (p.tagEnd == TagEnd::KeyValue) {
            const auto v = wholeNumber(rest);
            if (!v || p.tagKeyColumn >= s.key.values.size())
                continue;
            s.key.values[p.tagKeyColumn] = *v;
        }
        // The reference takes precedence over a number read from the tag.
        if (p.numberInReference)
            number = wholeNumber(mostNo);
        if (p.noteKeyColumn >= 0 && p.noteKeyColumn < s.key.values.size()) {
            const auto v = wholeNumber(note);
            if (!v)
                continue;
            s.key.values[p.noteKeyColumn] = *v;
        }
        // A key without a number names no document, so the line is treated as having no source.
        if (!number)
            continue;
        s.key.number = *number;
        return s;
    }
    return std::nullopt;
}

} // namespace DocumentKinds
