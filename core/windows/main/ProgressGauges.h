#pragma once
// The main window's two progress bars as the long runs of other windows use
// them (the legal books, the account correction). The main window implements
// it.

#include <QProgressBar>
#include <QWidget>

class ProgressGauges {
public:
    /// Gauge 1, or gauge 2 under it (made on first use); null when there is
    /// none.
    virtual QProgressBar *progressGauge(int n) = 0;

    /// The gauges of `window`; null when it has none.
    static ProgressGauges *of(QWidget *window) { return dynamic_cast<ProgressGauges *>(window); }

protected:
    ~ProgressGauges() = default;
};
