/*
 * Shows a remote price list's items and units beside the local kala and vahed rows, and copies the
 * remote ones in. Activation fills the warehouse box and the local units, then runs down a chain:
 * the warehouse handler refills the groups and calls the group handler, which reloads the local
 * items. Connecting reads a link file and hands it to the shared remote object, whose state
 * decides whether the two import buttons are enabled. Each import ends by rerunning the part of
 * that chain that shows what it wrote.
 */
#include "Unit_Pelmoz.h"

#include "FigureFields.h"
#include "InventoryWindows.h"
#include "Session.h"
#include "db/DataLink.h"
#include "db/Database.h"
#include "db/DatabaseFiles.h"
#include "ui/MessageService.h"
#include "windows/kit/Controls.h"
#include "windows/kit/PopupPanel.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

TFormPelmoz::TFormPelmoz(QWidget *parent)
    : KitWindow(QStringLiteral("FormPelmoz"), QStringLiteral("بروز رسانی اقلام از سایت انجمن پلموز"), parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    ComboBox1 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox1"), QStringLiteral("انبار "));
    ComboBox2 = Kit::Named(new QComboBox(this), QStringLiteral("ComboBox2"), QStringLiteral("به گروه کالای"));
    ComboBox1->setMinimumWidth(180);
    ComboBox2->setMinimumWidth(180);
    Edit1 = Kit::Edit(this, QStringLiteral("Edit1"), QStringLiteral("تعداد کرکتر مجاز کد کالا"));
    // Seven is only the starting value. Button2Click reads the field at each import and takes a
    // whole number up to 14.
    Edit1->setText(QStringLiteral("7"));
    Edit1->setMaximumWidth(50);
    top->addWidget(Kit::Label(this, QStringLiteral("Label1"), QStringLiteral("انبار ")));
    top->addWidget(ComboBox1);
    top->addWidget(Kit::Label(this, QStringLiteral("Label2"), QStringLiteral("به گروه کالای")));
    top->addWidget(ComboBox2);
    top->addWidget(Kit::Label(this, QStringLiteral("Label3"), QStringLiteral("تعداد کرکتر مجاز کد کالا")));
    top->addWidget(Edit1);
    top->addStretch(1);
    layout->addLayout(top);
    Button1 = Kit::Button(this, QStringLiteral("Button1"), QStringLiteral("برقراری اتصال"));
    Button2 = Kit::Button(this, QStringLiteral("Button2"), QStringLiteral("بروز رسانی اقلام"));
    Button3 = Kit::Button(this, QStringLiteral("Button3"), QStringLiteral("بروز رسانی واحد شمارش"));
    layout->addLayout(Kit::ButtonRow({Button1, Button2, Button3}));
    // The updates read the remote lists: open only once they are read.
    showConnected();
    auto *grids = new QGridLayout;
    DBGrid1 = Kit::ListGrid(this, QStringLiteral("DBGrid1"));
    DBGrid2 = Kit::ListGrid(this, QStringLiteral("DBGrid2"));
    DBGrid3 = Kit::ListGrid(this, QStringLiteral("DBGrid3"));
    DBGrid4 = Kit::ListGrid(this, QStringLiteral("DBGrid4"));
    // The four models are members of the window, so they are bound to the grids once here; later
    // reloads change the models' contents and never the binding.
    DBGrid1->setModel(&remote.items);
    DBGrid2->setModel(&remote.units);
    DBGrid3->setModel(&localItems);
    DBGrid4->setModel(&localUnits);
    grids->addWidget(Kit::Label(this, QStringLiteral("Label4"), QStringLiteral("اقلام سایت انجمن")), 0, 0);
    grids->addWidget(Kit::Label(this, QStringLiteral("Label5"), QStringLiteral("واحدهای سایت انجمن")), 0, 1);
    grids->addWidget(DBGrid1, 1, 0);
    grids->addWidget(DBGrid2, 1, 1);
    grids->addWidget(Kit::Label(this, QStringLiteral("Label6"), QStringLiteral("اقلام گروه")), 2, 0);
    grids->addWidget(Kit::Label(this, QStringLiteral("Label7"), QStringLiteral("واحدهای شمارش")), 2, 1);
    grids->addWidget(DBGrid3, 3, 0);
    grids->addWidget(DBGrid4, 3, 1);
    grids->setColumnStretch(0, 3);
    grids->setColumnStretch(1, 1);
    layout->addLayout(grids, 1);
    connect(Button1, &QPushButton::clicked, this, &TFormPelmoz::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFormPelmoz::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFormPelmoz::Button3Click);
    // Connected while both boxes are still empty. From here on a choice by the user runs the chain
    // through these signals, while the refills block the signals and call the next handler
    // themselves.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TFormPelmoz::ComboBox1Change);
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, &TFormPelmoz::ComboBox2Change);
    Kit::EscapeCloses(this, {ComboBox1, ComboBox2, Edit1, Button1, Button2, Button3});
    resize(1100, 680);
}

void TFormPelmoz::activated()
{
    runAction([this] {
        // Clearing and refilling would move the current index and run ComboBox1Change on a
        // half-filled box. The block lasts until the lambda ends.
        const QSignalBlocker block(ComboBox1);
        // The choice is remembered by warehouse code rather than by position, since rows may have
        // been added or removed since the last activation.
        const QVariant current = ComboBox1->currentData();
        ComboBox1->clear();
        QSqlQuery q = Db::exec(InventoryWindows::db(), QStringLiteral("SELECT code, name FROM anbar ORDER BY code"));
        while (q.next())
            ComboBox1->addItem(q.value(1).toString(), q.value(0));
        // If code 3 was chosen and still exists, its new position is selected, wherever it now
        // stands. If it is gone, or nothing was chosen before, the first warehouse is taken; an
        // empty table leaves -1, which the handlers read as no warehouse.
        const int at = current.isValid() ? ComboBox1->findData(current) : -1;
        ComboBox1->setCurrentIndex(at >= 0 ? at : (ComboBox1->count() > 0 ? 0 : -1));
        localUnits.reset({QStringLiteral("code"), QStringLiteral("name")});
        QSqlQuery u = Db::exec(InventoryWindows::db(), QStringLiteral("SELECT code, name FROM vahed ORDER BY code"));
        localUnits.setTitle(QStringLiteral("code"), QStringLiteral("کد"));
        localUnits.setTitle(QStringLiteral("name"), QStringLiteral("نام"));
        localUnits.beginAppend();
        localUnits.appendQuery(u);
        localUnits.endAppend();
    });
    // Called by hand because the refill was silent. It also brings the groups and items up to date
    // when the same warehouse stays selected and no signal would have come.
    ComboBox1Change();
}

void TFormPelmoz::ComboBox1Change()
{
    runAction([this] {
        // Keeps ComboBox2Change from querying the items while the groups are being refilled; the
        // call at the end does it once.
        const QSignalBlocker block(ComboBox2);
        ComboBox2->clear();
        if (ComboBox1->currentIndex() >= 0) {
            QSqlQuery q = Db::exec(
                InventoryWindows::db(),
                QStringLiteral("SELECT code, name FROM kala_group WHERE r_year = ? AND anbar = ? ORDER BY code"),
                {GetFiscalYear().toInt(), ComboBox1->currentData()});
            while (q.next())
                ComboBox2->addItem(q.value(1).toString(), q.value(0));
        }
        // The first group is always taken, so a group chosen earlier is not kept when the
        // warehouse changes or the window is activated again.
        ComboBox2->setCurrentIndex(ComboBox2->count() > 0 ? 0 : -1);
    });
    ComboBox2Change();
}

void TFormPelmoz::ComboBox2Change()
{
    runAction([this] {
        // Columns and titles are set before the check for a choice, so without a warehouse or
        // group the grid shows an empty list with its headings instead of the previous group's
        // items.
        localItems.reset({QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("vahed"),
                          QStringLiteral("fqty"), QStringLiteral("famt")});
        localItems.setMoneyFields({QStringLiteral("famt")});
        const QList<std::pair<const char *, const char *>> titles{{"code", "کد کالا"},
                                                                  {"name", "شرح کالا"},
                                                                  {"vahed", "واحد"},
                                                                  {"fqty", "اول دوره تعدادی"},
                                                                  {"famt", "اول دوره ریالی"}};
        for (const auto &[field, title] : titles)
            localItems.setTitle(QString::fromUtf8(field), QString::fromUtf8(title));
        if (ComboBox1->currentIndex() < 0 || ComboBox2->currentIndex() < 0)
            return;
        // An item's group is the first two characters of its code: item 1205 is listed under group
        // 12. The group is therefore bound as text, to match the result of SUBSTR.
        QSqlQuery q =
            Db::exec(InventoryWindows::db(),
                     QStringLiteral("SELECT code, name, vahed, fqty, famt FROM kala WHERE r_year = ? AND anbar = ? "
                                    "AND SUBSTR(CAST(code AS VARCHAR(20)), 1, 2) = ? ORDER BY code"),
                     {GetFiscalYear(), ComboBox1->currentData(), ComboBox2->currentData().toString()});
        localItems.beginAppend();
        localItems.appendQuery(q);
        localItems.endAppend();
    });
}

void TFormPelmoz::Button1Click()
{
    // Builds the link in steps that can each fail with a DataLinkError. The error is shown and the
    // method returns before touching the remote object, so an existing connection and the state of
    // the buttons stay as they were.
    const QString path = QDir(StartDirectory()).filePath(PriceList::LinkFile);
    PriceList::Link link;
    try {
        // Tested before the file is opened, so a database file lying under the link's name is
        // never read as link text.
        if (Db::isDatabaseFile(path))
            throw DataLinkError(Db::databaseFileMessage(path));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw DataLinkError(QStringLiteral("فایل %1 پیدا نشد").arg(Isolate(QDir::toNativeSeparators(path))));
        link = PriceList::parseLink(f.readAll(), QFileInfo(path).absolutePath());
        // The program's own database is no price list.
        if (link.kind == PriceList::Link::Kind::SQLite) {
            // The local link is parsed against the folder kept in the link, which gives the actual
            // file to compare with the open database.
            const QString source = DataLink::parse(link.localLink, link.folder).sqliteFile();
            if (Db::isFileOf(source, InventoryWindows::db()))
                throw DataLinkError(Db::databaseFileMessage(source));
        }
    } catch (const DataLinkError &e) {
        ShowError(e.message());
        return;
    }
    // Reached only with a link that was parsed and accepted. The buttons are set afterwards
    // because they follow the state that connect leaves behind.
    remote.connect(link);
    showConnected();
}

void TFormPelmoz::showConnected()
{
    // Must be called after anything that changes the connection; the buttons do not follow the
    // remote object by themselves.
    Button2->setEnabled(remote.isConnected());
    Button3->setEnabled(remote.isConnected());
}

void TFormPelmoz::Button2Click()
{
    if (!allowed(Button2))
        return;
    runAction([this] {
        // The code length becomes 0 when the field yields no number or one above 14: "7" gives 7,
        // "14" gives 14, "20" gives 0. The limit is tested before the cast to int, so a huge
        // number cannot overflow it.
        const std::optional<qint64> typed = FigureFields::wholeNumber(Edit1->text());
        const int length = typed && *typed <= 14 ? int(*typed) : 0;
        const auto out =
            PriceList::importItems(InventoryWindows::db(), remote, GetFiscalYear(),
                                   ComboBox1->currentIndex() >= 0 ? ComboBox1->currentData().toInt() : 0,
                                   ComboBox2->currentIndex() >= 0 ? ComboBox2->currentData() : QVariant(), length);
        // The list is reloaded before the warning, so the new rows already stand in the grid when
        // the refused ones are reported.
        ComboBox2Change();
        if (!out.refused.isEmpty())
            ShowWarning(PriceList::refusedMessage(out));
    });
}

void TFormPelmoz::Button3Click()
{
    if (!allowed(Button3))
        return;
    runAction([this] {
        const auto out = PriceList::importUnits(InventoryWindows::db(), remote);
        // Rereads the units just written. As activation runs the whole chain, the warehouses,
        // groups and items are reloaded too.
        activated();
        if (!out.refused.isEmpty())
            ShowWarning(PriceList::refusedMessage(out));
    });
}
