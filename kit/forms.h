// The program's windows as a window of the other folder sees them. The
// service windows and the readings windows reach each other only through
// here: each form as a form, the connection window through what it shares
// with every window, and the few calls one folder makes on the other's
// windows. createAllForms fills it in; until then everything is empty. The
// forms' globals (frmSelCon, ...) are made here too, from the same handles.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/messages.h"
#include "kit/form_list.h"

class QWidget;
class TForm;
class TReadingsThread;

// What the operator chose in the password window; windows hide what is for
// service mode only whenever it is not Service.
enum class Access : int {
    Service = 0,
    User = 1,
    Choosing = 3,  // the password window waits for a choice
};

// The branding chosen from the program's name: our own or a partner's.
enum class Brand : std::uint8_t { Own = 0, Olm = 1, Brandex = 2 };

// What every window asks of the connection window, the program's main window.
class SelConShared : public SelConMessages {
public:
    Access AccessMode = Access::User;
    int UploadOnEnter = 0;
    int PlotLineWidth = 1;
    // Lives as long as the program; resumed by the scheduler for each read.
    TReadingsThread* ReadingsThread = nullptr;

    // Switches the readings timer on; one already running keeps its rhythm.
    virtual void EnableTimer1() = 0;
    // The exit road of a main window: the readings timer stops, the Normal
    // measure mode is restored when asked for and the program ends.
    virtual void exitProgram(bool restoreMeasureMode) = 0;
};

namespace forms {

extern SelConShared* selCon;

// Every form under its handle, the one storage of each window; set as soon as
// the form exists, since the forms made after it may use it while they are made.
#define KX_FORM_HANDLE(Class, global, HandleType, handle) extern HandleType* handle;
KX_FORMS(KX_FORM_HANDLE)
#undef KX_FORM_HANDLE

struct FormEntry {
    const char* name;  // the form's global
    QWidget* form;
};
// The forms in the order they were made, for whoever visits every window.
std::vector<FormEntry> all();

// The configuration editor's lists that the measurement window opens it on.
enum class ConfigList { PressureMethod, TemperatureMethod, H2OMethod };

// A call made before it was wired: a debug build stops the program with the
// call's name; a release build goes on without the call.
void unwiredCall(const char* name);

// A call on a window of the other folder. Every call is wired when the forms
// are made, so one that is not is a fault of the program, not a case to skip
// quietly.
template <class Signature>
class Call;

template <class R, class... Args>
class Call<R(Args...)> {
public:
    explicit Call(const char* name) : name_(name) {}
    Call& operator=(std::function<R(Args...)> body)
    {
        body_ = std::move(body);
        return *this;
    }
    R operator()(Args... args) const
    {
        if (!body_) {
            unwiredCall(name_);
            return R();
        }
        return body_(std::forward<Args>(args)...);
    }

private:
    const char* name_;
    std::function<R(Args...)> body_;
};

struct Calls {
    // The configuration editor's temperature and pressure units (unit codes);
    // -1 when the stored code is not in its lists.
    Call<int()> temperatureUnit{"temperatureUnit"};
    Call<int()> pressureUnit{"pressureUnit"};
    // Shows the configuration editor on the page of the list, the list focused.
    Call<void(ConfigList)> openConfiguration{"openConfiguration"};
    // The calibration window's table follows the readings.
    Call<void()> refreshCalibrationTable{"refreshCalibrationTable"};
    // The user road of the password window: the measurement window becomes
    // the main window with its readings running.
    Call<void()> openMeasurementAsMainWindow{"openMeasurementAsMainWindow"};
    // Requests the Normal measure mode back, after saying so, when this
    // program changed it.
    Call<void()> restoreNormalMode{"restoreNormalMode"};
    Call<Brand()> brand{"brand"};
    // The spectrum window's reload, run by an editor's F2 and F5 (the editor
    // is the sender) while that window is visible.
    Call<void(TForm* sender)> reloadSpectrum{"reloadSpectrum"};
    // Stops the outputs window's inputs reader: returns once its current
    // transaction has ended and the thread is gone. Run by the exit before the
    // link closes.
    Call<void()> stopInputsReader{"stopInputsReader"};
};

extern Calls calls;

// Empties every entry (the forms are gone).
void clear();

// Opens the editor on gas line `line`. An editor open on another line is closed
// first; when it refuses to close it keeps its line, so that no line's values
// are ever written into another line.
void openGasLineEditor(int line);

// The gas-line pop-ups' text for gas line `line` shown as item `number`:
// "Gas &n: " and the gas, with " Input" or " Temp" on the last line of the
// main modes that use it so.
std::string gasLineMenuCaption(int line, int number);

}  // namespace forms

// A form's global (frmSelCon, ...): its handle seen as the form's own class.
// Only a unit that includes the form's class header can use it, so the two
// window folders still meet through the handles alone.
template <class Form, auto handle>
class FormGlobal {
public:
    Form* get() const { return static_cast<Form*>(*handle); }
    operator Form*() const { return get(); }
    Form* operator->() const { return get(); }
    Form& operator*() const { return *get(); }
};

#define KX_FORM_GLOBAL(Class, global, HandleType, handle) \
    class Class;                                          \
    inline constexpr FormGlobal<Class, &forms::handle> global{};
KX_FORMS(KX_FORM_GLOBAL)
#undef KX_FORM_GLOBAL
