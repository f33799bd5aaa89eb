// The outputs window and the auxiliary-board test against the fake analyser:
// the window shown as the manual control window shows it, and the records of
// frame 67 the program sent, decoded by the fake's own decoder.
#pragma once

#include <QTimer>

#include <cstring>
#include <vector>

#include "kit/forms.h"
#include "link/requests.h"
#include "readings/kx6ReadThread.h"
#include "service/connection/kx6mainf.h"
#include "service/tools/kx6ADControl.h"
#include "tests/support/editor_fixture.h"

class OutputsTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        peer->state()->vars.info.instSerNo = 4711;
        instrumentVars.info.instSerNo = 4711;
        frmSelCon->AccessMode = Access::Service;
        // The inputs outlive the windows; no read runs between two tests.
        for (double& mA : auxInputs.analog)
            mA = 0;
        for (bool& on : auxInputs.digital)
            on = false;
    }

    void TearDown() override
    {
        frmADControl->Timer1->stop();
        frmSelCon->Timer1->stop();
        EditorTest::TearDown();
    }

    TfrmADControl& open()
    {
        showOrFocusForm(frmADControl);
        clearSent();
        return *frmADControl;
    }

    // One tick, then the read it started has ended.
    static void tick(TfrmADControl& f)
    {
        f.Timer1Timer();
        waitForReader(f);
    }

    static void waitForReader(const TfrmADControl& f)
    {
        ASSERT_TRUE(waitFor([&f] { return !f.ReaderRunning(); }, 10000));
    }

    std::vector<InputsOutputs> sentIO() const
    {
        std::vector<InputsOutputs> records;
        for (const fakeframes::Frame& frame : peer->frames()) {
            if (frame.code != CMD_IO)
                continue;
            InputsOutputs record{};
            EXPECT_EQ(fakeframes::decode(frame.fields, record), "");
            records.push_back(record);
        }
        return records;
    }

    // The cmd of each record sent.
    std::vector<int> sentIOCmds() const
    {
        std::vector<int> cmds;
        for (const InputsOutputs& record : sentIO())
            cmds.push_back(record.cmd);
        return cmds;
    }
};
