#pragma once
// The users window "تنظيمات کاربران". Its first tab registers a user with a
// grade (the user's rights become the grade's defaults); its second edits
// one user's rights: the operations of each registered window as check
// boxes, the menu items as a tree with the refused ones in red. Rules in
// users/UserRules.h.

#include "DataSet.h"
#include "users/UserRules.h"
#include "windows/kit/KitWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

class TForm_operator : public KitWindow {
    Q_OBJECT
public:
    explicit TForm_operator(QWidget *parent = nullptr);

    QLineEdit *edit(const QString &name) const;
    QComboBox *ComboBox1() const { return m_grade; }
    QComboBox *ComboBox7() const { return m_user; }
    QLabel *Label15() const { return m_userGrade; }
    QPushButton *sBitBtn4() const { return m_check; }
    QTabWidget *PageControl1() const { return m_pages; }
    QTableView *DBGrid1() const { return m_forms; }
    QTreeWidget *DTADOTree1() const { return m_tree; }
    QCheckBox *CheckBox1() const { return m_allowed; }
    QMenu *PopupMenu1() const { return m_treeMenu; }
    /// The panel of the current form's operations, null before one is built.
    QWidget *Paneloperation() const;

    /// The window's user query (the rights tab's users): nacode, premission,
    /// "name" and "username"; never a password or its hash.
    DataSet &q_user() { return m_qUser; }

    /// The user-name check's state (0 not tested, 1 free, 2 taken).
    UserRules::NameCheck userNameState() const { return m_nameState; }

    // Commands (also used by tests).
    void sBitBtn4Click();   // user-name check
    void sBitBtn1Click();   // save the user
    void sBitBtn2Click();   // the user's rights become the grade's defaults
    void sBitBtn3Click();   // delete the user
    void Edit1Exit();       // an existing personnel number fills the names
    void Edit4Enter();      // the check starts again
    void ComboBox7Change(); // the rights tab's user
    void buildOperationsPanel();
    /// The menu tree's commands on the current node.
    void N1Click(); // grant
    void N2Click(); // revoke
    void treeClicked(QTreeWidgetItem *node);
    void treeDoubleClicked(QTreeWidgetItem *node);

    /// The chosen user's code, 0 when none is chosen.
    qint64 chosenUser() const;

protected:
    void activated() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadUsers();
    void fillTree();
    void paintTree();
    void writeNodeRight(QTreeWidgetItem *node, bool allowed);
    void setCheckState(UserRules::NameCheck state);

    bool m_registered = false;
    UserRules::NameCheck m_nameState = UserRules::NameCheck::NotTested;
    QList<UserRules::UserRow> m_users;
    DataSet m_formList;
    DataSet m_qUser{QStringLiteral("q_user")};
    QTabWidget *m_pages = nullptr;
    QComboBox *m_grade = nullptr;
    QPushButton *m_check = nullptr;
    QPushButton *m_save = nullptr;
    QComboBox *m_user = nullptr;
    QLabel *m_userGrade = nullptr;
    QPushButton *m_defaults = nullptr;
    QPushButton *m_deleteUser = nullptr;
    QTabWidget *m_rightsPages = nullptr;
    QWidget *m_operationsHost = nullptr;
    QTableView *m_forms = nullptr;
    QTreeWidget *m_tree = nullptr;
    QCheckBox *m_allowed = nullptr;
    QMenu *m_treeMenu = nullptr;
};
