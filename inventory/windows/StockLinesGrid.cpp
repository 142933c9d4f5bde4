#include "StockLinesGrid.h"

#include "EditableDataSet.h"
#include "InventoryWindows.h"
#include "control/ControlTexts.h"
#include "documents/StockLines.h"
#include "windows/helpers/GridHelpers.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

namespace {

const QStringList GridColumns = {QStringLiteral("T220"),
                                 QStringLiteral("radif"),
                                 QStringLiteral("code"),
                                 QStringLiteral("sharh_kala"),
                                 QStringLiteral("tafsil"),
                                 QStringLiteral("sharh_tafsil"),
                                 QStringLiteral("reference_code"),
                                 QStringLiteral("tedad"),
                                 QStringLiteral("fi"),
                                 QStringLiteral("takhfif"),
                                 QStringLiteral("maliat"),
                                 QStringLiteral("sayerHazineh"),
                                 QStringLiteral("mablagh_kol"),
                                 QStringLiteral("sanad_m"),
                                 QStringLiteral("fig"),
                                 QStringLiteral("mablaghG"),
                                 QStringLiteral("sanad_g"),
                                 QStringLiteral("note"),
                                 QStringLiteral("moein"),
                                 QStringLiteral("moeinbes"),
                                 QStringLiteral("tafsilkala"),
                                 QStringLiteral("k1"),
                                 QStringLiteral("k2"),
                                 QStringLiteral("k3"),
                                 QStringLiteral("k4"),
                                 QStringLiteral("k5"),
                                 QStringLiteral("k6")};

const QStringList GridTitles = {QStringLiteral("وضعیت"),
                                QStringLiteral("رديف"),
                                QStringLiteral("کد کالا"),
                                QStringLiteral("شرح کالا"),
                                QStringLiteral("تفضيل"),
                                QStringLiteral("شرح تفضيل"),
                                QStringLiteral("عطف"),
                                QStringLiteral("تعداد"),
                                QStringLiteral("في"),
                                QStringLiteral("تخفيف"),
                                QStringLiteral("ماليات"),
                                QStringLiteral("سایر هزینه ها"),
                                QStringLiteral("مبلغ کل"),
                                QStringLiteral("سند مالي"),
                                QStringLiteral("فی قیمت گذاری"),
                                QStringLiteral("ارزش ریالی"),
                                QStringLiteral("سند قیمت گذاری"),
                                QStringLiteral("ملاحظات"),
                                QStringLiteral("معين بدهکار"),
                                QStringLiteral("معين بستانکار"),
                                QStringLiteral("تفصیل کالا در حسابداری"),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QString()};

} // namespace

StockLinesGrid::StockLinesGrid(QWidget *window, std::function<StockDocuments::DocKey()> key)
    : QObject(window),
      m_key(std::move(key))
{
    view = Kit::ListGrid(window, QStringLiteral("DBGrid1"));
    auto *ds = new EditableDataSet(QStringLiteral("t_inout"), window);
    lines = ds;
    lines->setMoneyFields({QStringLiteral("fi"), QStringLiteral("takhfif"), QStringLiteral("maliat"),
                           QStringLiteral("sayerHazineh"), QStringLiteral("mablagh_kol"), QStringLiteral("fig"),
                           QStringLiteral("mablaghG"), QStringLiteral("mablaghkol"), QStringLiteral("mablagh")});
    lines->setFieldKind({QStringLiteral("tedad")}, FigureKind::Quantity);
    lines->setFieldKind({QStringLiteral("radif"), QStringLiteral("code"), QStringLiteral("sanad_m"),
                         QStringLiteral("sanad_g"), QStringLiteral("moein"), QStringLiteral("moeinbes")},
                        FigureKind::Number);
    lines->setCalculatedFields(
        {QStringLiteral("sharh_kala"), QStringLiteral("sharh_tafsil"), QStringLiteral("tafsilkala"),
         QStringLiteral("mablaghkol"), QStringLiteral("mablagh"), QStringLiteral("vahed")},
        [this](DataSet &rows) {
            if (rows.rowCount() == 0)
                return;
            const QHash<int, QVariantMap> values = StockLines::calculated(rows.database(), m_key());
            for (int row = 0; row < rows.rowCount(); ++row) {
                const QVariantMap v = values.value(rows.value(row, QStringLiteral("radif")).toInt());
                for (auto it = v.cbegin(); it != v.cend(); ++it)
                    rows.setValue(row, it.key(), it.value());
            }
        });
    for (int i = 0; i < GridColumns.size(); ++i)
        if (!GridTitles.at(i).isEmpty())
            lines->setTitle(GridColumns.at(i), GridTitles.at(i));
    ds->editable = [this](int, const QString &field) {
        if (!StockLines::editableColumns().contains(field))
            return false;
        const QVariant state = StockDocuments::headState(InventoryWindows::db(), m_key());
        return state.isValid() && state.toInt() == 1 && !view->isColumnHidden(lines->fieldIndex(field));
    };
    ds->edited = [this](int row, const QString &field, const QString &text) {
        if (edited)
            edited(radif(row), field, text);
    };
    view->setModel(lines);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    DrawAmountColumns(view, QStringLiteral("fi,takhfif,maliat,mablagh_kol,"));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    menu = new QMenu(window);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    const std::pair<const char *, QString> commands[] = {{"N1", ControlText::MarkOne},
                                                         {"N2", ControlText::UnmarkOne},
                                                         {"N3", ControlText::MarkAll},
                                                         {"N4", ControlText::UnmarkAll}};
    for (int which = 0; which < 4; ++which) {
        QAction *a = menu->addAction(commands[which].second);
        a->setObjectName(QLatin1String(commands[which].first));
        connect(a, &QAction::triggered, this, [this, which] {
            if (marked)
                marked(which);
        });
        marks[static_cast<size_t>(which)] = a;
    }
    connect(view, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { menu->popup(view->viewport()->mapToGlobal(p)); });
}

void StockLinesGrid::open(const QSqlDatabase &db, const StockDocuments::DocKey &key, bool none)
{
    StockLines::openLines(*lines, db, key, none);
}

int StockLinesGrid::currentRow() const
{
    const int row = Kit::ListRow(view);
    return row >= 0 && row < lines->rowCount() ? row : -1;
}

int StockLinesGrid::radif(int row) const { return lines->value(row, QStringLiteral("radif")).toInt(); }

void StockLinesGrid::showColumns(const StockDocuments::TypeConfig &type)
{
    const bool prices = type.showsPrices();
    auto visible = [&](const QString &field, bool shown) { SetColumnVisible(view, field, shown); };
    for (const QString &f : lines->fieldNames())
        visible(f, GridColumns.contains(f));
    for (int i = 0; i < 6; ++i) {
        const QString caption = type.noteCaptions[static_cast<size_t>(i)];
        SetColumnTitle(view, QStringLiteral("k%1").arg(i + 1), caption);
        visible(QStringLiteral("k%1").arg(i + 1), !caption.isEmpty());
    }
    for (const char *f : {"sanad_g", "mablaghG", "fig"})
        visible(QLatin1String(f), type.type > 30);
    SetColumnTitle(view, QStringLiteral("reference_code"), type.referenceName);
    if (!type.lineNoteCaption.isEmpty())
        SetColumnTitle(view, QStringLiteral("note"), type.lineNoteCaption);
    visible(QStringLiteral("mablagh_kol"), prices);
    visible(QStringLiteral("sanad_m"), prices);
    visible(QStringLiteral("fi"), prices);
    visible(QStringLiteral("takhfif"), prices && type.discount);
    visible(QStringLiteral("maliat"), prices && type.tax);
    visible(QStringLiteral("sayerHazineh"), prices && type.otherCosts);
    visible(QStringLiteral("tafsil"), type.showsLineDetail());
    visible(QStringLiteral("sharh_tafsil"), type.showsLineDetail());
    visible(QStringLiteral("reference_code"), type.showsReference());
    visible(QStringLiteral("moein"), type.type > 29);
    visible(QStringLiteral("moeinbes"), type.type > 29);
    // The item's name beside its code, the detail name beside the detail.
    QHeaderView *header = view->horizontalHeader();
    for (const auto &[field, after] : {std::pair{QStringLiteral("sharh_kala"), QStringLiteral("code")},
                                       std::pair{QStringLiteral("sharh_tafsil"), QStringLiteral("tafsil")},
                                       std::pair{QStringLiteral("tafsilkala"), QStringLiteral("moeinbes")}}) {
        const int from = header->visualIndex(lines->fieldIndex(field));
        const int to = header->visualIndex(lines->fieldIndex(after));
        if (from >= 0 && to >= 0 && from != to + 1)
            header->moveSection(from, from > to ? to + 1 : to);
    }
    AutoSizeGridColumns(view);
}
