#pragma once
// Controls made from a table handed to the window's members in table order:
//
//     Kit::HandOut(rows.fields, {&Edit1, &Edit2, &Edit3});
//     Kit::HandOut(actions.buttons(), {&BitBtn1, &BitBtn2});

#include <QList>
#include <QtGlobal>
#include <initializer_list>

namespace Kit {

template <class T> void HandOut(const QList<T *> &made, std::initializer_list<T **> members)
{
    Q_ASSERT(qsizetype(members.size()) <= made.size());
    auto next = made.begin();
    for (T **member : members)
        *member = *next++;
}

} // namespace Kit
