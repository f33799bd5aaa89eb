// The connection window: the program's first and main window.
#pragma once

#include <QWidget>

#include "data/messages.h"

class TfrmSelCon : public QWidget, public SelConMessages {
    Q_OBJECT
public:
    explicit TfrmSelCon(QWidget* parent = nullptr);
    ~TfrmSelCon() override;
};

extern TfrmSelCon* frmSelCon;
