#pragma once
// The main window's receipt and payment buttons as other windows use them:
// the stock document window opens the treasury windows as those buttons do,
// with the rights of their menu items. The main window implements it.

#include <QApplication>
#include <QWidget>

class TreasuryToolbar {
public:
    enum class Window { Receipt, Payment };

    /// Clicks the toolbar button of `which`; false when the button is closed
    /// to the user (or missing).
    virtual bool openTreasuryWindow(Window which) = 0;

    /// The top-level window offering the buttons; null when there is none.
    static TreasuryToolbar *find()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *toolbar = dynamic_cast<TreasuryToolbar *>(top))
                return toolbar;
        return nullptr;
    }

protected:
    ~TreasuryToolbar() = default;
};
