#pragma once
// The plain fields of the voucher window and of its line panel, made alike,
// and their event filter run as an action.

#include <QString>
#include <functional>

class QEvent;
class QLabel;
class QLineEdit;
class QWidget;

namespace VoucherFields {

/// A caption of `parent`, named when `name` is given.
QLabel *label(QWidget *parent, const QString &text, const QString &name);
/// A field of `parent`, whose keys and focus changes `parent` filters.
QLineEdit *edit(QWidget *parent, const QString &name, int maxLength, int width);
/// Runs a field's event filter as an action: the keys and focus changes
/// query the database, so that a lost connection is said in Persian and the
/// window goes on. A key whose handling failed is not typed.
bool filterAsAction(const QEvent *event, const std::function<bool()> &filter);

} // namespace VoucherFields
