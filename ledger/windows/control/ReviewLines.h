#pragma once
// The lines grid of the voucher review window: its columns and the model
// over the window's lines, through which the hidden edit mode writes the
// editable fields to the voucher line (shown again after the editor has
// closed).

#include <QList>
#include <QPair>
#include <QString>

class QIdentityProxyModel;
class TForm_residegi_asnad;

/// The columns of the lines grid, in order, with their titles.
const QList<QPair<QString, QString>> &ReviewLineColumns();
/// The model over the window's t_mas_doc, owned by the window.
QIdentityProxyModel *MakeReviewLinesModel(TForm_residegi_asnad *form);
