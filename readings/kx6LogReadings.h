// The logging window: starts and stops the custom text log and the record
// log. It keeps no log state of its own; everything lives in logSettings and
// textLogOptions, so closing the window leaves a running log running.
#pragma once

#include <QWidget>

#include <cstdint>
#include <string>

#include "kit/form_kit.h"
#include "kit/forms.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// An up-down tied to an edit: its arrows step the position within Min..Max
// without wrapping and write it into the edit.
class TUpDown : public QWidget {
public:
    TUpDown(QLineEdit* associate, QWidget* parent);

    int Position() const { return position_; }
    void setPosition(int position);
    // Takes the edit's text as the position when it is a number in range.
    void takeFromEdit();

    int Min = 1;
    int Max = 3600;
    int Increment = 1;
    QToolButton* Down;
    QToolButton* Up;

private:
    QLineEdit* edit_;
    int position_ = 60;
};

// The event-report mode's settings: the folder that stands for the network
// drive, the event server's base address and the logging machine's name.
std::string eventReportRoot();
std::string eventServer();
std::string loggingMachine();

// The link of an event entry for a log file under root: the server, the
// report folder and the file's path below root with "/" separators, escaped
// for a URL and for HTML.
std::string eventLink(const std::string& root, const std::string& logPath);

class TfrmLogReadings : public TForm {
    Q_OBJECT
public:
    explicit TfrmLogReadings(QWidget* parent = nullptr);

    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button7Click();
    void Edit1Exit();
    void Edit2Change();
    void Edit3Change();

    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QLabel* Label1;
    QLineEdit* Edit1;
    TUpDown* UpDown1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QPushButton* Button3;
    QCheckBox* CheckBox1;
    QPushButton* Button2;
    QPushButton* Button4;
    QLabel* Label3;
    QLineEdit* Edit3;
    TUpDown* UpDown2;
    QLabel* Label4;
    QLineEdit* Edit4;
    QLabel* Label5;
    QCheckBox* CheckBox2;
    QPushButton* Button7;
    QPushButton* Button1;
    FileDialogRequest OpenDialog1;

    std::uint8_t logWindowFirstShow = 1;

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // false when the event file could not be locked.
    bool writeEventEntry();
    void setTextLogControlsEnabled(bool enabled);
    void setRecordLogControlsEnabled(bool enabled);
};
