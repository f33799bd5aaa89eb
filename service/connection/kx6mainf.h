// The connection window: the program's first and main window. It also carries
// the state the whole program shares: the access mode, the options, the
// readings timer and the exit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/form_kit.h"
#include "kit/forms.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

class TfrmSelCon : public TForm, public SelConShared {
    Q_OBJECT
public:
    explicit TfrmSelCon(QWidget* parent = nullptr);
    ~TfrmSelCon() override;

    // The port number chosen in the list; -1 (after a message) when there is none.
    int SelectedComPort();

    void Button1Click();  // serial port
    void Button2Click();  // modem
    void Button3Click();  // LAN
    void Button4Click();  // demo
    bool FormShortCut(int key, Qt::KeyboardModifiers modifiers) override;
    void Timer1Timer();
    void EnableTimer1() override;
    void exitProgram(bool restoreMeasureMode) override;
    // The socket's error hook.
    void CSError(int code);

    // Every road that reached an analyser ends here.
    void ConnectedEnding();

    QLabel* Image1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QComboBox* ComboBoxPortSelect;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QTimer* Timer1;
    FileDialogRequest OpenDialog1;
    FileDialogRequest OpenDialog2;

protected:
    void FormCreate();
    void FormActivate() override;
    void FormClose() override;

private:
    // The constructor's steps, in their order.
    void readOptions();  // each option from the store, or its default stored
    void buildBrand();   // the logo and the brand's name
    void buildConnectionChoice();  // a button per road and the port list
    void layOut();
};

// The readings scheduler's timer, for a long transfer to pause; none before
// the connection window exists.
QTimer* readingsTimer();

// The connection window unit's state, in one record with one reset.
struct SelConState {
    // Chosen from the program's file name.
    Brand brand = Brand::Own;
    // Set by setProgramFilePath; empty: the path the program was started by.
    std::string programPath;
    // The port whose rate a speed detection found; -1 when no detection succeeded
    // since the last one that failed. Only then may the serial button skip it.
    int detectedPortIndex = -1;

    // Back to the state at program start.
    void reset();
};

extern SelConState selConState;

// The program's own path, whose file name chooses the caption and the brand;
// the path the program was started by unless set.
void setProgramFilePath(const std::string& path);
std::string programFilePath();

// The file name without folder and extension.
std::string programNameOf(const std::string& path);

struct Branding {
    Brand brand;
    const char* label;     // Label1
    const char* resource;  // the logo's resource name
};
// The brand rules, tried in order on the upper-cased program name.
Branding brandingOf(const std::string& upperName);

// The exit roads of the password window, the service menu and the
// measurement window: the readings timer stops, the Normal measure mode is
// restored when asked for, and the main window closes, which stops the worker
// threads, hangs up, closes the link and ends the program.
void exitProgram(bool restoreMeasureMode);
