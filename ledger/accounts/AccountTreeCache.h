#pragma once
// The account tree cache TreeHesabyear: one node per general account, per
// subsidiary account and per account path that the year's voucher lines
// use. Nodes are found by child and parent within a fiscal year. Writers
// add nodes with only their key and name; the sums and balances are filled
// by the balance correction.
//
// Node keys:
//   general account   child = its code as stored, parent "0"
//   subsidiary        child = its four-character code, parent = the
//                     two-character general code
//   path level n      child = the path of level n-1 followed by the level-n
//                     detail code written with five digits, parent = the
//                     path one level shorter (the subsidiary for level 1)
//
// Every function runs on the caller's connection and joins the caller's
// transaction when one is open.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace AccountTreeCache {

/// The node key of a path: the subsidiary code followed by each detail code
/// written with five digits. An empty or zero detail code ends the path.
QString pathChild(const QString &moein, const QStringList &detailCodes);

/// Gives the node (year, child, parent) the name; appends the node when it is
/// missing. Returns true when a node was appended.
bool putNode(const QSqlDatabase &db, int year, const QString &child, const QString &parent, const QString &name);
/// Gives the node the name when it exists; returns whether it exists.
bool renameNode(const QSqlDatabase &db, int year, const QString &child, const QString &parent, const QString &name);
/// Removes the node when it exists; returns whether it existed.
bool removeNode(const QSqlDatabase &db, int year, const QString &child, const QString &parent);
/// The node's name, or a null string when there is no such node.
QString nodeName(const QSqlDatabase &db, int year, const QString &child, const QString &parent);

/// After a voucher line was saved: for each level whose detail code is a
/// non-zero number (levels 2 and 3 only under a non-zero level before them)
/// the path node gets the detail account's current name, and missing nodes
/// are appended.
void touchPath(const QSqlDatabase &db, const QString &year, const QString &moein, const QString &detail1,
               const QString &detail2 = {}, const QString &detail3 = {});
/// After a line's path changed or a line was deleted: each path node of the
/// old path is removed when no voucher line of the year, in any state, still
/// carries that path.
void prunePath(const QSqlDatabase &db, const QString &year, const QString &moein, const QString &detail1,
               const QString &detail2 = {}, const QString &detail3 = {});

/// Announces a change of the year's tree (Changes::What::AccountTree) when
/// the caller's transaction commits; every writer of this file does, and so
/// does any other writer of TreeHesabyear.
void announce(const QSqlDatabase &db, const QString &year);

} // namespace AccountTreeCache
