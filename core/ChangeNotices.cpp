#include "ChangeNotices.h"

#include "db/Database.h"

#include <QList>
#include <exception>
#include <utility>

namespace Changes {

void announce(const QSqlDatabase &db, const Notice &notice)
{
    // The key that makes a notice announced twice in one transaction go out once.
    const QString key =
        QStringLiteral("change:%1:%2:%3:%4").arg(int(notice.what)).arg(int(notice.kind)).arg(notice.year, notice.key);
    Db::afterCommit(
        db, [notice] { Notifier::instance().deliver(notice); }, key);
}

Notifier &Notifier::instance()
{
    static Notifier *notifier = [] {
        qRegisterMetaType<Changes::Notice>();
        return new Notifier;
    }();
    return *notifier;
}

void Notifier::deliver(const Notice &notice) { emit changed(notice); }

QMetaObject::Connection listen(QObject *context, std::initializer_list<What> what,
                               std::function<void(const Notice &)> react)
{
    const QList<What> wanted(what);
    return QObject::connect(&Notifier::instance(), &Notifier::changed, context,
                            [wanted, react = std::move(react)](const Notice &notice) {
                                if (!wanted.contains(notice.what))
                                    return;
                                try {
                                    react(notice);
                                } catch (const std::exception &) {
                                    // The list keeps what it showed; the next read shows the change.
                                }
                            });
}

} // namespace Changes
