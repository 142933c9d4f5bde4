// docs/FEATURES.md held to the program: one row per menu command with the
// item's caption, name and constant, the window class the registry builds,
// rules that name symbols of existing headers and tables the schema creates;
// one row per family of generated items; every other window the registry
// can build under the window that opens it.

#include "ProgramSetup.h"

#include "windows/FormRegistry.h"
#include "windows/menu/MainMenu.h"
#include "windows/menu/MenuIds.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

QString sourceRoot() { return QStringLiteral(LODRIN_SOURCE_DIR); }

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct Row {
    int line = 0;
    QStringList cells; // caption or prefix, name, window, rule, tables
    QString opener;    // a window opened from another: the class that opens it ("—" for none)
    std::string where() const { return "FEATURES.md:" + std::to_string(line); }
};

struct Index {
    QList<Row> commands;
    QList<Row> families;
    QList<Row> opened; // window, opened by, also from, rule, tables
};

// The rows of the two tables: the menu's commands, then (after the heading
// of the generated items) the families.
const Index &index()
{
    static const Index parsed = [] {
        Index ix;
        const QStringList lines = readText(sourceRoot() + QStringLiteral("/docs/FEATURES.md")).split(QLatin1Char('\n'));
        QList<Row> *into = &ix.commands;
        QString opener;
        static const QRegularExpression openerHeading(QStringLiteral("^### .*`(\\w+)`\\s*$"));
        for (int i = 0; i < lines.size(); ++i) {
            const QString &l = lines.at(i);
            if (l.startsWith(QLatin1String("## Items the login adds")))
                into = &ix.families;
            if (l.startsWith(QLatin1String("## Windows opened from other windows")))
                into = &ix.opened;
            if (into == &ix.opened && l.startsWith(QLatin1String("### "))) {
                const QRegularExpressionMatch m = openerHeading.match(l);
                opener = m.hasMatch() ? m.captured(1) : QStringLiteral("—");
            }
            if (!l.startsWith(QLatin1String("| ")) || l.startsWith(QLatin1String("| Caption |")) ||
                l.startsWith(QLatin1String("| Prefix |")) || l.startsWith(QLatin1String("| Window |")))
                continue;
            QStringList cells = l.split(QLatin1Char('|'));
            cells = cells.mid(1, cells.size() - 2);
            for (QString &c : cells)
                c = c.trimmed();
            *into << Row{i + 1, cells, into == &ix.opened ? opener : QString()};
        }
        return ix;
    }();
    return parsed;
}

// The constants of a namespace of MenuIds.h, by their strings.
QHash<QString, QString> constants(const char *space)
{
    const QString text = readText(sourceRoot() + QStringLiteral("/core/windows/menu/MenuIds.h"));
    const qsizetype from = text.indexOf(QStringLiteral("namespace %1 {").arg(QLatin1String(space)));
    const qsizetype to = text.indexOf(QLatin1String("} // namespace"), from);
    QHash<QString, QString> byValue;
    static const QRegularExpression constant(QStringLiteral(R"re(inline constexpr char (\w+)\[\] = "(N\d+)";)re"));
    for (const auto &m : constant.globalMatch(text.mid(from, to - from)))
        byValue.insert(m.captured(2), m.captured(1));
    return byValue;
}

// Every source and schema file of the tree, by path.
const QHash<QString, QString> &sources()
{
    static const QHash<QString, QString> files = [] {
        QHash<QString, QString> out;
        const QString root = sourceRoot();
        QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.sql")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = path.mid(root.size() + 1);
            if (rel.startsWith(QLatin1String("build")) || rel.startsWith(QLatin1String("tests/")) ||
                rel.startsWith(QLatin1Char('.')))
                continue;
            out.insert(rel, readText(path));
        }
        return out;
    }();
    return files;
}

bool declaresClass(const QString &qualified)
{
    const QString name = qualified.section(QStringLiteral("::"), -1);
    const QRegularExpression declaration(QStringLiteral(R"(\b(class|struct) %1\b[^;]*\{)").arg(name));
    for (auto it = sources().cbegin(); it != sources().cend(); ++it)
        if (it.key().endsWith(QLatin1String(".h")) || it.key().endsWith(QLatin1String(".cpp")))
            if (declaration.match(it.value()).hasMatch())
                return true;
    return false;
}

QSet<QString> createdTables()
{
    QSet<QString> tables;
    static const QRegularExpression create(
        QStringLiteral(R"(CREATE\s+(?:UNLOGGED\s+|TEMP\s+|TEMPORARY\s+)?TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?"?(\w+))"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &text : sources())
        for (const auto &m : create.globalMatch(text))
            tables.insert(m.captured(1).toLower());
    return tables;
}

// `Class` (instance) pairs of a window cell; the instance may be empty.
QList<std::pair<QString, QString>> windows(const QString &cell)
{
    QList<std::pair<QString, QString>> out;
    static const QRegularExpression window(QStringLiteral(R"(`([\w:]+)`(?: \((\w+))?)"));
    for (const auto &m : window.globalMatch(cell))
        out.append({m.captured(1), m.captured(2)});
    return out;
}

// The window classes the rows name, with their rows.
QHash<QString, const Row *> listedWindows(const QList<Row> &rows, int column)
{
    QHash<QString, const Row *> out;
    for (const Row &row : rows)
        for (const auto &[cls, instance] : windows(row.cells.value(column)))
            out.insert(cls, &row);
    return out;
}

// The instance names the subsystems offer to the window registry.
QStringList registeredInstances()
{
    QStringList names;
    static const QRegularExpression registration(QStringLiteral(R"re(registerForm\(\s*QStringLiteral\("(\w+)"\))re"));
    for (const QString &text : sources())
        for (const auto &m : registration.globalMatch(text))
            names << m.captured(1);
    return names;
}

void checkRuleAndTables(const Row &row, const QSet<QString> &tables)
{
    static const QRegularExpression rule(QStringLiteral(R"(`([\w:]+)` \(([\w/.]+)\))"));
    for (const auto &m : rule.globalMatch(row.cells.value(3))) {
        const QString symbol = m.captured(1);
        const QString file = m.captured(2);
        QStringList found;
        for (auto it = sources().cbegin(); it != sources().cend(); ++it)
            if (it.key() == file || it.key().endsWith(QLatin1Char('/') + file))
                found << it.key();
        ASSERT_EQ(found.size(), 1) << row.where() << ": " << file.toStdString() << " names " << found.size()
                                   << " files";
        const QString &header = sources().value(found.first());
        for (const QString &part : symbol.split(QStringLiteral("::")))
            EXPECT_TRUE(QRegularExpression(QStringLiteral("\\b%1\\b").arg(part)).match(header).hasMatch())
                << row.where() << ": " << found.first().toStdString() << " lacks " << part.toStdString();
    }
    static const QRegularExpression table(QStringLiteral("`(\\w+)`"));
    for (const auto &m : table.globalMatch(row.cells.value(4)))
        EXPECT_TRUE(tables.contains(m.captured(1).toLower()))
            << row.where() << ": no table " << m.captured(1).toStdString();
}

// The files of the program that make up what a row names as its window: the
// file declaring each window class and the source beside it, the files that
// name the row's menu constant (its command), and the window-side files these
// include (panels, helpers of the windows' libraries).
QStringList callerFiles(const Row &row)
{
    QStringList files;
    auto addWithBeside = [&](const QString &path) {
        if (files.contains(path))
            return;
        files << path;
        const QString base = path.left(path.lastIndexOf(QLatin1Char('.')));
        for (const QString &other : {base + QStringLiteral(".h"), base + QStringLiteral(".cpp")})
            if (other != path && sources().contains(other) && !files.contains(other))
                files << other;
    };
    for (const auto &[cls, instance] : windows(row.cells.value(row.opener.isEmpty() ? 2 : 0))) {
        const QRegularExpression declaration(
            QStringLiteral(R"(\b(class|struct) %1\b[^;]*\{)").arg(cls.section(QStringLiteral("::"), -1)));
        for (auto it = sources().cbegin(); it != sources().cend(); ++it)
            if (it.key().endsWith(QLatin1String(".h")) && declaration.match(it.value()).hasMatch())
                addWithBeside(it.key());
    }
    const QString name = row.cells.value(1).section(QLatin1Char('`'), 2).trimmed(); // the constant after the name
    if (!name.isEmpty() && row.opener.isEmpty()) {
        const QRegularExpression command(QStringLiteral("\\b(MenuId|MenuFamily)::%1\\b").arg(name));
        for (auto it = sources().cbegin(); it != sources().cend(); ++it)
            if (!it.key().endsWith(QLatin1String("MenuIds.h")) && command.match(it.value()).hasMatch())
                addWithBeside(it.key());
    }
    static const QRegularExpression include(QStringLiteral(R"re(#include "([^"]+)")re"));
    const QStringList own = files;
    for (const QString &file : own)
        for (const auto &m : include.globalMatch(sources().value(file))) {
            const QString included = m.captured(1);
            if (!included.contains(QLatin1String("windows/")))
                continue;
            for (auto it = sources().cbegin(); it != sources().cend(); ++it)
                if (it.key().endsWith(QLatin1Char('/') + included))
                    addWithBeside(it.key());
        }
    return files;
}

// A source without its #include lines: naming a header is no call.
QString withoutIncludes(const QString &text)
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#include[^\n]*)"),
                                            QRegularExpression::MultilineOption);
    return QString(text).remove(include);
}

} // namespace

// A rule named by a row is one its window really calls: the rule's name (the
// function, or the class) is written in the window's own files, the command
// that opens it or the window-side files they include, not only in the
// engine's header that declares it.
TEST(Features, RulesAreTheOnesTheirWindowsCall)
{
    static const QRegularExpression rule(QStringLiteral(R"(`([\w:]+)` \(([\w/.]+)\))"));
    // Rows whose window reaches the rule where this check cannot see it
    // (through a type of the rule, a base of the window, a member call on
    // an object of the rule): looked over by hand. The first cell, the rule.
    static const QSet<QPair<QString, QString>> unseen{
        {QStringLiteral("تعريف فرمول براي صورتهاي مالي"), QStringLiteral("FinancialStatements::checkFormula")},
        {QStringLiteral("گزارش تلفیقی از فروش"), QStringLiteral("SalesReport::build")},
        {QStringLiteral("خلاصه توزینهای انجام شده برای هر تفصیل طی دوره زمانی"),
         QStringLiteral("Weighbridge::Summary")},
        {QStringLiteral("لیست دارایی ها"), QStringLiteral("AssetList::build")},
        {QStringLiteral("CombinedInOut"), QStringLiteral("CombinedReport::openLines")},
        {QStringLiteral("CombinedOneKind"), QStringLiteral("CombinedReport::openLines")},
        {QStringLiteral("ValuationUndo"), QStringLiteral("Valuation::Run")},
        {QStringLiteral("`Tform_hesab_tafsil2y_for_moein` (form_hesab_tafsil2y_for_moein)"),
         QStringLiteral("AccountInquiry::openDetailLevel")},
        {QStringLiteral("`Tform_hesab_tafsil3y_for_moein` (form_hesab_tafsil3y_for_moein)"),
         QStringLiteral("AccountInquiry::openDetailLevel")},
        {QStringLiteral("`TForm_list_error` (Form_list_error)"), QStringLiteral("Valuation::Run")},
    };
    int checked = 0;
    for (const Row &row : index().commands + index().families + index().opened) {
        const QStringList callers = callerFiles(row);
        if (callers.isEmpty())
            continue;
        for (const auto &m : rule.globalMatch(row.cells.value(3))) {
            if (unseen.contains({row.cells.value(0), m.captured(1)}))
                continue;
            const QString name = m.captured(1).section(QStringLiteral("::"), -1);
            const QString header = m.captured(2);
            const QRegularExpression called(QStringLiteral("\\b%1\\b").arg(name));
            bool found = false;
            for (const QString &file : callers) {
                const QString base = file.left(file.lastIndexOf(QLatin1Char('.')));
                if (file.endsWith(QLatin1Char('/') + header) ||
                    header.endsWith(base.section(QLatin1Char('/'), -1) + QStringLiteral(".h")))
                    continue; // the rule's own files say nothing of who calls it
                if (called.match(withoutIncludes(sources().value(file))).hasMatch()) {
                    found = true;
                    break;
                }
            }
            ++checked;
            EXPECT_TRUE(found) << row.where() << ": " << name.toStdString() << " is not called from "
                               << callers.join(QStringLiteral(", ")).toStdString();
        }
    }
    EXPECT_GT(checked, 150);
}

TEST(Features, EveryMenuCommandHasOneRowWithItsCaptionNameAndConstant)
{
    const QHash<QString, QString> ids = constants("MenuId");
    QHash<QString, const Row *> byName;
    for (const Row &row : index().commands) {
        ASSERT_EQ(row.cells.size(), 5) << row.where();
        const QString name = row.cells.at(1).section(QLatin1Char('`'), 1, 1);
        EXPECT_FALSE(byName.contains(name)) << row.where() << ": " << name.toStdString() << " twice";
        byName.insert(name, &row);
    }
    QSet<QString> commands;
    for (const MenuItemDef &def : MainMenuItems()) {
        ASSERT_TRUE(ids.contains(def.itemName())) << def.name << " has no constant";
        if (def.kind == MenuItemKind::Submenu)
            continue;
        commands.insert(def.itemName());
        const Row *row = byName.value(def.itemName());
        ASSERT_NE(row, nullptr) << def.name << " is missing";
        EXPECT_EQ(row->cells.at(0).toStdString(), def.captionText().trimmed().toStdString()) << row->where();
        EXPECT_EQ(row->cells.at(1).toStdString(),
                  QStringLiteral("`%1` %2").arg(def.itemName(), ids.value(def.itemName())).toStdString())
            << row->where();
    }
    for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        EXPECT_TRUE(commands.contains(it.key()))
            << it.value()->where() << ": " << it.key().toStdString() << " is no command of the menu";
}

TEST(Features, WindowsAreTheClassesTheRegistryBuilds)
{
    RegisterProgramWindows();
    for (const Row &row : index().commands + index().families) {
        const QString name = row.cells.value(1).section(QLatin1Char('`'), 1, 1);
        const MenuItemDef *def = FindMainMenuItem(name);
        const auto shown = windows(row.cells.value(2));
        if (def && (def->kind == MenuItemKind::Show || def->kind == MenuItemKind::Modal)) {
            ASSERT_FALSE(shown.isEmpty()) << row.where();
            EXPECT_EQ(shown.first().second.toStdString(), def->formName().toStdString()) << row.where();
        }
        for (const auto &[cls, instance] : shown) {
            if (!instance.isEmpty() && FormRegistry::has(instance)) {
                QWidget *w = FormRegistry::form(instance);
                ASSERT_NE(w, nullptr) << row.where() << ": " << instance.toStdString();
                EXPECT_EQ(std::string(w->metaObject()->className()), cls.toStdString())
                    << row.where() << ": " << instance.toStdString();
            } else {
                EXPECT_TRUE(declaresClass(cls)) << row.where() << ": no class " << cls.toStdString();
            }
        }
    }
    FormRegistry::reset();
}

TEST(Features, RulesNameSymbolsOfExistingHeadersAndTablesTheSchemaCreates)
{
    const QSet<QString> tables = createdTables();
    for (const Row &row : index().commands + index().families)
        checkRuleAndTables(row, tables);
}

TEST(Features, EveryFamilyOfGeneratedItemsHasOneRow)
{
    const QHash<QString, QString> families = constants("MenuFamily");
    EXPECT_EQ(families.size(), static_cast<qsizetype>(std::size(MenuFamily::All)));
    QSet<QString> listed;
    for (const Row &row : index().families) {
        ASSERT_EQ(row.cells.size(), 5) << row.where();
        const QString constant = row.cells.at(0);
        const QString prefix = families.key(constant);
        ASSERT_FALSE(prefix.isEmpty()) << row.where() << ": no family " << constant.toStdString();
        EXPECT_TRUE(row.cells.at(1).startsWith(prefix + QString(QChar(0x2039)))) << row.where();
        EXPECT_FALSE(listed.contains(constant)) << row.where();
        listed.insert(constant);
    }
    EXPECT_EQ(listed.size(), families.size());
}

// A window no menu item opens is listed under the window that opens it, a
// window of the index itself; the class is the one the registry builds; and
// no window the registry can build is left out of the index.
TEST(Features, WindowsOpenedFromOtherWindowsAreListedUnderTheirOpener)
{
    ASSERT_FALSE(index().opened.isEmpty());
    RegisterProgramWindows();
    QHash<QString, const Row *> listed = listedWindows(index().commands + index().families, 2);
    const QHash<QString, const Row *> opened = listedWindows(index().opened, 0);
    QSet<QString> instances;
    for (const Row &row : index().commands + index().families + index().opened)
        for (const auto &[cls, instance] : windows(row.cells.value(row.opener.isEmpty() ? 2 : 0)))
            instances.insert(instance);
    for (const Row &row : index().opened) {
        ASSERT_EQ(row.cells.size(), 5) << row.where();
        const auto shown = windows(row.cells.at(0));
        ASSERT_EQ(shown.size(), 1) << row.where();
        const auto &[cls, instance] = shown.first();
        EXPECT_FALSE(listed.contains(cls)) << row.where() << ": " << cls.toStdString() << " has a menu row";
        ASSERT_TRUE(FormRegistry::has(instance)) << row.where() << ": " << instance.toStdString();
        QWidget *w = FormRegistry::form(instance);
        ASSERT_NE(w, nullptr) << row.where();
        EXPECT_EQ(std::string(w->metaObject()->className()), cls.toStdString()) << row.where();
        // The opener and the other windows that open it are windows of the index.
        QStringList openers;
        if (row.opener != QStringLiteral("—"))
            openers << row.opener;
        for (const auto &[other, unused] : windows(row.cells.at(2)))
            openers << other;
        for (const QString &o : openers)
            EXPECT_TRUE(listed.contains(o) || opened.contains(o))
                << row.where() << ": " << o.toStdString() << " is no window of the index";
    }
    for (const QString &name : registeredInstances())
        EXPECT_TRUE(instances.contains(name)) << name.toStdString() << " is built by the registry but has no row";
    FormRegistry::reset();
    const QSet<QString> tables = createdTables();
    for (const Row &row : index().opened)
        checkRuleAndTables(row, tables);
}
